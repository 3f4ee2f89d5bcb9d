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

// The text of RAISERROR's message with its arguments put in, as the server
// formats it: %d %i %u %o %x %X %s with flags, width and precision (an
// argument that is missing reads "(null)"), %% a percent sign.
QString raiseText(const QString& format, const QList<QVariant>& args)
{
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        QString flags;
        while (j < format.size() && QStringLiteral("-+ 0#").contains(format.at(j))) flags += format.at(j++);
        int width = 0;
        while (j < format.size() && format.at(j).isDigit()) width = width * 10 + format.at(j++).digitValue();
        int precision = -1;
        if (j < format.size() && format.at(j) == QLatin1Char('.')) {
            precision = 0;
            ++j;
            while (j < format.size() && format.at(j).isDigit()) precision = precision * 10 + format.at(j++).digitValue();
        }
        while (j < format.size() && (format.at(j) == QLatin1Char('h') || format.at(j) == QLatin1Char('l'))) ++j;
        if (j >= format.size() || !QStringLiteral("diuoxXs").contains(format.at(j))) {
            // Not a directive: the text stands as written.
            out += c;
            continue;
        }
        const QChar type = format.at(j);
        const QVariant arg = args.value(next++);
        QString piece;
        if (!arg.isValid()) {
            piece = QStringLiteral("(null)");
        } else if (type == QLatin1Char('s')) {
            piece = arg.toString();
            if (precision >= 0) piece = piece.left(precision);
        } else {
            const qlonglong v = arg.toLongLong();
            if (type == QLatin1Char('d') || type == QLatin1Char('i')) {
                piece = QString::number(v);
                if (v >= 0 && flags.contains(QLatin1Char('+'))) piece.prepend(QLatin1Char('+'));
                else if (v >= 0 && flags.contains(QLatin1Char(' '))) piece.prepend(QLatin1Char(' '));
            } else {
                const quint32 u = quint32(v);
                const int base = type == QLatin1Char('u') ? 10 : type == QLatin1Char('o') ? 8 : 16;
                piece = QString::number(u, base);
                if (type == QLatin1Char('X')) piece = piece.toUpper();
                if (flags.contains(QLatin1Char('#')) && base != 10 && u != 0)
                    piece.prepend(base == 8 ? QStringLiteral("0") : type == QLatin1Char('X') ? QStringLiteral("0X") : QStringLiteral("0x"));
            }
        }
        if (piece.size() < width) {
            if (flags.contains(QLatin1Char('-'))) piece = piece.leftJustified(width, QLatin1Char(' '));
            else if (flags.contains(QLatin1Char('0')) && type != QLatin1Char('s')) {
                const bool sign = piece.startsWith(QLatin1Char('-')) || piece.startsWith(QLatin1Char('+'));
                piece.insert(sign ? 1 : 0, QString(width - piece.size(), QLatin1Char('0')));
            } else {
                piece = piece.rightJustified(width, QLatin1Char(' '));
            }
        }
        out += piece;
        i = j;
    }
    return out;
}

// A literal whole number, or -1.
long long literalNumber(const ExprPtr& e)
{
    return e && e->kind == Expr::Literal && e->value.typeId() == QMetaType::LongLong ? e->value.toLongLong() : -1;
}

// The value of a constant argument (a text, a whole number, a negated one), or an invalid QVariant.
QVariant constantArgument(const ExprPtr& e)
{
    if (e->kind == Expr::Unary && e->op == QLatin1String("-") && literalNumber(e->args.value(0)) >= 0)
        return -e->args[0]->value.toLongLong();
    if (e->kind == Expr::Literal && (e->value.typeId() == QMetaType::QString || e->value.typeId() == QMetaType::LongLong))
        return e->value;
    return QVariant();
}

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

// A bare word that goes on a join (6.50 does not reserve INNER, LEFT ...):
// never a table's alias.
bool Parser::joinWord(const Token& t)
{
    if (t.kind != Tok::Ident || t.delimited) return false;
    for (const char* w : {"INNER", "LEFT", "RIGHT", "FULL", "CROSS", "JOIN", "OUTER"})
        if (t.value.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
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
    // Up to the next statement at the same level: UPDATE keeps its SET,
    // INSERT its SELECT or EXEC, a UNION its next SELECT, a CASE its END.
    const bool update = peek().isKeyword("UPDATE");
    const bool insert = peek().isKeyword("INSERT");
    bool ownSet = false, ownSource = false;
    int depth = 0, cases = 0;
    next();
    while (peek().kind != Tok::End) {
        const Token& t = peek();
        if (t.isSymbol("(")) ++depth;
        if (t.isSymbol(")")) --depth;
        if (t.isKeyword("CASE")) ++cases;
        if (t.isKeyword("END") && cases > 0) {
            --cases;
            next();
            continue;
        }
        if (depth <= 0 && cases == 0) {
            if (t.isSymbol(";") || t.isKeyword("END") || t.isKeyword("ELSE")) break;
            if (atStatementStart()) {
                const Token& before = tokens_[pos_ - 1];
                const bool unionPart = t.isKeyword("SELECT") && (before.isKeyword("UNION") || before.isKeyword("ALL"));
                if (update && !ownSet && t.isKeyword("SET")) ownSet = true;
                else if (insert && !ownSource && (t.isKeyword("SELECT") || t.isKeyword("EXEC") || t.isKeyword("EXECUTE")))
                    ownSource = true;
                else if (!unionPart && !(t.isKeyword("SELECT") && depth < 0))
                    break;
            }
        }
        next();
    }
}

void Parser::nested()
{
    // One statement inside IF, ELSE, WHILE or BEGIN … END.
    while (accept(";")) {}
    if (peek().kind == Tok::End) fail(peek());
    statement(false);
}

bool Parser::controlFlow(Statement& st)
{
    const Token& t = peek();
    const auto unsupported = [&](const char* what) {
        st.kind = Statement::Unsupported;
        st.keyword = QLatin1String(what);
        return true;
    };
    // An optional name of a transaction or savepoint.
    const auto optionalName = [&] {
        if ((peek().kind == Tok::Ident && !peek(1).isSymbol(":")) || peek().kind == Tok::Variable) next();
    };
    const auto atEndOfStatement = [&] {
        return atStatementStart() || peek().isKeyword("END") || peek().isKeyword("ELSE") || peek().isSymbol(";") ||
               (peek().kind == Tok::Ident && peek(1).isSymbol(":"));
    };
    if (t.isKeyword("IF")) {
        DepthGuard guard(depth_);
        next();
        const ExprPtr condition = expression();
        // IF [NOT] EXISTS (SELECT ...) RAISERROR ('text', severity, state),
        // with no ELSE: a script's guard, which runs.
        const bool negated = condition->kind == Expr::Unary && condition->op == QLatin1String("NOT");
        const ExprPtr exists = negated ? condition->args.value(0) : condition;
        if (exists && exists->kind == Expr::Exists && peek().isKeyword("RAISERROR") && peek(1).isSymbol("(") &&
            peek(2).kind == Tok::String) {
            next();
            next();
            const QString text = next().value;
            expect(",");
            const long long severity = literalNumber(expression());
            expect(",");
            expression();
            expect(")");
            if (!peek().isKeyword("ELSE")) {
                st.kind = Statement::RaiseIf;
                st.select = *exists->query;
                st.flag = negated;
                st.value = raiseText(text, {});
                // A severity that is no constant is taken as an error's.
                st.number = severity < 0 ? 16 : int(severity);
                return true;
            }
            if (accept("ELSE")) nested();
            return unsupported("IF");
        }
        nested();
        if (accept("ELSE")) nested();
        return unsupported("IF");
    }
    if (t.isKeyword("WHILE")) {
        DepthGuard guard(depth_);
        next();
        expression();
        nested();
        return unsupported("WHILE");
    }
    if (t.isKeyword("BEGIN")) {
        next();
        if (accept("TRAN") || accept("TRANSACTION")) {
            optionalName();
            return unsupported("transactions");
        }
        if (accept("DISTRIBUTED")) {
            if (!accept("TRAN")) expect("TRANSACTION");
            optionalName();
            return unsupported("transactions");
        }
        DepthGuard guard(depth_);
        // A block holds at least one statement.
        if (peek().isKeyword("END")) fail(peek());
        while (!accept("END")) {
            if (accept(";")) continue;
            nested();
        }
        return unsupported("BEGIN … END");
    }
    if (t.isKeyword("COMMIT") || t.isKeyword("ROLLBACK")) {
        next();
        if (!accept("TRAN") && !accept("TRANSACTION")) accept("WORK");
        optionalName();
        return unsupported("transactions");
    }
    if (t.isKeyword("SAVE")) {
        next();
        if (!accept("TRAN")) expect("TRANSACTION");
        if (peek().kind == Tok::Variable) next();
        else identifier();
        return unsupported("transactions");
    }
    if (t.isKeyword("DECLARE")) {
        next();
        if (peek().kind == Tok::Ident) {
            // DECLARE name [INSENSITIVE] [SCROLL] CURSOR [options] FOR SELECT … [FOR READ ONLY | UPDATE [OF …]]
            identifier();
            while (peek().is(Tok::Ident, "INSENSITIVE") || peek().is(Tok::Ident, "SCROLL")) next();
            expect("CURSOR");
            while (!peek().isKeyword("FOR")) {
                if (peek().kind != Tok::Ident && peek().kind != Tok::Keyword) fail(peek());
                next();
            }
            next();
            SelectStmt cursor;
            select(cursor);
            if (accept("FOR")) {
                if (accept("READ")) expect("ONLY");
                else {
                    expect("UPDATE");
                    if (accept("OF")) {
                        do identifier();
                        while (accept(","));
                    }
                }
            }
            return unsupported("cursors");
        }
        do {
            if (peek().kind != Tok::Variable) fail(peek());
            next();
            accept("AS");
            if (!accept("CURSOR")) {
                typeName();
                typeArguments();
            }
        } while (accept(","));
        return unsupported("DECLARE");
    }
    if (t.isKeyword("RETURN")) {
        next();
        if (!atEndOfStatement()) expression();
        return unsupported("RETURN");
    }
    if (t.isKeyword("BREAK") || t.isKeyword("CONTINUE")) {
        next();
        return unsupported(t.isKeyword("BREAK") ? "BREAK" : "CONTINUE");
    }
    if (t.isKeyword("GOTO")) {
        next();
        identifier();
        return unsupported("GOTO");
    }
    if (t.isKeyword("WAITFOR")) {
        next();
        if (!accept("DELAY")) expect("TIME");
        expression();
        return unsupported("WAITFOR");
    }
    if (t.isKeyword("RAISERROR")) {
        next();
        if (accept("(")) {
            QList<ExprPtr> args;
            do args << expression();
            while (accept(","));
            expect(")");
            if (accept("WITH")) {
                do {
                    if (!accept("LOG") && !accept("NOWAIT")) expect("SETERROR");
                } while (accept(","));
            }
            // A message of severity 0 to 10, given as text with constant
            // arguments, is only a message: the batch goes on. An error
            // (severity 11 and above) and a message number are not run.
            const long long severity = args.size() >= 3 ? literalNumber(args[1]) : -1;
            bool constant = args[0]->kind == Expr::Literal && args[0]->value.typeId() == QMetaType::QString &&
                            severity >= 0 && severity <= 10 && literalNumber(args[2]) >= 0;
            QList<QVariant> values;
            for (int i = 3; constant && i < args.size(); ++i) {
                values << constantArgument(args[i]);
                constant = values.last().isValid();
            }
            if (!constant) return unsupported("RAISERROR");
            st.kind = Statement::Raise;
            st.number = int(severity);
            st.value = raiseText(args[0]->value.toString(), values);
            return true;
        } else {
            // 6.50's form: RAISERROR number 'text'
            expression();
            if (!atEndOfStatement()) expression();
        }
        if (accept("WITH")) {
            do {
                if (!accept("LOG") && !accept("NOWAIT")) expect("SETERROR");
            } while (accept(","));
        }
        return unsupported("RAISERROR");
    }
    return false;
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
    if (t.kind == Tok::Ident && !t.delimited && peek(1).isSymbol(":")) {
        // A label (the target of GOTO).
        next();
        next();
        st.kind = Statement::Unsupported;
        st.keyword = QStringLiteral("labels");
        return st;
    }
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
        if (st.select.assigns || st.select.into) {
            st.kind = Statement::Unsupported;
            st.keyword = st.select.assigns ? QStringLiteral("variables") : QStringLiteral("SELECT INTO");
        }
        return st;
    }
    if (accept("SET")) {
        if (peek().kind == Tok::Variable) {
            // SET @v = expression, SET @c = CURSOR … FOR SELECT …
            next();
            expect("=");
            st.kind = Statement::Unsupported;
            st.keyword = QStringLiteral("variables");
            if (accept("CURSOR")) {
                while (!peek().isKeyword("FOR")) {
                    if (peek().kind == Tok::End) fail(peek());
                    next();
                }
                next();
                SelectStmt cursor;
                select(cursor);
                if (accept("FOR")) {
                    if (accept("READ")) expect("ONLY");
                    else if (accept("UPDATE") && accept("OF")) {
                        do identifier();
                        while (accept(","));
                    }
                }
            } else {
                expression();
            }
            return st;
        }
        const Token& opt = peek();
        if (opt.kind != Tok::Ident && opt.kind != Tok::Keyword) fail(opt);
        next();
        st.keyword = opt.value.toUpper();
        if (st.keyword == QLatin1String("DATEFORMAT") && peek().kind == Tok::Ident) {
            // SET DATEFORMAT mdy: the order in which date strings are read.
            st.kind = Statement::SetOption;
            st.value = next().value;
            return st;
        }
        if (st.keyword == QLatin1String("IDENTITY_INSERT") && peek().kind == Tok::Ident) {
            // SET IDENTITY_INSERT table ON|OFF
            st.name = multipartName();
            if (accept("ON")) st.flag = true;
            else expect("OFF");
            st.kind = Statement::SetOption;
            return st;
        }
        if (accept("ON")) st.flag = true;
        else if (accept("OFF")) st.flag = false;
        else {
            st.kind = Statement::Unsupported;
            st.keyword.clear();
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
        // Neither version has user-defined functions: FUNCTION is no word of CREATE.
        if (peek().is(Tok::Ident, "FUNCTION") && !peek().delimited) fail(peek());
        st.kind = Statement::Unsupported;
        --pos_;
        skipStatement();
        return st;
    }
    if (peek().isKeyword("ALTER") && (peek(1).isKeyword("PROC") || peek(1).isKeyword("PROCEDURE") || peek(1).isKeyword("VIEW") ||
                                      peek(1).isKeyword("TRIGGER"))) {
        // 7.00 replaces a procedure's, view's or trigger's text in place;
        // 6.50 knows ALTER TABLE and ALTER DATABASE only.
        if (version_ == Version::V65) fail(peek(1));
        const Token alter = next();
        QString kind = next().value;
        if (kind == QLatin1String("PROC")) kind = QStringLiteral("PROCEDURE");
        if (!first)
            throw SqlError(111, QStringLiteral("42000"),
                           QStringLiteral("'ALTER %1' must be the first statement in a query batch.").arg(kind));
        st.kind = Statement::CreateStored;
        st.keyword = kind;
        st.alter = true;
        createStored(st);
        // The server keeps the text as the CREATE it stands for.
        st.text = batch_.left(alter.begin) + QLatin1String("CREATE") + batch_.mid(alter.end);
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
    if (peek().isKeyword("CHECKPOINT")) {
        next();
        st.kind = Statement::Maintenance;
        st.keyword = QStringLiteral("CHECKPOINT");
        return st;
    }
    if (peek().isKeyword("UPDATE") && peek(1).isKeyword("STATISTICS")) {
        // UPDATE STATISTICS table [index | (statistics, …)] [WITH options]
        next();
        next();
        st.kind = Statement::Maintenance;
        st.keyword = QStringLiteral("UPDATE STATISTICS");
        st.name = multipartName();
        if (peek().isSymbol("(")) {
            next();
            do identifier();
            while (accept(","));
            expect(")");
        } else if (peek().kind == Tok::Ident) {
            identifier();
        }
        if (accept("WITH")) {
            do {
                const Token& o = next();
                if (o.kind != Tok::Ident && o.kind != Tok::Keyword) fail(o);
                // SAMPLE n PERCENT | ROWS
                if (peek().kind == Tok::Number) {
                    next();
                    if (!accept("PERCENT")) expect("ROWS");
                }
            } while (accept(","));
        }
        return st;
    }
    if (peek().isKeyword("PRINT")) {
        // PRINT expression: its value comes back as a message.
        next();
        st.kind = Statement::Print;
        SelectItem item;
        item.expr = expression();
        st.select.items << item;
        return st;
    }
    if (controlFlow(st)) return st;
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
        accept("PERCENT");
        if (peek().isKeyword("WITH") && peek(1).is(Tok::Ident, "TIES")) {
            next();
            next();
        }
    }
    do {
        SelectItem item;
        // @variable = expression: the SELECT assigns and returns no rows.
        if (peek().kind == Tok::Variable && peek(1).isSymbol("=")) {
            item.alias = next().value;
            next();
            item.expr = expression();
            out.assigns = true;
            out.items << item;
            continue;
        }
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
    if (accept("INTO")) {
        multipartName();
        out.into = true;
    }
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
        // The summary rows of 6.50 and 7.00: WITH ROLLUP or WITH CUBE.
        if (peek().isKeyword("WITH") && (peek(1).is(Tok::Ident, "ROLLUP") || peek(1).is(Tok::Ident, "CUBE"))) {
            next();
            out.summary = next().value.toUpper();
        }
    }
    if (accept("HAVING")) out.having = expression();
    while (accept("UNION")) {
        accept("ALL");
        auto part = std::make_shared<SelectStmt>();
        if (accept("(")) {
            select(*part);
            expect(")");
        } else {
            select(*part);
        }
        out.unions << part;
    }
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
    // The summary rows of the era's reports: COMPUTE aggregate[, …] [BY expression[, …]], repeated.
    while (accept("COMPUTE")) {
        do out.compute << expression();
        while (accept(","));
        if (accept("BY")) {
            do out.compute << expression();
            while (accept(","));
        }
    }
    // Query hints: OPTION (…)
    if (peek().isKeyword("OPTION") && peek(1).isSymbol("(")) {
        next();
        skipParenthesised();
    }
}

SelectPtr Parser::subquery()
{
    auto q = std::make_shared<SelectStmt>();
    expect("(");
    select(*q);
    expect(")");
    return q;
}

void Parser::skipParenthesised()
{
    expect("(");
    int depth = 1;
    while (depth > 0) {
        if (peek().kind == Tok::End) fail(peek());
        if (peek().isSymbol("(")) ++depth;
        if (peek().isSymbol(")")) --depth;
        next();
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
        else if (accept("CROSS")) type = QStringLiteral("CROSS");
        else if (peek().isKeyword("JOIN")) type = QStringLiteral("INNER");
        else break;
        if (type != QLatin1String("INNER") && type != QLatin1String("CROSS")) accept("OUTER");
        expect("JOIN");
        auto j = std::make_shared<TableSource>();
        j->join = true;
        j->joinType = type;
        j->line = line;
        j->left = left;
        if (type == QLatin1String("CROSS")) {
            j->right = tablePrimary();
        } else {
            j->right = tableSource();
            expect("ON");
            j->on = expression();
        }
        left = j;
    }
    return left;
}

SourcePtr Parser::tablePrimary()
{
    if (peek().isSymbol("(") && peek(1).isKeyword("SELECT")) {
        // A derived table needs its alias.
        auto t = std::make_shared<TableSource>();
        t->line = peek().line;
        t->derived = subquery();
        accept("AS");
        t->alias = identifier();
        return t;
    }
    if (accept("(")) {
        SourcePtr inner = tableSource();
        expect(")");
        return inner;
    }
    auto t = std::make_shared<TableSource>();
    t->line = peek().line;
    t->name = multipartName();
    if (accept("AS")) t->alias = identifier();
    else if (peek().kind == Tok::Ident && !joinWord(peek())) t->alias = identifier();
    // Table hints: (NOLOCK), WITH (INDEX(…), …), and 6.50's bare HOLDLOCK.
    // Only the hints that keep what was read until the transaction ends are
    // remembered (the session holds the table's database for them).
    const auto locking = [](const Token& h) {
        for (const char* w : {"HOLDLOCK", "UPDLOCK", "XLOCK", "TABLOCKX", "SERIALIZABLE", "REPEATABLEREAD"})
            if ((h.kind == Tok::Keyword || (h.kind == Tok::Ident && !h.delimited)) &&
                h.value.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (peek().isKeyword("HOLDLOCK")) {
        next();
        t->holdsLock = true;
    }
    if (peek().isKeyword("WITH") && peek(1).isSymbol("(")) next();
    if (peek().isSymbol("(") && (peek(1).kind == Tok::Ident || peek(1).isKeyword("HOLDLOCK") || peek(1).isKeyword("INDEX"))) {
        const int from = pos_;
        skipParenthesised();
        for (int i = from; i < pos_; ++i)
            if (locking(tokens_[i])) t->holdsLock = true;
    }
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
                if (peek().isKeyword("ANY") || peek().isKeyword("ALL") || peek().isKeyword("SOME")) {
                    next();
                    e->kind = Expr::Quantified;
                    e->args = {left};
                    e->query = subquery();
                    return finish(e, from);
                }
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
        if (peek(1).isKeyword("SELECT")) {
            e->kind = Expr::InSelect;
            e->query = subquery();
            return finish(e, from);
        }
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
        if (accept("ESCAPE")) e->args << bitOr();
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
            if (peek(1).isKeyword("SELECT")) {
                e->kind = Expr::Subquery;
                e->query = subquery();
                return finish(e, from);
            }
            next();
            ExprPtr inner = expression();
            expect(")");
            return inner;
        }
        fail(t);
    case Tok::Keyword:
        if (t.isKeyword("EXISTS")) {
            next();
            e->kind = Expr::Exists;
            e->query = subquery();
            return finish(e, from);
        }
        if (t.isKeyword("CASE")) {
            DepthGuard guard(depth_);
            next();
            e->kind = Expr::Case;
            e->args << (peek().isKeyword("WHEN") ? ExprPtr() : expression());
            if (!peek().isKeyword("WHEN")) fail(peek());
            while (accept("WHEN")) {
                e->args << expression();
                expect("THEN");
                e->args << expression();
            }
            e->args << (accept("ELSE") ? expression() : ExprPtr());
            expect("END");
            return finish(e, from);
        }
        if (t.isKeyword("CURRENT_TIMESTAMP")) {
            next();
            e->kind = Expr::Call;
            e->op = t.value;
            return finish(e, from);
        }
        if ((t.isKeyword("LEFT") || t.isKeyword("RIGHT")) && peek(1).isSymbol("(")) break;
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
            // COUNT(DISTINCT x), CAST(x AS type)
            if (!accept("DISTINCT")) accept("ALL");
            do {
                e->args << expression();
                if (e->op == QLatin1String("CAST") && accept("AS")) {
                    auto type = std::make_shared<Expr>();
                    type->kind = Expr::Literal;
                    const int typeFrom = pos_;
                    typeName();
                    typeArguments();
                    type->value = textBetween(typeFrom, pos_);
                    e->args << type;
                    break;
                }
            } while (accept(","));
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
        if (depth == 0 && t.isKeyword("AS")) {
            // 7.00 takes a parameter's type after AS too: @p AS int.
            if (st.keyword != QLatin1String("PROCEDURE") || tokens_[pos_ - 1].kind != Tok::Variable) break;
            if (version_ == Version::V65) fail(t);
            next();
            continue;
        }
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
    createBody(st, pos_);
}

void Parser::createBody(Statement& st, int bodyFrom)
{
    // A body holds at least one statement (else: incorrect syntax near AS).
    if (peek().kind == Tok::End) fail(peek());
    if (st.keyword == QLatin1String("VIEW")) {
        select(st.select);
        if (peek().isKeyword("WITH") && peek(1).isKeyword("CHECK")) {
            next();
            next();
            expect("OPTION");
        }
    } else if (st.keyword == QLatin1String("RULE") || st.keyword == QLatin1String("DEFAULT")) {
        expression();
    } else {
        // A procedure or trigger body is read statement by statement with the
        // grammar of a batch, so a body that is no T-SQL fails as the server
        // fails it; statements the grammar does not know are only lexed, and
        // nothing of the body runs here. Names are not resolved: the server
        // resolves them when the procedure runs.
        while (peek().kind != Tok::End) {
            if (accept(";")) continue;
            statement(false);
        }
    }
    // What follows a view's, rule's or default's text is only lexed.
    // Another CREATE of a stored text in it is a second one in the batch.
    static const char* const firstOnly[] = {"PROC", "PROCEDURE", "VIEW", "TRIGGER", "RULE", "DEFAULT"};
    while (peek().kind != Tok::End) {
        if (peek().isKeyword("CREATE"))
            for (const char* k : firstOnly)
                if (peek(1).isKeyword(k)) {
                    const QString kind = QLatin1String(k) == QLatin1String("PROC") ? QStringLiteral("PROCEDURE") : QLatin1String(k);
                    throw SqlError(111, QStringLiteral("42000"),
                                   QStringLiteral("'CREATE %1' must be the first statement in a query batch.").arg(kind));
                }
        next();
    }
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
        if (tableConstraint(con)) {
            st.constraints << con;
            continue;
        }
        if (!con.name.isEmpty()) fail(peek());
        ColumnDef col;
        col.line = peek().line;
        col.name = identifier();
        if (peek().isKeyword("AS")) {
            // A computed column (7.00): name AS expression, without options.
            if (version_ == Version::V65) fail(peek());
            next();
            const int from = pos_;
            col.computed = expression();
            col.computedText = textBetween(from, pos_);
            st.columnDefs << col;
            continue;
        }
        col.typeName = typeName();
        col.typeArgs = typeArguments();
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
                indexOptions();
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
                if (peek().isKeyword("NOT") && peek(1).isKeyword("FOR")) {
                    next();
                    next();
                    expect("REPLICATION");
                    cc.notForReplication = true;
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
    // Storage placement (7.00 filegroups, 6.50 segments) means nothing here.
    if (accept("ON")) storagePlace();
    if (version_ == Version::V70 && accept("TEXTIMAGE_ON")) storagePlace();
}

bool Parser::tableConstraint(ConstraintDef& con)
{
    if (!(peek().isKeyword("PRIMARY") || peek().isKeyword("UNIQUE") || peek().isKeyword("FOREIGN") || peek().isKeyword("CHECK")))
        return false;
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
        return true;
    }
    if (accept("CLUSTERED")) con.clustered = con.clusteredGiven = true;
    else if (accept("NONCLUSTERED")) con.clusteredGiven = true;
    expect("(");
    do {
        con.columns << identifier();
        if (con.kind != QLatin1String("FOREIGN KEY") && !accept("ASC")) accept("DESC");
    } while (accept(","));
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
    } else {
        indexOptions();
    }
    return true;
}

void Parser::indexOptions()
{
    // WITH FILLFACTOR = n, then ON filegroup (both ignored by the catalog).
    if (peek().isKeyword("WITH") && peek(1).isKeyword("FILLFACTOR")) {
        next();
        next();
        expect("=");
        const Token& n = next();
        if (n.kind != Tok::Number) fail(n);
    }
    if (accept("ON")) storagePlace();
}

void Parser::storagePlace()
{
    // ON [PRIMARY] / ON fg / ON DEFAULT (7.00); ON segment (6.50, where
    // [PRIMARY] does not even lex).
    if (accept("DEFAULT")) return;
    identifier();
}

QStringList Parser::typeName()
{
    // The synonyms of the base types map to them as the server maps them.
    const Token& t = peek();
    if (t.isKeyword("DOUBLE")) {
        next();
        expect("PRECISION");
        return {QStringLiteral("float")};
    }
    if (t.isKeyword("NATIONAL")) {
        next();
        const Token& w = peek();
        if (w.kind != Tok::Ident || w.delimited) fail(w);
        const QString word = w.value.toLower();
        next();
        if (word == QLatin1String("text")) return {QStringLiteral("ntext")};
        if (word != QLatin1String("char") && word != QLatin1String("character")) fail(w);
        return {accept("VARYING") ? QStringLiteral("nvarchar") : QStringLiteral("nchar")};
    }
    QStringList name = multipartName();
    if (name.size() == 1 && !t.delimited) {
        const QString word = name[0].toLower();
        if (peek().isKeyword("VARYING") &&
            (word == QLatin1String("char") || word == QLatin1String("character") || word == QLatin1String("binary"))) {
            next();
            return {word == QLatin1String("binary") ? QStringLiteral("varbinary") : QStringLiteral("varchar")};
        }
        const QString base = canonicalType(word);
        if (!base.isEmpty()) return {base};
    }
    return name;
}

QString Parser::canonicalType(const QString& word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("character")) return QStringLiteral("char");
    if (w == QLatin1String("dec")) return QStringLiteral("decimal");
    if (w == QLatin1String("integer")) return QStringLiteral("int");
    if (w == QLatin1String("double precision")) return QStringLiteral("float");
    return QString();
}

QList<long long> Parser::typeArguments()
{
    QList<long long> args;
    if (accept("(")) {
        do {
            const Token& n = next();
            if (n.kind != Tok::Number) fail(n);
            args << n.value.toLongLong();
        } while (accept(","));
        expect(")");
    }
    return args;
}

void Parser::alterTable(Statement& st)
{
    // The forms: ALTER COLUMN (type change, ADD/DROP ROWGUIDCOL), [NO]CHECK
    // CONSTRAINT, DROP CONSTRAINT, DROP COLUMN (7.00), ADD DEFAULT … FOR, ADD
    // CHECK [FOR column]. The form goes
    // to `keyword`; anything else is kept as unsupported.
    if (accept("WITH")) {
        if (!accept("NOCHECK")) expect("CHECK");
    }
    if (peek().isKeyword("ALTER")) {
        next();
        if (version_ == Version::V65) {
            // 6.50 has no ALTER COLUMN; it refuses the word as a keyword
            // there, though a column may be named column.
            const Token& t = peek();
            if (t.kind == Tok::Ident && !t.delimited && t.value.compare(QLatin1String("COLUMN"), Qt::CaseInsensitive) == 0)
                throw SqlError::keyword(false, t.line, QStringLiteral("COLUMN"));
            fail(t);
        }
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
        col.typeName = typeName();
        col.typeArgs = typeArguments();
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
        if (peek().isKeyword("COLUMN")) {
            if (version_ == Version::V65) fail(peek());  // 6.50 drops no column
            next();
            st.keyword = QStringLiteral("DROP COLUMN");
            do st.words << identifier();
            while (accept(","));
            return;
        }
        expect("CONSTRAINT");
        st.keyword = QStringLiteral("DROP CONSTRAINT");
        do st.words << identifier();
        while (accept(","));
        return;
    }
    const int from = pos_;
    if (accept("ADD")) {
        bool all = true;
        do {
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
            } else if (!tableConstraint(con)) {
                all = false;
                break;
            } else if (con.kind == QLatin1String("CHECK") && accept("FOR")) {
                // A column's own check, as a table's column constraint keeps
                // it: ADD CONSTRAINT n CHECK (...) FOR column.
                con.columns << identifier();
            }
            st.constraints << con;
        } while (accept(","));
        if (all) {
            st.keyword = QStringLiteral("ADD CONSTRAINT");
            return;
        }
        st.constraints.clear();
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
    if (peek().isSymbol("(")) {
        // EXEC ('text' + @v …): dynamic SQL.
        next();
        expression();
        expect(")");
        st.kind = Statement::Unsupported;
        st.keyword = QStringLiteral("dynamic SQL");
        return;
    }
    if (peek().kind == Tok::Variable && peek(1).isSymbol("=")) {
        next();
        next();
        st.kind = Statement::Unsupported;
        st.keyword = QStringLiteral("return values");
    }
    if (peek().kind == Tok::Variable) {
        st.name = QStringList{next().value};
        st.kind = Statement::Unsupported;
        st.keyword = QStringLiteral("procedure variables");
    } else {
        st.name = multipartName();
        if (peek().isSymbol(";") && peek(1).kind == Tok::Number) {
            next();
            next();
        }
    }
    if (atStatementStart() || peek().isKeyword("END") || peek().isKeyword("ELSE")) return;
    if (peek().isKeyword("WITH")) {
        next();
        expect("RECOMPILE");
        return;
    }
    do {
        ExecArg arg;
        if (peek().kind == Tok::Variable && peek(1).isSymbol("=")) {
            arg.name = next().value;
            next();
        }
        const Token& v = peek();
        if (v.isKeyword("DEFAULT")) {
            next();
            arg.value = std::make_shared<Expr>();
        } else if (v.kind == Tok::Ident && !peek(1).isSymbol(".") && !peek(1).isSymbol("(")) {
            // A bare or delimited word stands for the string it spells (true,
            // false, names: sp_helptext [Order Details]).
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
    if (peek().isKeyword("WITH")) {
        next();
        expect("RECOMPILE");
    }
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
