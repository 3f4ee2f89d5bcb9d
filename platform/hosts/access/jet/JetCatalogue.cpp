// JetFile, continued: row selection and update, stored queries, relations,
// containers with their documents and permissions, and linked tables.
#include "JetFile.h"

#include "ConnectText.h"
#include "FieldValue.h"
#include "JetError.h"
#include "JetReads.h"
#include "SqlText.h"
#include "Statement.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace jet {

namespace {

constexpr int kSystemFlag = int(0x80000000);
constexpr int kFullAccess = 0xFFFFF;
constexpr qint64 kContainerParent = 0x0F000000;

const FieldDef* findField(const QList<FieldDef>& fields, const QString& name)
{
    for (const FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

}  // namespace

QString JetFile::objectName(qint64 id) const
{
    const QVariant name = Statement::single(m_db, QStringLiteral("SELECT Name FROM MSysObjects WHERE Id = ?"), {id});
    if (name.isNull()) throw JetError(3265, QString::number(id));
    return name.toString();
}

// ---- rows -----------------------------------------------------------------

RowSet JetFile::select(const SelectStatement& st) const
{
    if (hasQuery(st.table)) throw JetError(3251);
    if (!hasTable(st.table)) throw JetError(3078, st.table);
    const TableDef t = table(st.table);
    const QVariant type = Statement::single(m_db, QStringLiteral("SELECT Type FROM MSysObjects WHERE Id = ?"),
                                            {objectId(t.name)});
    if (type.toInt() == 6) return selectThroughLink(t, st);
    if (type.toInt() != 1) throw JetError(3251);  // a foreign link is never contacted
    RowSet out;
    out.table = t.name;
    out.updatable = !(t.attributes & kSystemFlag) && !m_readOnly;
    if (st.columns.isEmpty()) {
        out.fields = t.fields;
    } else {
        for (const QString& c : st.columns) {
            const FieldDef* f = findField(t.fields, c);
            if (!f) throw JetError(3265, c);
            out.fields << *f;
        }
    }
    QStringList names, where, order;
    QVariantList binds;
    for (const FieldDef& f : out.fields) names << Statement::quoteName(f.name);
    for (const Comparison& c : st.where) {
        const FieldDef* f = findField(t.fields, c.column);
        if (!f) throw JetError(3265, c.column);
        // Jet compares text without regard to case.
        const bool text = c.value.typeId() == QMetaType::QString;
        where << Statement::quoteName(f->name) + (text ? QStringLiteral(" COLLATE NOCASE ") : QStringLiteral(" ")) + c.op
                     + QStringLiteral(" ?");
        binds << c.value;
    }
    for (const OrderKey& k : st.orderBy) {
        const FieldDef* f = findField(t.fields, k.column);
        if (!f) throw JetError(3265, k.column);
        order << Statement::quoteName(f->name) + (k.descending ? QStringLiteral(" DESC") : QString());
    }
    order << QStringLiteral("rowid");
    QString sql = QStringLiteral("SELECT rowid%1 FROM %2")
                      .arg(names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(u", "), Statement::quoteName(t.name));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(u", ");
    Statement s(m_db, sql, binds);
    while (s.step()) {
        out.rowIds << s.column(0).toLongLong();
        QVariantMap row;
        for (qsizetype i = 0; i < out.fields.size(); ++i) row.insert(out.fields[i].name, s.column(int(i + 1)));
        out.rows << row;
    }
    return out;
}

RowSet JetFile::selectThroughLink(const TableDef& link, const SelectStatement& st) const
{
    const ConnectText items = ConnectText::parse(link.connect, {QStringLiteral("DATABASE"), QStringLiteral("PWD")});
    OpenOptions options;
    options.readOnly = true;
    options.password = items.value(QStringLiteral("PWD"));
    options.user = m_user;
    std::unique_ptr<JetFile> backEnd = JetFile::open(items.value(QStringLiteral("DATABASE")), Engine::Dao36, options);
    SelectStatement remote = st;
    remote.table = link.sourceTableName.isEmpty() ? link.name : link.sourceTableName;
    if (!backEnd->hasTable(remote.table)) throw JetError(3011, remote.table);
    RowSet out = backEnd->select(remote);
    out.table = link.name;
    out.updatable = false;  // read through the link; changes go to the back-end itself
    out.rowIds.clear();
    return out;
}

void JetFile::updateRow(const QString& tableName, qint64 rowId, const QVariantMap& changes)
{
    const TableDef t = table(tableName);
    if (t.attributes & kSystemFlag) throw JetError(3027);
    requireWritable();
    QStringList sets;
    QVariantList binds;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const FieldDef* f = findField(t.fields, it.key());
        if (!f) throw JetError(3265, it.key());
        if (f->attributes & 0x10) throw JetError(3027);  // numbered by the engine
        sets << Statement::quoteName(f->name) + QStringLiteral(" = ?");
        binds << FieldValue::normalize(*f, it.value());  // throws before anything is written
    }
    if (sets.isEmpty()) return;
    binds << rowId;
    change([&] {
        try {
            Statement::run(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                     .arg(Statement::quoteName(t.name), sets.join(u", ")),
                           binds);
        } catch (const JetError&) {
            if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_CONSTRAINT) throw JetError(3022, t.name);
            throw;
        }
    });
}

// ---- queries --------------------------------------------------------------

QStringList JetFile::queryNames() const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (kept.queryNames) return *kept.queryNames;
    QStringList names;
    Statement s(m_db, QStringLiteral("SELECT Name FROM MSysObjects WHERE ParentId = ? AND Type = 5 ORDER BY Id"),
                {containerId(QStringLiteral("Tables"))});
    while (s.step()) names << s.column(0).toString();
    if (kept.generation == generation) kept.queryNames = names;
    return names;
}

bool JetFile::hasQuery(const QString& name) const
{
    return Statement::single(m_db,
                             QStringLiteral("SELECT 1 FROM MSysObjects WHERE ParentId = ? AND Type = 5 AND Name = ? COLLATE NOCASE"),
                             {containerId(QStringLiteral("Tables")), name})
        .isValid();
}

QueryDef JetFile::readQuery(const QString& name) const
{
    Statement s(m_db,
                QStringLiteral("SELECT o.Name, q.SQL, q.Type, q.Connect, q.MaxRecords, q.ODBCTimeout FROM MSysObjects o"
                               " JOIN MSysKxQueries q ON q.ObjectId = o.Id WHERE o.ParentId = ? AND o.Type = 5"
                               " AND o.Name = ? COLLATE NOCASE"),
                {containerId(QStringLiteral("Tables")), name});
    if (!s.step()) throw JetError(3265, name);
    return QueryDef{s.column(0).toString(), s.column(1).toString(), s.column(2).toInt(), s.column(3).toString(),
                    s.column(4).toInt(), s.column(5).toInt()};
}

void JetFile::createQuery(const QueryDef& q)
{
    checkNewObjectName(q.name);
    int type = SqlText::queryType(q.sql, q.connect);
    if (type == 112 && q.type == 144) type = 144;
    change([&] {
        const qint64 id = insertObject(QStringLiteral("Tables"), q.name, 5, 0, QVariant(), QVariant(), QVariant());
        Statement::run(m_db,
                       QStringLiteral("INSERT INTO MSysKxQueries (ObjectId, SQL, Type, Connect, MaxRecords, ODBCTimeout)"
                                      " VALUES (?, ?, ?, ?, ?, ?)"),
                       {id, q.sql, type, q.connect.isEmpty() ? QVariant() : QVariant(q.connect), q.maxRecords,
                        q.odbcTimeout});
    });
}

void JetFile::setQuery(const QString& name, const QString& sql, const QString& connect, int maxRecords, int odbcTimeout)
{
    const QueryDef q = query(name);
    int type = SqlText::queryType(sql, connect);
    if (type == 112 && q.type == 144) type = 144;
    if (odbcTimeout < 0 || maxRecords < 0) throw JetError(3001);
    if (q.sql == sql && q.connect == connect && q.maxRecords == maxRecords && q.odbcTimeout == odbcTimeout) return;
    change([&] {
        const qint64 id = objectId(q.name);
        Statement::run(m_db,
                       QStringLiteral("UPDATE MSysKxQueries SET SQL = ?, Type = ?, Connect = ?, MaxRecords = ?,"
                                      " ODBCTimeout = ? WHERE ObjectId = ?"),
                       {sql, type, connect.isEmpty() ? QVariant() : QVariant(connect), maxRecords, odbcTimeout, id});
        touch(id);
    });
}

void JetFile::setReturnsRecords(const QString& name, bool returnsRecords)
{
    const QueryDef q = query(name);
    const bool passThrough = q.type == 112 || q.type == 144;
    const bool returns = q.type == 0 || q.type == 16 || q.type == 128 || q.type == 112;
    if (returns == returnsRecords) return;
    if (!passThrough) throw JetError(3251);
    change([&] {
        const qint64 id = objectId(q.name);
        Statement::run(m_db, QStringLiteral("UPDATE MSysKxQueries SET Type = ? WHERE ObjectId = ?"),
                       {returnsRecords ? 112 : 144, id});
        touch(id);
    });
}

void JetFile::deleteQuery(const QString& name)
{
    const QueryDef q = query(name);
    change([&] {
        const qint64 id = objectId(q.name);
        for (const char* sql : {"DELETE FROM MSysKxQueries WHERE ObjectId = ?", "DELETE FROM MSysKxProperties WHERE ObjectId = ?",
                                "DELETE FROM MSysACEs WHERE ObjectId = ?", "DELETE FROM MSysObjects WHERE Id = ?"})
            Statement::run(m_db, QString::fromLatin1(sql), {id});
    });
}

void JetFile::renameObject(const QString& name, const QString& newName)
{
    const bool isQuery = hasQuery(name);
    if (!isQuery && !hasTable(name)) throw JetError(3265, name);
    const QString current = isQuery ? query(name).name : table(name).name;
    if (current == newName) return;
    if (current.compare(newName, Qt::CaseInsensitive) != 0) checkNewObjectName(newName);
    else if (!validName(newName)) throw JetError(3125, newName);
    const TableDef t = isQuery ? TableDef{} : table(current);
    if (!isQuery && (t.attributes & kSystemFlag)) throw JetError(3027);
    change([&] {
        const qint64 id = objectId(current);
        Statement::run(m_db, QStringLiteral("UPDATE MSysObjects SET Name = ? WHERE Id = ?"), {newName, id});
        const QVariant type = Statement::single(m_db, QStringLiteral("SELECT Type FROM MSysObjects WHERE Id = ?"), {id});
        if (type.toInt() == 1)
            Statement::run(m_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                     .arg(Statement::quoteName(current), Statement::quoteName(newName)));
        Statement::run(m_db, QStringLiteral("UPDATE MSysRelationships SET szObject = ? WHERE szObject = ?"), {newName, current});
        Statement::run(m_db, QStringLiteral("UPDATE MSysRelationships SET szReferencedObject = ? WHERE szReferencedObject = ?"),
                       {newName, current});
        touch(id);
    });
}

// ---- relations ------------------------------------------------------------

QList<RelationDef> JetFile::readRelations() const
{
    QList<RelationDef> out;
    Statement s(m_db, QStringLiteral("SELECT r.szRelationship, r.szReferencedObject, r.szObject, r.grbit,"
                                     " r.szReferencedColumn, r.szColumn FROM MSysRelationships r"
                                     " JOIN MSysObjects o ON o.Name = r.szRelationship AND o.Type = 8"
                                     " ORDER BY o.Id, r.icolumn"));
    while (s.step()) {
        const QString name = s.column(0).toString();
        if (out.isEmpty() || out.last().name != name)
            out << RelationDef{name, s.column(1).toString(), s.column(2).toString(), s.column(3).toInt(), {}};
        out.last().fields << qMakePair(s.column(4).toString(), s.column(5).toString());
    }
    return out;
}

void JetFile::appendRelation(const RelationDef& r)
{
    if (!validName(r.name)) throw JetError(3125, r.name);
    for (const RelationDef& other : relations())
        if (other.name.compare(r.name, Qt::CaseInsensitive) == 0) throw JetError(3012, r.name);
    if (!hasTable(r.table)) throw JetError(3011, r.table);
    if (!hasTable(r.foreignTable)) throw JetError(3011, r.foreignTable);
    if (r.fields.isEmpty()) throw JetError(3001);
    const TableDef one = table(r.table), many = table(r.foreignTable);
    for (const auto& [field, foreign] : r.fields) {
        if (!findField(one.fields, field)) throw JetError(3265, field);
        if (!findField(many.fields, foreign)) throw JetError(3265, foreign);
    }
    change([&] {
        insertObject(QStringLiteral("Relationships"), r.name, 8, 0, QVariant(), QVariant(), QVariant());
        int column = 0;
        for (const auto& [field, foreign] : r.fields)
            Statement::run(m_db,
                           QStringLiteral("INSERT INTO MSysRelationships (ccolumn, grbit, icolumn, szColumn, szObject,"
                                          " szReferencedColumn, szReferencedObject, szRelationship)"
                                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {int(r.fields.size()), r.attributes, column++, findField(many.fields, foreign)->name, many.name,
                            findField(one.fields, field)->name, one.name, r.name});
        // The relation's own index on the foreign table (Foreign True), named
        // after it; a local table only, and only when no index has the name.
        if (!many.connect.isEmpty()) return;
        for (const IndexDef& x : many.indexes)
            if (x.name.compare(r.name, Qt::CaseInsensitive) == 0) return;
        IndexDef x;
        x.name = r.name;
        x.foreign = true;
        for (const auto& pair : r.fields) x.fields << findField(many.fields, pair.second)->name;
        writeIndex(objectId(many.name), many.name, x);
    });
}

void JetFile::deleteRelation(const QString& name)
{
    QString stored, foreignTable;
    for (const RelationDef& r : relations())
        if (r.name.compare(name, Qt::CaseInsensitive) == 0) {
            stored = r.name;
            foreignTable = r.foreignTable;
        }
    if (stored.isEmpty()) throw JetError(3265, name);
    change([&] {
        // The relation's index goes with it.
        if (hasTable(foreignTable)) {
            const TableDef many = table(foreignTable);
            for (const IndexDef& x : many.indexes) {
                if (!x.foreign || x.name.compare(stored, Qt::CaseInsensitive) != 0) continue;
                const qint64 manyId = objectId(many.name);
                Statement::run(m_db, QStringLiteral("DELETE FROM MSysKxProperties WHERE ObjectId = ? AND Item = ?"),
                               {manyId, QStringLiteral("index:") + x.name});
                Statement::run(m_db, QStringLiteral("DROP INDEX IF EXISTS %1")
                                         .arg(Statement::quoteName(QString::number(manyId) + QLatin1Char('|') + x.name)));
            }
        }
        const qint64 id = Statement::single(m_db,
                                            QStringLiteral("SELECT Id FROM MSysObjects WHERE Type = 8 AND Name = ?"), {stored})
                              .toLongLong();
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysRelationships WHERE szRelationship = ?"), {stored});
        for (const char* sql : {"DELETE FROM MSysKxProperties WHERE ObjectId = ?", "DELETE FROM MSysACEs WHERE ObjectId = ?",
                                "DELETE FROM MSysObjects WHERE Id = ?"})
            Statement::run(m_db, QString::fromLatin1(sql), {id});
    });
}

// ---- containers, documents, permissions ---------------------------------

QStringList JetFile::containerNames() const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (kept.containerNames) return *kept.containerNames;
    QStringList names;
    Statement s(m_db, QStringLiteral("SELECT Name FROM MSysObjects WHERE ParentId = ? AND Type = 3 ORDER BY Id"),
                {kContainerParent});
    while (s.step()) names << s.column(0).toString();
    if (kept.generation == generation) kept.containerNames = names;
    return names;
}

NamedList<DocumentInfo> JetFile::keptDocuments(const QString& container) const
{
    QString stored;
    for (const QString& c : containerNames())
        if (c.compare(container, Qt::CaseInsensitive) == 0) stored = c;
    if (stored.isEmpty()) throw JetError(3265, container);
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (const auto it = kept.documents.constFind(stored); it != kept.documents.constEnd()) return *it;
    QList<DocumentInfo> out;
    Statement s(m_db, QStringLiteral("SELECT Id, Name, Owner, DateCreate, DateUpdate FROM MSysObjects WHERE ParentId = ?"
                                     " ORDER BY Name COLLATE NOCASE"),
                {containerId(stored)});
    while (s.step())
        out << DocumentInfo{s.column(0).toLongLong(), s.column(1).toString(), stored, s.column(2).toString(),
                            s.column(3).toString(), s.column(4).toString()};
    const NamedList<DocumentInfo> list(out);
    if (kept.generation == generation) kept.documents.insert(stored, list);
    return list;
}

QList<DocumentInfo> JetFile::documents(const QString& container) const
{
    return keptDocuments(container).items;
}

std::optional<DocumentInfo> JetFile::document(const QString& container, const QString& name) const
{
    const NamedList<DocumentInfo> all = keptDocuments(container);
    if (const DocumentInfo* d = all.find(name)) return *d;
    return std::nullopt;
}

qint64 JetFile::addDocument(const QString& container, const QString& name, int type)
{
    if (!validName(name)) throw JetError(3125, name);
    QString stored;
    for (const QString& c : containerNames())
        if (c.compare(container, Qt::CaseInsensitive) == 0) stored = c;
    if (stored.isEmpty()) throw JetError(3265, container);
    for (const DocumentInfo& d : documents(stored))
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) throw JetError(3012, name);
    qint64 id = 0;
    change([&] { id = insertObject(stored, name, type, 0, QVariant(), QVariant(), QVariant()); });
    return id;
}

void JetFile::setOwner(qint64 id, const QString& owner)
{
    if (owner.trimmed().isEmpty()) throw JetError(3001);
    change([&] {
        Statement::run(m_db, QStringLiteral("UPDATE MSysObjects SET Owner = ? WHERE Id = ?"), {owner, id});
        touch(id);
    });
}

void JetFile::grantDefaults(qint64 id)
{
    for (const char* group : {"Admins", "Users"})
        Statement::run(m_db, QStringLiteral("INSERT INTO MSysACEs (ObjectId, SID, ACM) VALUES (?, ?, ?)"),
                       {id, QString::fromLatin1(group), kFullAccess});
}

int JetFile::permissions(qint64 id, const QString& account) const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (!kept.permissions) {
        // The entries have no index: all are read in one pass.
        QHash<QPair<qint64, QString>, int> masks;
        Statement s(m_db, QStringLiteral("SELECT ObjectId, SID, max(ACM) FROM MSysACEs GROUP BY ObjectId, SID COLLATE NOCASE"));
        while (s.step()) {
            const QPair<qint64, QString> key(s.column(0).toLongLong(), foldedName(s.column(1).toString()));
            const int mask = s.column(2).toInt();
            masks[key] = masks.contains(key) ? std::max(masks[key], mask) : mask;
        }
        if (kept.generation != generation) return masks.value({id, foldedName(account)}, 0);
        kept.permissions = std::move(masks);
    }
    return kept.permissions->value({id, foldedName(account)}, 0);
}

void JetFile::setPermissions(qint64 id, const QString& account, int mask)
{
    change([&] {
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysACEs WHERE ObjectId = ? AND SID = ? COLLATE NOCASE"), {id, account});
        if (mask != 0)
            Statement::run(m_db, QStringLiteral("INSERT INTO MSysACEs (ObjectId, SID, ACM) VALUES (?, ?, ?)"),
                           {id, account, mask});
    });
}

// ---- links ----------------------------------------------------------------

TableDef JetFile::linkedDefinition(const TableDef& link) const
{
    TableDef t = link;
    if (!link.connect.startsWith(QLatin1Char(';'))) {
        // ODBC, Text, HTML, dBASE...: stored as given, never contacted.
        if (!link.connect.contains(QLatin1Char(';'))) throw JetError(3001);
        t.fields.clear();
        t.indexes.clear();
        t.attributes |= link.connect.trimmed().startsWith(QLatin1String("ODBC"), Qt::CaseInsensitive) ? 0x20000000 : 0x40000000;
        return t;
    }
    const ConnectText items = ConnectText::parse(link.connect, {QStringLiteral("DATABASE"), QStringLiteral("PWD")});
    const QString path = items.value(QStringLiteral("DATABASE"));
    if (path.isEmpty()) throw JetError(3001);
    const QString source = link.sourceTableName.isEmpty() ? link.name : link.sourceTableName;
    OpenOptions options;
    options.readOnly = true;
    options.password = items.value(QStringLiteral("PWD"));
    options.user = m_user;
    std::unique_ptr<JetFile> backEnd = JetFile::open(path, Engine::Dao36, options);
    if (!backEnd->hasTable(source)) throw JetError(3011, source);
    const TableDef remote = backEnd->table(source);
    t.fields = remote.fields;
    t.indexes.clear();
    t.sourceTableName = remote.name;
    t.attributes |= 0x40000000;
    return t;
}

void JetFile::refreshLink(const QString& name)
{
    const TableDef current = table(name);
    if (!(current.attributes & 0x40000000) || !current.connect.startsWith(QLatin1Char(';'))) throw JetError(3219);
    TableDef link = current;
    link.attributes &= ~0x40000000;
    const TableDef fresh = linkedDefinition(link);
    change([&] {
        const qint64 id = objectId(current.name);
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysKxProperties WHERE ObjectId = ? AND Builtin = 1 AND Item LIKE 'field:%'"),
                       {id});
        writeFields(id, fresh.fields);
        Statement::run(m_db, QStringLiteral("UPDATE MSysObjects SET Database = ?, ForeignName = ? WHERE Id = ?"),
                       {ConnectText::parse(current.connect, {QStringLiteral("DATABASE"), QStringLiteral("PWD")})
                            .value(QStringLiteral("DATABASE")),
                        fresh.sourceTableName, id});
        touch(id);
    });
}

}  // namespace jet
