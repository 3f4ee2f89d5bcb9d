#pragma once
// Turns a parsed SELECT over the system tables into SQLite SQL. Table and
// column names come only from the catalog (Catalog.h) and are written with
// generated aliases; every literal and every value of a server function is
// bound, never spliced. Errors: 208 (unknown table), 207 (unknown column or
// one of the other version), 209 (ambiguous column), 195 (unknown function).
#include "Catalog.h"
#include "Result.h"
#include "Syntax.h"

#include <functional>

namespace sqlsrv {

// What the translator asks of its session.
struct SelectContext {
    Version version = Version::V70;
    // The SQLite schema of a database named in a three-part name; empty
    // database name: the current one. Throws 911 for an unknown database.
    std::function<QString(const QString& database)> schemaOf;
    bool currentIsMaster = true;
    // Whether a one- or two-part name is a table or view of the current
    // database (its rows are not kept: reading them is not implemented).
    std::function<bool(const QStringList& name)> userObject;
    // SET ANSI_NULLS: off, "= NULL" and "<> NULL" test for NULL as IS [NOT] NULL does.
    bool ansiNulls = true;
    // Evaluates a server function of constant arguments (SUSER_ID, @@VERSION …);
    // sets `type` to its result type. Throws 195 for an unknown function.
    std::function<QVariant(const QString& name, const QList<QVariant>& args, TypeInfo& type)> evaluate;
};

struct TranslatedSelect {
    QString sql;
    QList<QVariant> binds;
    std::vector<ResultColumn> columns;
};

class SelectTranslator {
public:
    static TranslatedSelect translate(const SelectStmt& select, const SelectContext& context);
};

}  // namespace sqlsrv
