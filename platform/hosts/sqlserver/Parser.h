#pragma once
// A recursive-descent parser for the statements the stand-in knows. A whole
// batch is parsed before anything runs; the first syntax error throws
// SqlError (102/156/170 with the line, 111 for a CREATE of a stored text that
// does not open its batch). Statements of other kinds are kept as
// Unsupported and fail when they run; the control-of-flow statements (IF …
// ELSE, WHILE, BEGIN … END, DECLARE, variables, RETURN, GOTO and labels,
// WAITFOR, RAISERROR, transactions, dynamic EXEC) are read with the
// statements they hold, so that a valid batch of them is never a syntax
// error. Nesting deeper than 200 gives 191. The body of a procedure or
// trigger is read with the same grammar, statement by statement, so a body
// that is no T-SQL is the same syntax error; its names are not resolved.
// SELECT takes GROUP BY … WITH ROLLUP / CUBE and COMPUTE … BY (kept for
// stored texts), and remembers a table's locking hints (Session holds them).
// A RAISERROR of severity 0 to 10 with a constant text and arguments is a
// message (Raise) and runs. 7.00's own forms (computed columns, `@p AS type`
// parameters, ALTER PROCEDURE / VIEW / TRIGGER) are syntax errors on 6.50, as
// CREATE FUNCTION is on both versions.
#include "Lexer.h"
#include "Syntax.h"

#include <initializer_list>

namespace sqlsrv {

class Parser {
public:
    Parser(const QString& batch, Version version, bool quotedIdentifier);
    QList<Statement> parseBatch();

    // Cursor helpers, also used by the statements that parse their own tails.
    const Token& peek(int ahead = 0) const;
    const Token& next();
    bool accept(const char* keywordOrSymbol);
    void expect(const char* keywordOrSymbol);
    QString identifier();             // a regular or delimited identifier
    QStringList multipartName();      // a.b.c (empty parts allowed in the middle)
    ExprPtr expression();
    [[noreturn]] void fail(const Token& at) const;
    int position() const { return pos_; }
    void seek(int pos) { pos_ = pos; }
    QString textBetween(int fromToken, int toToken) const;
    // The base type a one-word synonym stands for (integer → int), or empty.
    static QString canonicalType(const QString& word);

private:
    Statement statement(bool first);
    void select(SelectStmt& out);
    SourcePtr tableSource();
    SourcePtr tablePrimary();
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr predicate();
    ExprPtr binaryLevel(std::initializer_list<const char*> symbols, ExprPtr (Parser::*operand)());
    ExprPtr bitOr();
    ExprPtr additive();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr primary();
    void createStored(Statement& st);
    void createTable(Statement& st);
    void createIndex(Statement& st);
    void alterTable(Statement& st);
    void relex(bool quotedIdentifier);
    void exec(Statement& st);
    void permission(Statement& st);
    void skipStatement();
    bool atStatementStart() const;
    static bool joinWord(const Token& t);
    ExprPtr finish(ExprPtr e, int from);
    SelectPtr subquery();
    void skipParenthesised();
    bool tableConstraint(ConstraintDef& con);
    void indexOptions();
    void storagePlace();
    QStringList typeName();
    QList<long long> typeArguments();
    bool controlFlow(Statement& st);
    void nested();
    void createBody(Statement& st, int bodyFrom);

    QString batch_;
    Version version_;
    QList<Token> tokens_;
    int pos_ = 0;
    int depth_ = 0;
};

}  // namespace sqlsrv
