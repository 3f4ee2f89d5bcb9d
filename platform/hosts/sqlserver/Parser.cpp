#include "Parser.h"

#include "SqlError.h"

namespace sqlsrv {

namespace {

const char* const kStatementStarts[] = {
    "SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "USE", "SET", "EXEC", "EXECUTE", "GRANT",
    "REVOKE", "DENY", "SETUSER", "DECLARE", "IF", "WHILE", "BEGIN", "PRINT", "RETURN", "COMMIT", "ROLLBACK", "SAVE",
    "TRUNCATE", "DBCC", "RAISERROR", "WAITFOR", "GOTO", "BREAK", "CONTINUE", "FETCH", "OPEN", "CLOSE", "DEALLOCATE",
    "KILL", "CHECKPOINT", "BACKUP", "RESTORE", "DUMP", "LOAD", "READTEXT", "WRITETEXT", "UPDATETEXT", "SHUTDOWN"};

constexpr int kMaxDepth = 200;

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d)
    {
        if (++depth > kMaxDepth)
            throw SqlError(191, QStringLiteral("42000"),
                           QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or "
                                          "break it up into smaller queries."));
    }
    ~DepthGuard() { --depth; }
};

}  // namespace

Parser::Parser(const QString& batch, Version version, bool quotedIdentifier)
    : batch_(batch), version_(version), tokens_(Lexer::tokenize(batch, version, quotedIdentifier))
{
}

const Token& Parser::peek(int ahead) const
{
    const int i = pos_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.last();
}

const Token& Parser::next()
{
    const Token& t = peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
}

bool Parser::accept(const char* word)
{
    const Token& t = peek();
    if ((t.kind == Tok::Keyword || t.kind == Tok::Symbol) && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
        next();
        return true;
    }
    if (t.kind == Tok::Ident && !t.delimited && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
        next();
        return true;
    }
    return false;
}

void Parser::expect(const char* word)
{
    if (!accept(word)) fail(peek());
}

void Parser::fail(const Token& at) const
{
    if (at.kind == Tok::Keyword) throw SqlError::keyword(version_ == Version::V70, at.line, at.value);
    if (at.kind == Tok::End) {
        const int i = int(tokens_.size()) - 2;
        const Token& last = i >= 0 ? tokens_[i] : at;
        throw SqlError::syntax(version_ == Version::V70, last.line, last.spelling(batch_));
    }
    throw SqlError::syntax(version_ == Version::V70, at.line, at.kind == Tok::String ? at.value : at.spelling(batch_));
}

QString Parser::identifier()
{
    const Token& t = peek();
    if (t.kind != Tok::Ident) fail(t);
    next();
    return t.value;
}

QStringList Parser::multipartName()
{
    QStringList parts;
    if (peek().isSymbol(".")) parts << QString();
    else parts << identifier();
    while (accept(".")) {
        if (peek().isSymbol(".")) { parts << QString(); continue; }
        parts << identifier();
    }
    if (parts.size() > 4) fail(peek());
    return parts;
}

QString Parser::textBetween(int fromToken, int toToken) const
{
    if (fromToken >= toToken) return QString();
    const qsizetype b = tokens_[fromToken].begin;
    const qsizetype e = tokens_[toToken - 1].end;
    return batch_.mid(b, e - b);
}

bool Parser::atStatementStart() const
{
    const Token& t = peek();
    if (t.kind == Tok::End) return true;
    if (t.kind != Tok::Keyword && !(t.kind == Tok::Ident && !t.delimited)) return false;
    for (const char* k : kStatementStarts)
        if (t.value.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return t.kind == Tok::Keyword;
    return false;
}

void Parser::skipStatement()
{
    int depth = 0;
    next();
    while (peek().kind != Tok::End) {
        if (peek().isSymbol("(")) ++depth;
        if (peek().isSymbol(")")) --depth;
        if (depth <= 0 && (atStatementStart() || peek().isSymbol(";"))) {
            // INSERT … SELECT and similar keep their inner SELECT.
            if (!(peek().isKeyword("SELECT") && depth < 0)) break;
        }
        next();
    }
}

void Parser::relex(bool quotedIdentifier)
{
    const Token& at = tokens_[pos_];
    const qsizetype from = at.begin;
    const int line = at.line;
    QList<Token> rest = Lexer::tokenize(batch_.mid(from), version_, quotedIdentifier);
    for (Token& t : rest) {
        t.begin += from;
        t.end += from;
        t.line += line - 1;
    }
    tokens_ = tokens_.mid(0, pos_) + rest;
}

QList<Statement> Parser::parseBatch()
{
    QList<Statement> out;
    while (peek().kind != Tok::End) {
        if (accept(";")) continue;
        const int from = pos_;
        Statement st = statement(out.isEmpty());
        if (st.text.isEmpty()) st.text = textBetween(from, pos_);
        out << st;
        if (st.kind == Statement::CreateStored) break;
    }
    return out;
}

Statement Parser::statement(bool first)
{
    Statement st;
    const Token& t = peek();
    st.line = t.line;
    if (t.kind == Tok::Ident && !t.delimited && t.value.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
        throw SqlError::syntax(version_ == Version::V70, t.line, t.value);
    if (t.kind != Tok::Keyword) {
        if (t.kind == Tok::Ident) {
            // A procedure name alone runs the procedure when it opens the batch.
            if (first) {
                st.kind = Statement::Exec;
                exec(st);
                return st;
            }
        }
        fail(t);
    }
    if (accept("USE")) {
        st.kind = Statement::Use;
        st.value = identifier();
        return st;
    }
    if (peek().isKeyword("SELECT")) {
        st.kind = Statement::Select;
        select(st.select);
        return st;
    }
    if (accept("SET")) {
        const Token& opt = peek();
        if (opt.kind != Tok::Ident && opt.kind != Tok::Keyword) fail(opt);
        next();
        st.keyword = opt.value.toUpper();
        if (accept("ON")) st.flag = true;
        else if (accept("OFF")) st.flag = false;
        else {
            st.kind = Statement::Unsupported;
            pos_ -= 2;
            skipStatement();
            return st;
        }
        st.kind = Statement::SetOption;
        // QUOTED_IDENTIFIER rules the rest of the batch as it is read.
        if (st.keyword == QLatin1String("QUOTED_IDENTIFIER")) relex(st.flag);
        return st;
    }
    if (accept("SETUSER")) {
        st.kind = Statement::SetUser;
        if (peek().kind == Tok::String) {
            st.flag = true;
            st.value = next().value;
            if (accept("WITH")) {
                if (!accept("NORESET")) fail(peek());
            }
        }
        return st;
    }
    if (peek().isKeyword("EXEC") || peek().isKeyword("EXECUTE")) {
        next();
        st.kind = Statement::Exec;
        exec(st);
        return st;
    }
    if (peek().isKeyword("GRANT") || peek().isKeyword("REVOKE") || peek().isKeyword("DENY")) {
        st.kind = Statement::Permission;
        st.keyword = next().value;
        permission(st);
        return st;
    }
    if (accept("CREATE")) {
        if (accept("DATABASE")) {
            st.kind = Statement::CreateDatabase;
            st.value = identifier();
            // File placement clauses mean nothing here; they are read and ignored.
            if (peek().isKeyword("ON") || peek().is(Tok::Ident, "LOG")) {
                int depth = 0;
                while (peek().kind != Tok::End && !(depth == 0 && atStatementStart())) {
                    if (peek().isSymbol("(")) ++depth;
                    if (peek().isSymbol(")")) --depth;
                    next();
                }
            }
            return st;
        }
        if (peek().isKeyword("TABLE")) {
            next();
            st.kind = Statement::CreateTable;
            createTable(st);
            return st;
        }
        if (peek().isKeyword("UNIQUE") || peek().isKeyword("CLUSTERED") || peek().isKeyword("NONCLUSTERED") ||
            peek().isKeyword("INDEX")) {
            st.kind = Statement::CreateIndex;
            createIndex(st);
            return st;
        }
        if (peek().isKeyword("PROC") || peek().isKeyword("PROCEDURE") || peek().isKeyword("VIEW") ||
            peek().isKeyword("TRIGGER") || peek().isKeyword("RULE") || peek().isKeyword("DEFAULT")) {
            QString kind = peek().value;
            if (kind == QLatin1String("PROC")) kind = QStringLiteral("PROCEDURE");
            if (!first)
                throw SqlError(111, QStringLiteral("42000"),
                               QStringLiteral("'CREATE %1' must be the first statement in a query batch.").arg(kind));
            next();
            st.kind = Statement::CreateStored;
            st.keyword = kind;
            createStored(st);
            return st;
        }
        st.kind = Statement::Unsupported;
        --pos_;
        skipStatement();
        return st;
    }
    if (accept("DROP")) {
        if (accept("DATABASE")) {
            st.kind = Statement::DropDatabase;
            st.value = identifier();
            return st;
        }
        const Token& k = peek();
        static const char* kinds[] = {"PROCEDURE", "PROC", "VIEW", "RULE", "DEFAULT", "TRIGGER", "TABLE", "INDEX"};
        for (const char* kind : kinds)
            if (k.isKeyword(kind)) {
                next();
                st.kind = Statement::Drop;
                st.keyword = QLatin1String(kind) == QLatin1String("PROC") ? QStringLiteral("PROCEDURE") : QLatin1String(kind);
                do st.names << multipartName();
                while (accept(","));
                return st;
            }
        fail(k);
    }
    if (peek().isKeyword("ALTER") && peek(1).isKeyword("TABLE")) {
        next();
        next();
        st.kind = Statement::AlterTable;
        st.name = multipartName();
        alterTable(st);
        return st;
    }
    // Other statements are known to the server but not to the stand-in; a
    // word that starts no statement is a syntax error.
    if (!atStatementStart()) fail(peek());
    st.kind = Statement::Unsupported;
    skipStatement();
    return st;
}

void Parser::select(SelectStmt& out)
{
    DepthGuard guard(depth_);
    expect("SELECT");
    if (accept("DISTINCT")) out.distinct = true;
    else accept("ALL");
    if (accept("TOP")) {
        const Token& n = next();
        if (n.kind != Tok::Number) fail(n);
        out.top = n.value.toLongLong();
    }
    do {
        SelectItem item;
        // alias = expression
        if ((peek().kind == Tok::Ident || peek().kind == Tok::String) && peek(1).isSymbol("=")) {
            item.alias = next().value;
            item.hasAlias = true;
            next();
            item.expr = expression();
        } else {
            item.expr = expression();
            if (accept("AS")) {
                const Token& a = next();
                if (a.kind != Tok::Ident && a.kind != Tok::String) fail(a);
                item.alias = a.value;
                item.hasAlias = true;
            } else if (peek().kind == Tok::Ident || peek().kind == Tok::String) {
                item.alias = next().value;
                item.hasAlias = true;
            }
        }
        out.items << item;
    } while (accept(","));
    if (accept("FROM")) {
        do out.from << tableSource();
        while (accept(","));
    }
    if (accept("WHERE")) out.where = expression();
    if (accept("GROUP")) {
        expect("BY");
        accept("ALL");
        do out.groupBy << expression();
        while (accept(","));
    }
    if (accept("HAVING")) out.having = expression();
    if (accept("ORDER")) {
        expect("BY");
        do {
            OrderItem o;
            o.expr = expression();
            if (accept("DESC")) o.descending = true;
            else accept("ASC");
            out.order << o;
        } while (accept(","));
    }
}

SourcePtr Parser::tableSource()
{
    DepthGuard guard(depth_);
    SourcePtr left = tablePrimary();
    while (true) {
        QString type;
        const int line = peek().line;
        if (accept("INNER")) type = QStringLiteral("INNER");
        else if (accept("LEFT")) type = QStringLiteral("LEFT");
        else if (accept("RIGHT")) type = QStringLiteral("RIGHT");
        else if (accept("FULL")) type = QStringLiteral("FULL");
        else if (peek().isKeyword("JOIN")) type = QStringLiteral("INNER");
        else break;
        if (type != QLatin1String("INNER")) accept("OUTER");
        expect("JOIN");
        auto j = std::make_shared<TableSource>();
        j->join = true;
        j->joinType = type;
        j->line = line;
        j->left = left;
        j->right = tableSource();
        expect("ON");
        j->on = expression();
        left = j;
    }
    return left;
}

SourcePtr Parser::tablePrimary()
{
    if (accept("(")) {
        SourcePtr inner = tableSource();
        expect(")");
        return inner;
    }
    auto t = std::make_shared<TableSource>();
    t->line = peek().line;
    t->name = multipartName();
    if (accept("AS")) t->alias = identifier();
    else if (peek().kind == Tok::Ident) t->alias = identifier();
    return t;
}

ExprPtr Parser::finish(ExprPtr e, int from)
{
    e->text = textBetween(from, pos_);
    return e;
}

ExprPtr Parser::expression()
{
    DepthGuard guard(depth_);
    return orExpr();
}

ExprPtr Parser::orExpr()
{
    const int from = pos_;
    ExprPtr left = andExpr();
    while (accept("OR")) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Binary;
        e->op = QStringLiteral("OR");
        e->args = {left, andExpr()};
        left = finish(e, from);
    }
    return left;
}

ExprPtr Parser::andExpr()
{
    const int from = pos_;
    ExprPtr left = notExpr();
    while (accept("AND")) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Binary;
        e->op = QStringLiteral("AND");
        e->args = {left, notExpr()};
        left = finish(e, from);
    }
    return left;
}

ExprPtr Parser::notExpr()
{
    const int from = pos_;
    if (accept("NOT")) {
        DepthGuard guard(depth_);
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Unary;
        e->op = QStringLiteral("NOT");
        e->args = {notExpr()};
        return finish(e, from);
    }
    return predicate();
}

ExprPtr Parser::predicate()
{
    const int from = pos_;
    ExprPtr left = bitOr();
    const Token& t = peek();
    if (t.kind == Tok::Symbol) {
        static const char* ops[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
        for (const char* op : ops)
            if (t.value == QLatin1String(op)) {
                next();
                auto e = std::make_shared<Expr>();
                e->kind = Expr::Binary;
                e->op = QLatin1String(op);
                e->args = {left, bitOr()};
                return finish(e, from);
            }
        return left;
    }
    if (accept("IS")) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::IsNull;
        e->negated = accept("NOT");
        expect("NULL");
        e->args = {left};
        return finish(e, from);
    }
    const bool negated = accept("NOT");
    if (accept("IN")) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::InList;
        e->negated = negated;
        e->args = {left};
        expect("(");
        do e->args << expression();
        while (accept(","));
        expect(")");
        return finish(e, from);
    }
    if (accept("LIKE")) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Like;
        e->negated = negated;
        e->args = {left, bitOr()};
        return finish(e, from);
    }
    if (accept("BETWEEN")) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Between;
        e->negated = negated;
        e->args = {left, bitOr()};
        expect("AND");
        e->args << bitOr();
        return finish(e, from);
    }
    if (negated) fail(peek());
    return left;
}

// One level of left-associative binary operators: operands of the next
// level joined by any of the level's operator symbols.
ExprPtr Parser::binaryLevel(std::initializer_list<const char*> symbols, ExprPtr (Parser::*operand)())
{
    const int from = pos_;
    ExprPtr left = (this->*operand)();
    auto atOperator = [&] {
        for (const char* symbol : symbols)
            if (peek().isSymbol(symbol)) return true;
        return false;
    };
    while (atOperator()) {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Binary;
        e->op = next().value;
        e->args = {left, (this->*operand)()};
        left = finish(e, from);
    }
    return left;
}

ExprPtr Parser::bitOr() { return binaryLevel({"|", "^"}, &Parser::additive); }

ExprPtr Parser::additive() { return binaryLevel({"+", "-", "&"}, &Parser::multiplicative); }

ExprPtr Parser::multiplicative() { return binaryLevel({"*", "/", "%"}, &Parser::unary); }

ExprPtr Parser::unary()
{
    const int from = pos_;
    if (peek().isSymbol("-") || peek().isSymbol("+") || peek().isSymbol("~")) {
        DepthGuard guard(depth_);
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Unary;
        e->op = next().value;
        e->args = {unary()};
        return finish(e, from);
    }
    return primary();
}

ExprPtr Parser::primary()
{
    const int from = pos_;
    const Token& t = peek();
    auto e = std::make_shared<Expr>();
    e->line = t.line;
    switch (t.kind) {
    case Tok::Number: {
        next();
        e->kind = Expr::Literal;
        bool ok = false;
        const qlonglong v = t.value.toLongLong(&ok);
        if (ok) e->value = v;
        else e->value = t.value.toDouble();
        return finish(e, from);
    }
    case Tok::Hex: {
        next();
        e->kind = Expr::Literal;
        QString digits = t.value;
        if (digits.size() % 2) digits.prepend(QLatin1Char('0'));
        const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
        if (bytes.size() <= 4 && !bytes.isEmpty()) {
            quint32 v = 0;
            for (char b : bytes) v = (v << 8) | quint8(b);
            e->value = qlonglong(qint32(v));
        } else {
            e->value = bytes;
        }
        return finish(e, from);
    }
    case Tok::String:
        next();
        e->kind = Expr::Literal;
        e->value = t.value;
        e->national = t.national;
        return finish(e, from);
    case Tok::Variable:
        next();
        e->kind = Expr::Variable;
        e->op = t.value;
        return finish(e, from);
    case Tok::SysVariable:
        next();
        e->kind = Expr::SysVar;
        e->op = t.value.toUpper();
        return finish(e, from);
    case Tok::Symbol:
        if (t.value == QLatin1String("*")) {
            next();
            e->kind = Expr::Star;
            return finish(e, from);
        }
        if (t.value == QLatin1String("(")) {
            next();
            ExprPtr inner = expression();
            expect(")");
            return inner;
        }
        fail(t);
    case Tok::Keyword:
        if (t.isKeyword("NULL")) {
            next();
            e->kind = Expr::Literal;
            return finish(e, from);
        }
        if (t.isKeyword("USER") || t.isKeyword("CURRENT_USER") || t.isKeyword("SESSION_USER") ||
            t.isKeyword("SYSTEM_USER")) {
            next();
            e->kind = Expr::Call;
            e->op = t.isKeyword("SYSTEM_USER") ? QStringLiteral("SUSER_NAME") : QStringLiteral("USER_NAME");
            return finish(e, from);
        }
        if (t.isKeyword("COALESCE") || t.isKeyword("NULLIF") || t.isKeyword("CONVERT")) break;
        fail(t);
    case Tok::Ident: break;
    default: fail(t);
    }
    // A name: a column, a qualified star, or a function call.
    if (peek(1).isSymbol("(")) {
        e->kind = Expr::Call;
        e->op = next().value.toUpper();
        next();
        if (!accept(")")) {
            do e->args << expression();
            while (accept(","));
            expect(")");
        }
        return finish(e, from);
    }
    QStringList parts;
    parts << identifier();
    while (accept(".")) {
        if (peek().isSymbol("*")) {
            next();
            e->kind = Expr::Star;
            e->parts = parts;
            return finish(e, from);
        }
        if (peek().isSymbol(".")) { parts << QString(); continue; }
        parts << identifier();
    }
    e->kind = Expr::Column;
    e->parts = parts;
    return finish(e, from);
}

void Parser::createStored(Statement& st)
{
    st.name = multipartName();
    if (st.keyword == QLatin1String("PROCEDURE") && accept(";")) {
        const Token& n = next();
        if (n.kind != Tok::Number) fail(n);
        st.number = n.value.toInt();
    }
    if (st.keyword == QLatin1String("TRIGGER")) {
        expect("ON");
        st.target = multipartName();
    }
    if (st.keyword == QLatin1String("VIEW") && accept("(")) {
        do st.words << identifier();
        while (accept(","));
        expect(")");
    }
    // Options up to AS: WITH ENCRYPTION (and RECOMPILE), the trigger's actions.
    int depth = 0;
    while (peek().kind != Tok::End) {
        const Token& t = peek();
        if (depth == 0 && t.isKeyword("AS")) break;
        if (t.isSymbol("(")) ++depth;
        if (t.isSymbol(")")) --depth;
        if (t.isKeyword("WITH") && peek(1).is(Tok::Ident, "ENCRYPTION")) st.flag = true;
        if (st.keyword == QLatin1String("TRIGGER")) {
            if (t.isKeyword("INSERT") || t.isKeyword("UPDATE") || t.isKeyword("DELETE")) st.words << t.value;
            if (t.isKeyword("NOT") && peek(1).isKeyword("FOR") && peek(2).isKeyword("REPLICATION")) st.flag2 = true;
        }
        next();
    }
    expect("AS");
    const int bodyFrom = pos_;
    if (st.keyword == QLatin1String("VIEW")) {
        select(st.select);
    } else if (st.keyword == QLatin1String("RULE") || st.keyword == QLatin1String("DEFAULT")) {
        expression();
    }
    while (peek().kind != Tok::End) next();
    st.body = textBetween(bodyFrom, pos_);
    st.text = batch_;
}

void Parser::createTable(Statement& st)
{
    st.name = multipartName();
    expect("(");
    do {
        ConstraintDef con;
        con.line = peek().line;
        if (accept("CONSTRAINT")) con.name = identifier();
        if (peek().isKeyword("PRIMARY") || peek().isKeyword("UNIQUE") || peek().isKeyword("FOREIGN") ||
            peek().isKeyword("CHECK")) {
            if (accept("PRIMARY")) {
                expect("KEY");
                con.kind = QStringLiteral("PRIMARY KEY");
            } else if (accept("UNIQUE")) {
                con.kind = QStringLiteral("UNIQUE");
            } else if (accept("FOREIGN")) {
                expect("KEY");
                con.kind = QStringLiteral("FOREIGN KEY");
            } else {
                next();
                con.kind = QStringLiteral("CHECK");
            }
            if (con.kind == QLatin1String("CHECK")) {
                if (accept("NOT")) {
                    expect("FOR");
                    expect("REPLICATION");
                    con.notForReplication = true;
                }
                const int from = pos_;
                expression();
                con.text = textBetween(from, pos_);
            } else {
                if (accept("CLUSTERED")) con.clustered = con.clusteredGiven = true;
                else if (accept("NONCLUSTERED")) con.clusteredGiven = true;
                expect("(");
                do con.columns << identifier();
                while (accept(","));
                expect(")");
                if (con.kind == QLatin1String("FOREIGN KEY")) {
                    expect("REFERENCES");
                    con.refTable = multipartName();
                    if (accept("(")) {
                        do con.refColumns << identifier();
                        while (accept(","));
                        expect(")");
                    }
                    if (accept("NOT")) {
                        expect("FOR");
                        expect("REPLICATION");
                        con.notForReplication = true;
                    }
                }
            }
            st.constraints << con;
            continue;
        }
        if (!con.name.isEmpty()) fail(peek());
        ColumnDef col;
        col.line = peek().line;
        col.name = identifier();
        col.typeName = multipartName();
        if (accept("(")) {
            do {
                const Token& n = next();
                if (n.kind != Tok::Number) fail(n);
                col.typeArgs << n.value.toLongLong();
            } while (accept(","));
            expect(")");
        }
        // Column options in any order.
        while (true) {
            if (accept("IDENTITY")) {
                col.identity = true;
                if (accept("(")) {
                    col.seed = expression()->value.toLongLong();
                    expect(",");
                    ExprPtr inc = expression();
                    col.increment = inc->kind == Expr::Unary ? -inc->args[0]->value.toLongLong() : inc->value.toLongLong();
                    expect(")");
                }
                // NOT FOR REPLICATION; a NOT NULL after IDENTITY is the next option.
                if (peek().isKeyword("NOT") && peek(1).isKeyword("FOR")) {
                    next();
                    next();
                    expect("REPLICATION");
                }
                continue;
            }
            if (accept("ROWGUIDCOL")) { col.rowguid = true; continue; }
            if (accept("NULL")) { col.nullable = true; col.nullSpecified = true; continue; }
            if (peek().isKeyword("NOT") && peek(1).isKeyword("NULL")) {
                next();
                next();
                col.nullable = false;
                col.nullSpecified = true;
                continue;
            }
            ConstraintDef cc;
            cc.line = peek().line;
            if (accept("CONSTRAINT")) cc.name = identifier();
            if (accept("DEFAULT")) {
                const int from = pos_;
                expression();
                col.defaultText = textBetween(from, pos_);
                col.defaultName = cc.name;
                continue;
            }
            if (peek().isKeyword("PRIMARY") || peek().isKeyword("UNIQUE")) {
                cc.kind = accept("UNIQUE") ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY");
                if (cc.kind == QLatin1String("PRIMARY KEY")) {
                    next();
                    expect("KEY");
                }
                if (accept("CLUSTERED")) cc.clustered = cc.clusteredGiven = true;
                else if (accept("NONCLUSTERED")) cc.clusteredGiven = true;
                cc.columns << col.name;
                st.constraints << cc;
                continue;
            }
            if (accept("CHECK")) {
                cc.kind = QStringLiteral("CHECK");
                if (accept("NOT")) {
                    expect("FOR");
                    expect("REPLICATION");
                    cc.notForReplication = true;
                }
                const int from = pos_;
                expression();
                cc.text = textBetween(from, pos_);
                cc.columns << col.name;
                st.constraints << cc;
                continue;
            }
            if (accept("FOREIGN") || peek().isKeyword("REFERENCES")) {
                accept("KEY");
                expect("REFERENCES");
                cc.kind = QStringLiteral("FOREIGN KEY");
                cc.columns << col.name;
                cc.refTable = multipartName();
                if (accept("(")) {
                    do cc.refColumns << identifier();
                    while (accept(","));
                    expect(")");
                }
                st.constraints << cc;
                continue;
            }
            if (!cc.name.isEmpty()) fail(peek());
            break;
        }
        st.columnDefs << col;
    } while (accept(","));
    expect(")");
}

void Parser::alterTable(Statement& st)
{
    // The forms: ALTER COLUMN (type change, ADD/DROP ROWGUIDCOL), [NO]CHECK
    // CONSTRAINT, DROP CONSTRAINT, ADD DEFAULT … FOR, ADD CHECK. The form goes
    // to `keyword`; anything else is kept as unsupported.
    if (accept("WITH")) {
        if (!accept("NOCHECK")) expect("CHECK");
    }
    if (peek().isKeyword("ALTER")) {
        next();
        if (version_ == Version::V65) fail(peek());  // 6.50 has no ALTER COLUMN
        expect("COLUMN");
        st.value = identifier();
        if (peek().isKeyword("ADD") || peek().isKeyword("DROP")) {
            st.keyword = next().value + QLatin1String(" ROWGUIDCOL");
            expect("ROWGUIDCOL");
            return;
        }
        st.keyword = QStringLiteral("ALTER COLUMN");
        ColumnDef col;
        col.line = peek().line;
        col.name = st.value;
        col.typeName = multipartName();
        if (accept("(")) {
            do {
                const Token& n = next();
                if (n.kind != Tok::Number) fail(n);
                col.typeArgs << n.value.toLongLong();
            } while (accept(","));
            expect(")");
        }
        if (accept("NOT")) {
            expect("NULL");
            col.nullable = false;
            col.nullSpecified = true;
        } else if (accept("NULL")) {
            col.nullSpecified = true;
        }
        st.columnDefs << col;
        return;
    }
    if (peek().isKeyword("NOCHECK") || peek().isKeyword("CHECK")) {
        st.keyword = next().value + QLatin1String(" CONSTRAINT");
        expect("CONSTRAINT");
        if (accept("ALL")) st.flag = true;
        else {
            do st.words << identifier();
            while (accept(","));
        }
        return;
    }
    if (accept("DROP")) {
        expect("CONSTRAINT");
        st.keyword = QStringLiteral("DROP CONSTRAINT");
        do st.words << identifier();
        while (accept(","));
        return;
    }
    const int from = pos_;
    if (accept("ADD")) {
        ConstraintDef con;
        con.line = peek().line;
        if (accept("CONSTRAINT")) con.name = identifier();
        if (accept("DEFAULT")) {
            const int e = pos_;
            expression();
            con.text = textBetween(e, pos_);
            expect("FOR");
            con.columns << identifier();
            con.kind = QStringLiteral("DEFAULT");
        } else if (accept("CHECK")) {
            con.kind = QStringLiteral("CHECK");
            if (accept("NOT")) {
                expect("FOR");
                expect("REPLICATION");
                con.notForReplication = true;
            }
            const int e = pos_;
            expression();
            con.text = textBetween(e, pos_);
        }
        if (!con.kind.isEmpty()) {
            st.keyword = QStringLiteral("ADD CONSTRAINT");
            st.constraints << con;
            return;
        }
    }
    pos_ = from;
    st.keyword = QStringLiteral("OTHER");
    skipStatement();
}

void Parser::createIndex(Statement& st)
{
    if (accept("UNIQUE")) st.flag = true;
    if (accept("CLUSTERED")) st.flag2 = true;
    else accept("NONCLUSTERED");
    expect("INDEX");
    st.name = QStringList{identifier()};
    expect("ON");
    st.target = multipartName();
    expect("(");
    do {
        st.words << identifier();
        if (!accept("ASC")) accept("DESC");
    } while (accept(","));
    expect(")");
    if (accept("WITH")) {
        do {
            const Token& t = next();
            if (t.kind != Tok::Ident && t.kind != Tok::Keyword) fail(t);
            if (accept("=")) next();
        } while (accept(","));
    }
    if (accept("ON")) identifier();
}

void Parser::exec(Statement& st)
{
    st.name = multipartName();
    if (atStatementStart()) return;
    do {
        ExecArg arg;
        if (peek().kind == Tok::Variable && peek(1).isSymbol("=")) {
            arg.name = next().value;
            next();
        }
        const Token& v = peek();
        if (v.kind == Tok::Ident && !v.delimited && !peek(1).isSymbol(".") && !peek(1).isSymbol("(")) {
            // A bare word stands for the string it spells (true, false, names).
            next();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Literal;
            e->value = v.value;
            arg.value = e;
        } else {
            arg.value = expression();
        }
        if (accept("OUTPUT") || accept("OUT")) {}
        st.args << arg;
    } while (accept(","));
}

void Parser::permission(Statement& st)
{
    // GRANT action[, …] ON object [(columns)] TO user[, …]  (and REVOKE … FROM)
    do {
        const Token& t = next();
        if (t.kind != Tok::Keyword && t.kind != Tok::Ident) fail(t);
        QString word = t.value.toUpper();
        if (word == QLatin1String("EXEC")) word = QStringLiteral("EXECUTE");
        if (word == QLatin1String("ALL")) accept("PRIVILEGES");
        st.words << word;
        if (accept("(")) {
            do st.columns << identifier();
            while (accept(","));
            expect(")");
        }
    } while (accept(","));
    expect("ON");
    st.name = multipartName();
    if (accept("(")) {
        do st.columns << identifier();
        while (accept(","));
        expect(")");
    }
    if (!accept("TO")) expect("FROM");
    do {
        if (accept("PUBLIC")) st.names << QStringList{QStringLiteral("public")};
        else st.names << QStringList{identifier()};
    } while (accept(","));
    if (accept("WITH")) {
        expect("GRANT");
        expect("OPTION");
        st.flag = true;
    }
    if (accept("CASCADE")) st.flag2 = true;
}

}  // namespace sqlsrv
