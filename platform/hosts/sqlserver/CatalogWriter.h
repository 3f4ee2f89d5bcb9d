#pragma once
// The statements that change a database's catalog (DDL, permissions, the
// system procedures) and the object lookups they share. Works inside the
// session's open transaction and savepoint; throws SqlError with the
// server's error. Short-lived: one per statement.
#include "Catalog.h"
#include "Result.h"
#include "Syntax.h"

#include <QHash>
#include <QVariant>
#include <optional>

namespace sqlsrv {

class Session;

class CatalogWriter {
public:
    explicit CatalogWriter(Session& session);
    void run(const Statement& st, QList<Diagnostic>& pending);
    // OBJECT_ID, IDENT_SEED, IDENT_INCR of a name.
    QVariant objectFunction(const QString& function, const QString& name, TypeInfo& type);

    struct Object {
        int id = 0;
        int uid = 0;
        QString name;
        QString type;   // two characters, trimmed
    };
    // The object a one- or two-part name stands for: the effective user's,
    // else dbo's. `types` limits the types (empty: any).
    std::optional<Object> findObject(const QStringList& name, const QStringList& types = {});
    // sp_helptext: the object's stored text as rows of at most 255
    // characters, or nothing (and a message) when it is encrypted.
    std::optional<ResultSet> helpText(const Statement& st, QList<Diagnostic>& pending);
    int effectiveUid() const;
    QString effectiveUser() const;

private:
    friend class Replication;
    void exec(const Statement& st, QList<Diagnostic>& pending);
    std::pair<int, QString> owner(const QStringList& name);
    void checkFree(int uid, const QString& name);
    int newId();
    void storeText(int id, int number, const QString& text, bool encrypted);
    void insertObject(int id, const QString& name, int uid, const QString& type, int parent = 0, int status = 0,
                      int category = 0);
    void createStored(const Statement& st);
    // ALTER PROCEDURE / VIEW / TRIGGER: the object keeps its id, owner and
    // permissions; its text (and a view's columns) are replaced.
    void alterStored(const Statement& st);
    // A view's columns in syscolumns, from its column list or select list.
    void viewColumns(int id, const Statement& st);
    void createTable(const Statement& st);
    void createIndex(const Statement& st);
    void addConstraint(int tableId, const QString& table, int uid, const ConstraintDef& con);
    void addIndex(int tableId, const QString& name, const QStringList& columns, int status, int fill);
    void drop(const Statement& st);
    void dropObject(const Object& o);
    void addType(const Statement& st, QList<Diagnostic>& pending);
    struct ColumnType {
        int type = 0, xtype = 0, usertype = 0, xusertype = 0, length = 0, prec = 0, scale = 0;
        bool allowNulls = true;
        int tdefault = 0, domain = 0;
    };
    ColumnType columnType(const QStringList& typeName, const QList<long long>& args, int line);
    // The type of a computed column's expression over the table's plain
    // columns (by folded name), as the server derives it: the operand of the
    // higher type precedence, a conversion's type, a function's result.
    ColumnType computedType(const ExprPtr& e, const QHash<QString, ColumnType>& plain, const QStringList& computed,
                            const QString& table, int line);
    // A column type as its base type (a user type's base; xusertype = xtype).
    ColumnType baseType(ColumnType t);
    int columnId(int tableId, const QString& column);
    void permission(const Statement& st);
    void rename(const Statement& st, QList<Diagnostic>& pending);
    void bind(const Statement& st, bool rule, bool unbind, QList<Diagnostic>& pending);
    void alterTable(const Statement& st);
    void markSystem(const Statement& st);
    void databaseOption(const Statement& st, QList<Diagnostic>& pending);
    QStringList splitName(const QString& text) const;
    void requireOwner(const Object& o) const;
    // The table and column of 'table.column' / 'owner.table.column'.
    std::pair<Object, int> tableColumn(const QStringList& parts);
    QString schema() const;
    QString arg(const Statement& st, int position, const char* name, bool required = true) const;
    void addLogin(const Statement& st, QList<Diagnostic>& pending);
    void password(const Statement& st, QList<Diagnostic>& pending);
    void addUser(const Statement& st, QList<Diagnostic>& pending);
    void requireSysadmin() const;

    Session& s_;
};

}  // namespace sqlsrv
