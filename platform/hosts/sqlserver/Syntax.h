#pragma once
// The parsed form of a batch: statements, SELECT trees and expressions.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace sqlsrv {

struct Expr;
using ExprPtr = std::shared_ptr<Expr>;
struct SelectStmt;
using SelectPtr = std::shared_ptr<SelectStmt>;

struct Expr {
    // Case: args are the input (null for a searched CASE), then WHEN/THEN
    // pairs, then the ELSE value (null when none). Subquery: a scalar
    // (SELECT …); Exists: EXISTS (SELECT …); InSelect: args[0] IN (SELECT …);
    // Quantified: args[0] op ANY/ALL (SELECT …) with the quantifier in `text`'s words.
    enum Kind { Column, Literal, Star, Call, Binary, Unary, IsNull, InList, Like, Between, SysVar, Variable, Case, Subquery,
                Exists, InSelect, Quantified };
    Kind kind = Literal;
    QStringList parts;       // Column / Star qualifier: the name parts
    QVariant value;          // Literal: null, qlonglong, double, QString, QByteArray
    bool national = false;   // Literal: N'…'
    QString op;              // Binary / Unary operator, Call / SysVar name in capitals
    QList<ExprPtr> args;
    bool negated = false;    // NOT IN / NOT LIKE / IS NOT NULL / NOT BETWEEN
    int line = 1;
    QString text;            // the expression as written
    SelectPtr query;         // Subquery, Exists, InSelect, Quantified
};

struct TableSource;
using SourcePtr = std::shared_ptr<TableSource>;

struct TableSource {
    bool join = false;
    QStringList name;        // table: its name parts
    QString alias;
    QString joinType;        // INNER, LEFT, RIGHT, FULL
    SourcePtr left, right;
    ExprPtr on;
    int line = 1;
    SelectPtr derived;       // a derived table: (SELECT …) AS alias
    bool holdsLock = false;  // a hint that keeps the rows read until the transaction ends
};

struct SelectItem {
    ExprPtr expr;
    QString alias;
    bool hasAlias = false;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct SelectStmt {
    bool distinct = false;
    long long top = -1;
    QList<SelectItem> items;
    QList<SourcePtr> from;   // comma-separated sources
    ExprPtr where;
    QList<ExprPtr> groupBy;  // parsed for views; catalog queries have none
    QString summary;         // GROUP BY … WITH ROLLUP / CUBE: the word, else empty
    ExprPtr having;
    QList<OrderItem> order;
    QList<ExprPtr> compute;  // COMPUTE … [BY …]: parsed for procedures, never run
    bool assigns = false;    // SELECT @v = …
    bool into = false;       // SELECT … INTO table
    QList<SelectPtr> unions; // UNION [ALL] SELECT …
};

// An argument of EXEC: @name = value or a value by position.
struct ExecArg {
    QString name;            // with the @, empty for a positional argument
    ExprPtr value;
};

struct ColumnDef {
    QString name;
    QStringList typeName;    // possibly owner-qualified
    QList<long long> typeArgs;
    bool nullable = true;
    bool nullSpecified = false;
    bool identity = false;
    long long seed = 1, increment = 1;
    bool rowguid = false;
    QString defaultText;     // DEFAULT expression as written
    QString defaultName;     // CONSTRAINT name of the default
    ExprPtr computed;        // a computed column (7.00): name AS expression
    QString computedText;    // its expression as written
    int line = 1;
};

// A table or column constraint of CREATE TABLE / ALTER TABLE ADD.
struct ConstraintDef {
    QString kind;            // PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, DEFAULT
    QString name;
    QStringList columns;
    QStringList refTable;
    QStringList refColumns;
    bool clustered = false;
    bool clusteredGiven = false;
    bool notForReplication = false;
    QString text;            // CHECK / DEFAULT expression as written
    int line = 1;
};

struct Statement {
    enum Kind {
        Use, Select, SetOption, SetUser, CreateDatabase, DropDatabase, CreateStored, CreateTable, CreateIndex,
        Drop, Exec, Permission, AlterTable, Maintenance, Print, RaiseIf, Raise, Unsupported
    };
    Kind kind = Unsupported;
    int line = 1;
    QString text;            // the statement as written
    bool alter = false;      // CreateStored: ALTER PROCEDURE / VIEW / TRIGGER (7.00) of an existing object
    QString keyword;         // CreateStored: PROCEDURE, VIEW, TRIGGER, RULE, DEFAULT; Drop: the object kind;
                             // Permission: GRANT, REVOKE, DENY; SetOption: the option; AlterTable: the form;
                             // Maintenance: CHECKPOINT, UPDATE STATISTICS
    QStringList name;        // the object's name parts (SET IDENTITY_INSERT, UPDATE STATISTICS: the table)
    int number = 1;          // procedure group number (p;2); RaiseIf, Raise: the severity
    bool flag = false;       // SET … ON; WITH ENCRYPTION; SETUSER with a name; index UNIQUE
    bool flag2 = false;      // CLUSTERED; trigger NOT FOR REPLICATION
    QString value;           // SETUSER user; USE database; SET DATEFORMAT order; RaiseIf, Raise: the message's text
    QList<QStringList> names;// Drop: several names; GRANT: grantees (single part)
    QStringList words;       // GRANT actions; trigger actions; index columns; view columns
    QStringList columns;     // GRANT column list
    SelectStmt select;       // Select, and a view's SELECT; Print: its one item; RaiseIf's EXISTS query (flag: NOT EXISTS)
    QList<ExecArg> args;     // Exec
    QList<ColumnDef> columnDefs; // CreateTable
    QList<ConstraintDef> constraints;
    QStringList target;      // CreateIndex / CreateStored trigger: the table
    QString body;            // rule / default expression text, check expression text
};

}  // namespace sqlsrv
