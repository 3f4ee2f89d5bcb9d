#pragma once
// A Jet database file kept as an SQLite file. Our files are marked by the
// SQLite `application_id` (Jet 3, Jet 4, project, workgroup) and a schema
// version in `user_version`; any other file, a real Jet file included, is
// refused with 3343 and a marked file that fails SQLite's integrity check
// or lacks the catalogue with 3049 - both before a byte is written.
//
// The catalogue: MSysObjects, MSysACEs and MSysRelationships with Jet's
// columns, and MSysKxQueries, MSysKxProperties (built-in and user-defined
// properties of objects, fields and indexes) and MSysKxDesign (design
// objects and command bars). User tables are SQLite tables named by quoted
// identifiers; values are always bound.
//
// Every changing call runs as one SQLite transaction: when it throws, the
// file is as it was. A JetFile is used by one thread at a time; it owns its
// connection and closes it on destruction.
//
// Reads of the catalogue (table, query, relations, properties, objectId,
// tableNames, queryNames, containerNames, documents, dateCreated,
// lastUpdated, permissions) are kept and answered
// again while the file is unchanged (JetReads.h). Before every
// such read the file is asked whether it changed: the header's change
// counter and page count, which every commit of another connection, in
// this process or another, rewrites (read without taking a lock; SQLite's
// data_version for a file in WAL mode), together with this connection's
// own count of changed rows and of changing calls. Any change drops everything kept, so
// a read sees every change committed before it - also a read made under a
// lock taken to compare a value before writing it, and a read inside this
// connection's own transaction. Only a change still uncommitted in another
// connection is unseen, as SQLite itself does not show it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class QFileInfo;

namespace jet {

enum class Format { Jet3, Jet4, Project, Workgroup };
// The DAO version opening a file: 3.5 knows Jet 3 files only.
enum class Engine { Dao35, Dao36 };

struct FieldDef {
    QString name;
    int type = 10;
    int size = 0;  // 0: the type's default
    int attributes = 0;  // 0x10 auto-increment (Long only), 0x8000 hyperlink
    bool required = false;
    bool allowZeroLength = false;
    QString defaultValue;
    QString validationRule;
    QString validationText;
    int precision = 18;  // a decimal field's (type 20) digits and decimals
    int scale = 0;
};

struct IndexDef {
    QString name;
    QStringList fields;
    QList<bool> descending;  // per field; missing entries ascending
    bool primary = false;
    bool unique = false;
    bool required = false;
    bool ignoreNulls = false;
    bool foreign = false;
    bool clustered = false;
};

struct TableDef {
    QString name;
    int attributes = 0;
    QString connect;
    QString sourceTableName;
    QString validationRule;
    QString validationText;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

struct QueryDef {
    QString name;
    QString sql;
    int type = 0;  // from the text (SqlText::queryType); 144 a pass-through returning no records
    QString connect;
    int maxRecords = 0;
    int odbcTimeout = 60;
};

struct RelationDef {
    QString name;
    QString table;         // the referenced ("one") side
    QString foreignTable;  // the referencing side
    int attributes = 0;    // 1 unique, 2 not enforced, 4 inherited, 256 cascade update, 4096 cascade delete
    QList<QPair<QString, QString>> fields;  // (field of table, field of foreign table)
};

struct DocumentInfo {
    qint64 id = 0;
    QString name;
    QString container;
    QString owner;
    QString dateCreated;  // ISO text
    QString lastUpdated;  // ISO text
};

// The rows a SELECT gave: the fields in output order, each row's values by
// field name and the storage row it came from.
struct RowSet {
    QString table;
    QList<FieldDef> fields;
    QList<QVariantMap> rows;
    QList<qint64> rowIds;
    bool updatable = false;
};

struct SelectStatement;
template <class T>
struct NamedList;  // JetReads.h

struct Property {
    QString name;
    int type = 10;
    QVariant value;
};

class LockFile;

// How a file is opened: read-only, exclusively, with its database password,
// on behalf of which account (the roster's user).
struct OpenOptions {
    bool readOnly = false;
    bool exclusive = false;
    QString password;
    QString user = QStringLiteral("Admin");
};

class JetFile {
public:
    // A new file. 3204 when the path exists, 3044 when its folder does not,
    // 3001 for a malformed locale text (";LANGID=..;CP=..;COUNTRY=..").
    static std::unique_ptr<JetFile> create(const QString& path, Format format, const QString& locale);
    // An existing file: 3024 missing, 3343 not ours (or Jet 4 under DAO 3.5,
    // or a project or workgroup), 3049 damaged, 3051 not readable. A file
    // whose mode bits deny writing (or on read-only media) opens read-only
    // whatever is asked: its changes fail with 3027 and it is never written.
    static std::unique_ptr<JetFile> open(const QString& path, Engine engine, bool readOnly);
    // The same, sharing the file with its other users through the lock file
    // (see LockFile: 3045, 3356, 3734), then checking the database password
    // of a protected file (3031).
    static std::unique_ptr<JetFile> open(const QString& path, Engine engine, const OpenOptions& options);
    // An existing file of one format (a workgroup, a project): 3024 missing,
    // 3343 another format, 3049 damaged.
    static std::unique_ptr<JetFile> openAs(const QString& path, Format expected, bool readOnly);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // Jet's rule for object names: 1-64 characters, no leading blank, none
    // of . ! ` [ ] and no control characters.
    static bool validName(const QString& name);

    // The format of a marked file, or throws 3343 (no byte read beyond the header).
    static Format probe(const QString& path);

    const QString& path() const { return m_path; }
    Format format() const { return m_format; }
    bool readOnly() const { return m_readOnly; }
    QString locale() const;

    // Runs `change` as one transaction (nested calls join the outer one).
    void change(const std::function<void()>& change);

    // Tables: user and system tables in catalogue order. 3265 for an unknown
    // name; 3010 for a duplicate, 3125 for a bad name, 3259 for a bad type.
    QStringList tableNames() const;
    bool hasTable(const QString& name) const;
    TableDef table(const QString& name) const;
    void appendTable(const TableDef& table);
    void deleteTable(const QString& name);
    // A new index of a stored table: 3367 for a taken name, 3265 for an
    // unknown field, 3022 when the rows break its uniqueness.
    void appendIndex(const QString& table, const IndexDef& index);
    // Changes a stored field of a local table: its name (3010 taken, 3125
    // bad name; the column, its properties, the indexes and relations on it
    // follow), Required, AllowZeroLength, DefaultValue, ValidationRule,
    // ValidationText, and a decimal field's Precision (1 to 28) and Scale (0
    // to Precision: 3259 otherwise). Its type, size and attributes stay as
    // stored (3219 for a change). 3265 for an unknown table or field.
    void alterField(const QString& table, const QString& field, const FieldDef& changed);
    // Renames a stored index (3367 taken, 3125 bad name, 3265 unknown).
    void renameIndex(const QString& table, const QString& index, const QString& newName);
    // The flags a program may change on a stored table: hidden (1), and a
    // link's exclusive (0x10000) and saved-password (0x20000) marks; its
    // other bits stay as stored.
    void setTableAttributes(const QString& table, int attributes);
    // The validation rule and text of a stored table.
    void setTableValidation(const QString& table, const QString& rule, const QString& text);

    // Catalogue ids and stamps. objectId throws 3265 for an unknown name.
    qint64 objectId(const QString& name) const;
    QString objectName(qint64 objectId) const;  // 3265 when there is no such object
    QString lastUpdated(qint64 objectId) const;  // ISO text
    QString dateCreated(qint64 objectId) const;  // ISO text
    // Raises the object's stamp: now, or one second past the last stamp.
    void touch(qint64 objectId);

    // User-defined properties of an object (`item` empty), a field
    // ("field:<name>") or an index ("index:<name>"), in order of append.
    QList<Property> properties(qint64 objectId, const QString& item) const;
    // 3367 when the name is taken.
    void appendProperty(qint64 objectId, const QString& item, const Property& property);
    // 3270 when there is no such property.
    void setProperty(qint64 objectId, const QString& item, const QString& name, const QVariant& value);
    void deleteProperty(qint64 objectId, const QString& item, const QString& name);

    // Replication marks: the ReplicaID and DesignMasterID a database reports
    // (GUID texts, "" for an ordinary database). Files are never replicated
    // here; markReplica stores the two marks (built-in properties of the
    // database, apart from its user-defined ones) so that a test can make a
    // replica or a design master; two empty texts make it ordinary again.
    QString replicaMark(const QString& name) const;  // "ReplicaID" or "DesignMasterID"
    void markReplica(const QString& replicaId, const QString& designMasterId);

    // Rows of user tables. insertRow checks every value first (FieldValue)
    // and numbers an auto-increment field itself; 3027 on a system table or
    // a read-only file; 3022 for a duplicate in a unique index.
    void insertRow(const QString& table, const QVariantMap& values);
    // The stored rows of a local table; 3251 for a linked one.
    QList<QVariantMap> rows(const QString& table) const;
    // How many rows rows() would give.
    qint64 rowCount(const QString& table) const;

    // The rows of one single-table SELECT (SqlText::parseSelect) or of a
    // table named alone, read through bound parameters: 3078 for an unknown
    // table, 3265 for an unknown column, 3251 for a query or a link that is
    // not to a Jet file (never contacted). A Jet link's rows are read from
    // its back-end (opened read-only for the call: 3024 no file, 3011 no
    // such table, 3031 wrong password) and cannot be changed through it.
    RowSet select(const SelectStatement& statement) const;
    // Changes the stored row `rowId`; every value is checked first.
    void updateRow(const QString& table, qint64 rowId, const QVariantMap& changes);

    // Stored queries: kept as text, never run. 3012 for a name taken by a
    // table or query, 3125 for a bad name, 3129 for a text that is no query.
    QStringList queryNames() const;
    bool hasQuery(const QString& name) const;
    QueryDef query(const QString& name) const;
    void createQuery(const QueryDef& query);
    // A pass-through query keeps whether it returns records (112 or 144)
    // across a change of its text; any other query has no such choice.
    void setQuery(const QString& name, const QString& sql, const QString& connect, int maxRecords, int odbcTimeout);
    // ReturnsRecords of a pass-through query: False stores type 144, True
    // 112; for another query 3251, unless it asks for what the type gives.
    void setReturnsRecords(const QString& name, bool returnsRecords);
    void deleteQuery(const QString& name);
    // Renames a table or query (3012 taken, 3125 bad name).
    void renameObject(const QString& name, const QString& newName);

    // Relations between stored tables. 3012 for a taken name, 3011 for an
    // unknown table, 3265 for an unknown field, 3001 without fields.
    QList<RelationDef> relations() const;
    // One relation by name (3265 when there is none).
    RelationDef relation(const QString& name) const;
    void appendRelation(const RelationDef& relation);
    void deleteRelation(const QString& name);

    // Containers and their documents. addDocument stores a design object's
    // document (forms, reports, macros, modules, pages) for the application.
    QStringList containerNames() const;
    QList<DocumentInfo> documents(const QString& container) const;  // 3265 unknown container
    // One document by name (as the catalogue compares names), none when the
    // container has no such document; 3265 for an unknown container.
    std::optional<DocumentInfo> document(const QString& container, const QString& name) const;
    qint64 addDocument(const QString& container, const QString& name, int type);
    void setOwner(qint64 objectId, const QString& owner);
    // Permissions of one account (user or group) on an object; 0 when none.
    int permissions(qint64 objectId, const QString& account) const;
    void setPermissions(qint64 objectId, const QString& account, int mask);
    // The database password: stored as a salted digest only. Changing it
    // needs the old one (3031) and an exclusive open (3621); an empty new
    // password removes the protection.
    bool hasPassword() const;
    void newPassword(const QString& oldPassword, const QString& newPassword);
    bool exclusive() const { return m_exclusive; }
    // The connection-control mark of the lock file (1 refuses new connections).
    void setConnectionControl(int mode);
    int connectionControl() const;

    // The account that creates objects (their owner); Admin by default.
    void setUser(const QString& user) { m_user = user; }
    const QString& user() const { return m_user; }

    // Re-reads a linked Jet table's definition from its back-end: 3024 when
    // the file is missing, 3011 when it lacks the table.
    void refreshLink(const QString& table);

    sqlite3* handle() const { return m_db; }

    // A stamp of the file as it is now: the same while the file is unchanged
    // since it was last asked, another after any change by this or another
    // connection. No two files of the process, nor two states of one file,
    // give the same stamp, and none is 0: what a caller works out from many
    // reads it may keep beside the stamp and reuse while it stays.
    qint64 changeStamp() const;

    // While a ReadScope of a file lives, the file is asked whether another
    // connection changed it once, at the first kept read, not at every one:
    // for the reads that together answer one call (an object's properties
    // looked up by its name). This connection's own changes still drop the
    // kept reads at once. Scopes nest; keep one for one call only.
    class ReadScope {
    public:
        explicit ReadScope(const JetFile& file) : m_file(file) { ++m_file.m_scopes; }
        ~ReadScope()
        {
            if (--m_file.m_scopes == 0) m_file.m_scopeAsked = false;
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        const JetFile& m_file;
    };

private:
    JetFile(sqlite3* db, QString path, Format format, bool readOnly);
    // The kept catalogue reads, emptied first when the file changed since
    // they were read.
    struct Reads;
    Reads& reads() const;
    NamedList<RelationDef> keptRelations() const;
    NamedList<DocumentInfo> keptDocuments(const QString& container) const;
    // What the file says of the last commit to it, read without a lock.
    QByteArray changeMark() const;
    TableDef readTable(const QString& name) const;
    QueryDef readQuery(const QString& name) const;
    QList<RelationDef> readRelations() const;
    static std::unique_ptr<JetFile> openChecked(const QFileInfo& info, Format format, bool readOnly);
    // The file's mode bits deny this process writing (judged by the bits,
    // also for the super-user, whom the system would let write).
    static bool writeProtected(const QFileInfo& info);
    void writeCatalogue(const QString& locale);
    void checkCatalogue() const;
    void requireWritable() const;
    QVariant builtin(qint64 objectId, const QString& item, const QString& name) const;
    QPair<QString, QString> stamps(qint64 objectId) const;  // (created, updated), kept
    void putBuiltin(qint64 objectId, const QString& item, const QString& name, int type, const QVariant& value);
    qint64 containerId(const QString& name) const;
    void checkIndex(const IndexDef& index, const QList<FieldDef>& fields) const;
    void writeIndex(qint64 tableId, const QString& table, const IndexDef& index);
    void createSqliteIndex(qint64 tableId, const QString& table, const IndexDef& index);

    sqlite3* m_db;
    QString m_path;
    Format m_format;
    bool m_readOnly;
    int m_depth = 0;
    QString m_user = QStringLiteral("Admin");
    bool m_exclusive = false;
    std::unique_ptr<LockFile> m_lock;  // released after the connection closes
    std::unique_ptr<Reads> m_reads;
    qint64 m_changingCalls = 0;  // changing calls begun, so that kept reads go
    mutable int m_scopes = 0;  // open ReadScopes
    mutable bool m_scopeAsked = false;  // the file was asked inside them

    void grantDefaults(qint64 objectId);
    qint64 insertObject(const QString& container, const QString& name, int type, int flags, const QVariant& connect,
                        const QVariant& database, const QVariant& foreignName);
    void checkNewObjectName(const QString& name) const;
    void writeFields(qint64 objectId, const QList<FieldDef>& fields);
    TableDef linkedDefinition(const TableDef& link) const;
    RowSet selectThroughLink(const TableDef& link, const SelectStatement& statement) const;
};

}  // namespace jet
