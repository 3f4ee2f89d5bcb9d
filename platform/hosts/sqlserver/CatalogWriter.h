#pragma once
// The statements that change a database's catalog (DDL, permissions, the
// system procedures) and the object lookups they share. Works inside the
// session's open transaction and savepoint; throws SqlError with the
// server's error. Short-lived: one per statement.
#include "Catalog.h"
#include "Result.h"
#include "Syntax.h"

#include <QVariant>

namespace sqlsrv {

class Parser;
class Session;

class CatalogWriter {
public:
    explicit CatalogWriter(Session& session);
    void run(const Statement& st, Parser& parser, QList<Diagnostic>& pending);
    // OBJECT_ID, IDENT_SEED, IDENT_INCR of a name.
    QVariant objectFunction(const QString& function, const QString& name, TypeInfo& type);

private:
    void exec(const Statement& st, QList<Diagnostic>& pending);
    QString schema() const;
    QString arg(const Statement& st, int position, const char* name, bool required = true) const;
    void addLogin(const Statement& st, QList<Diagnostic>& pending);
    void password(const Statement& st, QList<Diagnostic>& pending);
    void addUser(const Statement& st, QList<Diagnostic>& pending);
    void requireSysadmin() const;

    Session& s_;
};

}  // namespace sqlsrv
