#include "TSQLStatement.h"

#include "Build.h"
#include "Utility.h"

#include <com/Error.h>
#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

constexpr int32_t kErrNotIdentifier = -32767;

const char* const kClassNames[] = {"comment", "keyword", "ident",  "literal", "number", "unaryop",
                                   "addop",   "multop",  "relop",  "bitop",   "comma",  "lparen",
                                   "period",  "rparen",  "colon",  "semicolon", "other"};

// The server's reserved words, each framed by points, so that the keyword
// test is one search of the framed, upper-cased token text.
const QString& reservedWords()
{
    // SQL Server 6.5's 169 words, then SQL Server 7's 199.
    static const QString words = k65 ? QStringLiteral(
        ".ADD.ALL.ALTER.AND.ANY.AS.ASC.AVG.BEGIN.BETWEEN.BREAK.BROWSE.BULK.BY.CASE.CHECK.CHECKPOINT.CLOSE."
        "CLUSTERED.COALESCE.COMMIT.COMMITTED.COMPUTE.CONFIRM.CONSTRAINT.CONTINUE.CONTROLROW.CONVERT.COUNT."
        "CREATE.CURRENT.CURRENT_DATE.CURRENT_TIME.CURRENT_TIMESTAMP.CURRENT_USER.CURSOR.DATABASE.DBCC."
        "DEALLOCATE.DECLARE.DEFAULT.DELETE.DESC.DISK.DISTINCT.DOUBLE.DROP.DUMMY.DUMP.ELSE.END.ERRLVL."
        "ERROREXIT.EXCEPT.EXEC.EXECUTE.EXISTS.EXIT.FETCH.FILLFACTOR.FLOPPY.FOR.FOREIGN.FROM.GOTO.GRANT.GROUP."
        "HAVING.HOLDLOCK.IDENTITY.IDENTITY_INSERT.IDENTITYCOL.IF.IN.INDEX.INSENSITIVE.INSERT.INTERSECT.INTO."
        "IS.ISOLATION.KEY.KILL.LEVEL.LIKE.LINENO.LOAD.MAX.MIN.MIRROREXIT.NOCHECK.NONCLUSTERED.NOT.NULL."
        "NULLIF.OF.OFF.OFFSETS.ON.ONCE.ONLY.OPEN.OPTION.OR.ORDER.OVER.PERM.PERMANENT.PIPE.PLAN.PRECISION."
        "PREPARE.PRIMARY.PRINT.PROC.PROCEDURE.PROCESSEXIT.PUBLIC.RAISERROR.READ.RECONFIGURE.REFERENCES."
        "REPEATABLE.REPLICATION.RETURN.REVOKE.ROLLBACK.ROWCOUNT.RULE.SAVE.SCROLL.SELECT.SERIALIZABLE."
        "SESSION_USER.SET.SETUSER.SHUTDOWN.SOME.STATISTICS.SUM.SYSTEM_USER.TABLE.TAPE.TEMP.TEMPORARY."
        "TEXTSIZE.THEN.TO.TRAN.TRANSACTION.TRIGGER.TRUNCATE.TSEQUAL.UNCOMMITTED.UNION.UNIQUE.UPDATE."
        "UPDATETEXT.USE.USER.VALUES.VARYING.VIEW.WAITFOR.WHEN.WHERE.WHILE.WITH.WRITETEXT.")
                                     : QStringLiteral(
        ".ADD.ALL.ALTER.AND.ANY.AS.ASC.AUTHORIZATION.AVG.BACKUP.BEGIN.BETWEEN.BREAK.BROWSE.BULK.BY.CASCADE.CASE."
        "CHECK.CHECKPOINT.CLOSE.CLUSTERED.COALESCE.COLUMN.COMMIT.COMMITTED.COMPUTE.CONFIRM.CONSTRAINT.CONTAINS."
        "CONTAINSTABLE.CONTINUE.CONTROLROW.CONVERT.COUNT.CREATE.CROSS.CURRENT.CURRENT_DATE.CURRENT_TIME."
        "CURRENT_TIMESTAMP.CURRENT_USER.CURSOR.DATABASE.DBCC.DEALLOCATE.DECLARE.DEFAULT.DELETE.DENY.DESC.DISK."
        "DISTINCT.DISTRIBUTED.DOUBLE.DROP.DUMMY.DUMP.ELSE.END.ERRLVL.ERROREXIT.ESCAPE.EXCEPT.EXEC.EXECUTE.EXISTS."
        "EXIT.FETCH.FILE.FILLFACTOR.FLOPPY.FOR.FOREIGN.FREETEXT.FREETEXTTABLE.FROM.FULL.GOTO.GRANT.GROUP.HAVING."
        "HOLDLOCK.IDENTITY.IDENTITY_INSERT.IDENTITYCOL.IF.IN.INDEX.INNER.INSERT.INTERSECT.INTO.IS.ISOLATION.JOIN."
        "KEY.KILL.LEFT.LEVEL.LIKE.LINENO.LOAD.MAX.MIN.MIRROREXIT.NATIONAL.NOCHECK.NONCLUSTERED.NOT.NULL.NULLIF.OF."
        "OFF.OFFSETS.ON.ONCE.ONLY.OPEN.OPENDATASOURCE.OPENQUERY.OPENROWSET.OPTION.OR.ORDER.OUTER.OVER.PERCENT."
        "PERM.PERMANENT.PIPE.PLAN.PRECISION.PREPARE.PRIMARY.PRINT.PRIVILEGES.PROC.PROCEDURE.PROCESSEXIT.PUBLIC."
        "RAISERROR.READ.READTEXT.RECONFIGURE.REFERENCES.REPEATABLE.REPLICATION.RESTORE.RESTRICT.RETURN.REVOKE."
        "RIGHT.ROLLBACK.ROWCOUNT.ROWGUIDCOL.RULE.SAVE.SCHEMA.SELECT.SERIALIZABLE.SESSION_USER.SET.SETUSER."
        "SHUTDOWN.SOME.STATISTICS.SUM.SYSTEM_USER.TABLE.TAPE.TEMP.TEMPORARY.TEXTSIZE.THEN.TO.TOP.TRAN."
        "TRANSACTION.TRIGGER.TRUNCATE.TSEQUAL.UNCOMMITTED.UNION.UNIQUE.UPDATE.UPDATETEXT.USE.USER.VALUES.VARYING."
        "VIEW.WAITFOR.WHEN.WHERE.WHILE.WITH.WORK.WRITETEXT.");
    return words;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isLetter(QChar c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    if (c.unicode() < 0x80) return false;
    return zkwin32::IsLetter(QString(c));
}

bool continuesIdentifier(QChar c)
{
    return isLetter(c) || isDigit(c) || c == u'@' || c == u'$' || c == u'#' || c == u'_';
}

}  // namespace

bool TSQLStatement::Initialize(const QString& text, bool quotedIdentifiers)
{
    return zkhandler::guard(u"TSQLStatement", u"Initialize", [&] {
        m_text = text;
        m_quotedIdentifiers = quotedIdentifiers;
        return tokenize();
    });
}

void TSQLStatement::add(int32_t tokenClass, qsizetype start, qsizetype end, QString value)
{
    Token token;
    token.text = m_text.mid(start, end - start);
    token.value = std::move(value);
    token.offset = int32_t(start + 1);
    token.tokenClass = tokenClass;
    if (tokenClass == tokIdent && reservedWords().contains(u'.' + token.text.toUpper() + u'.')) {
        token.tokenClass = tokKeyword;
        token.value = token.value.toUpper();
    }
    // Room grows by an eighth and a fixed step, so a long procedure text
    // does not reallocate per token.
    if (m_tokens.size() == m_tokens.capacity())
        m_tokens.reserve(m_tokens.capacity() + m_tokens.capacity() / 8 + 32);
    m_lastClass = token.tokenClass;
    m_tokens.push_back(std::move(token));
}

bool TSQLStatement::tokenize()
{
    m_tokens = {};
    m_tokens.reserve(32);
    m_lastClass = 0;
    const QString& s = m_text;
    // Past the end the reader sees NUL; a NUL in the text ends it as well.
    const auto at = [&](qsizetype i) -> QChar { return i < s.size() ? s[i] : QChar(0); };
    // A delimited token (string, quoted or bracketed identifier) from its
    // opening delimiter at `open`: its end after the closing delimiter, or -1
    // when the text ends first. A doubled closing character stands for one.
    const auto delimited = [&](qsizetype open, QChar close, QString& value) -> qsizetype {
        for (qsizetype i = open + 1;; ++i) {
            const QChar c = at(i);
            if (c.isNull()) return -1;
            if (c == close) {
                if (at(i + 1) == close) {
                    value += close;
                    ++i;
                    continue;
                }
                return i + 1;
            }
            value += c;
        }
    };
    qsizetype i = 0;
    for (;;) {
        const QChar c = at(i);
        if (c.isNull()) return true;
        const QChar next = at(i + 1);
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t') {
            ++i;
        } else if (c == u'-' && next == u'-') {
            qsizetype end = i + 2;
            // To the line's end, as the server reads it: CR or LF (the
            // era's LF-only texts end their lines with LF alone).
            while (!at(end).isNull() && at(end) != u'\r' && at(end) != u'\n') ++end;
            add(tokComment, i, end, s.mid(i + 2, end - i - 2));
            i = end;
        } else if (c == u'-' || c == u'+') {
            add(m_lastClass == tokIdent || m_lastClass == tokNumber ? tokAddOp : tokUnaryOp, i, i + 1, QString(c));
            ++i;
        } else if (c == u'~') {
            add(tokUnaryOp, i, i + 1, QString(c));
            ++i;
        } else if (c == u'/' && next == u'*') {
            qsizetype end = i + 2;
            bool closed = false;
            while (!at(end).isNull()) {
                if (at(end) == u'*' && at(end + 1) == u'/') {
                    closed = true;
                    break;
                }
                ++end;
            }
            add(tokComment, i, closed ? end + 2 : end, s.mid(i + 2, end - i - 2));
            // An open comment runs to the end of the text: a successful end.
            if (!closed) return true;
            i = end + 2;
        } else if (c == u'/') {
            add(tokMultOp, i, i + 1, QString(c));
            ++i;
        } else if (c == u'N' && next == u'\'') {
            QString value;
            const qsizetype end = delimited(i + 1, u'\'', value);
            if (end < 0) return false;
            add(tokLiteral, i, end, value);
            i = end;
        } else if (isLetter(c) || c == u'_' || c == u'@' || c == u'#') {
            qsizetype end = i + 1;
            while (continuesIdentifier(at(end))) ++end;
            add(tokIdent, i, end, s.mid(i, end - i));
            i = end;
        } else if (c == u'\'' || c == u'"') {
            QString value;
            const qsizetype end = delimited(i, c, value);
            if (end < 0) return false;
            add(c == u'"' && m_quotedIdentifiers ? tokIdent : tokLiteral, i, end, value);
            i = end;
        } else if (c == u'[') {
            QString value;
            const qsizetype end = delimited(i, u']', value);
            if (end < 0) return false;
            add(tokIdent, i, end, value);
            i = end;
        } else if (isDigit(c)) {
            qsizetype end = i + 1;
            if (c == u'0' && (next == u'x' || next == u'X')) {
                end = i + 2;
                while (isHexDigit(at(end))) ++end;
            } else {
                while (isDigit(at(end))) ++end;
                if (at(end) == u'.') {
                    ++end;
                    while (isDigit(at(end))) ++end;
                }
                // An exponent only where digits follow it ("1e5", "1E-3"):
                // "1else" stays a number and an identifier.
                if (at(end) == u'e' || at(end) == u'E') {
                    qsizetype digits = end + 1;
                    if (at(digits) == u'+' || at(digits) == u'-') ++digits;
                    if (isDigit(at(digits))) {
                        end = digits;
                        while (isDigit(at(end))) ++end;
                    }
                }
            }
            add(tokNumber, i, end, s.mid(i, end - i));
            i = end;
        } else {
            int32_t tokenClass = tokOther;
            qsizetype length = 1;
            switch (c.unicode()) {
            case u':': tokenClass = tokColon; break;
            case u';': tokenClass = tokSemicolon; break;
            case u'.': tokenClass = tokPeriod; break;
            case u',': tokenClass = tokComma; break;
            case u'(': tokenClass = tokLParen; break;
            case u')': tokenClass = tokRParen; break;
            case u'&':
            case u'|':
            case u'^': tokenClass = tokBitOp; break;
            case u'*':
            case u'%': tokenClass = tokMultOp; break;
            case u'=': tokenClass = tokRelOp; break;
            case u'<':
                tokenClass = tokRelOp;
                if (next == u'>' || next == u'=') length = 2;
                break;
            case u'>':
                tokenClass = tokRelOp;
                if (next == u'=') length = 2;
                break;
            case u'!':
                if (next == u'<' || next == u'>' || next == u'=') {
                    tokenClass = tokRelOp;
                    length = 2;
                }
                break;
            default: break;
            }
            add(tokenClass, i, i + length, s.mid(i, length));
            i += length;
        }
    }
}

const TSQLStatement::Token* TSQLStatement::at(int32_t index) const
{
    return index >= 0 && size_t(index) < m_tokens.size() ? &m_tokens[size_t(index)] : nullptr;
}

int32_t TSQLStatement::TokenClass(int32_t index) const
{
    const Token* t = at(index);
    return t ? t->tokenClass : tokNone;
}

QString TSQLStatement::TokenClassName(int32_t index) const
{
    const Token* t = at(index);
    return t ? QString::fromLatin1(kClassNames[t->tokenClass]) : QString();
}

QString TSQLStatement::TokenText(int32_t index) const
{
    const Token* t = at(index);
    return t ? t->text : QString();
}

QString TSQLStatement::TokenValue(int32_t index) const
{
    const Token* t = at(index);
    return t ? t->value : QString();
}

int32_t TSQLStatement::TokenOffset(int32_t index) const
{
    const Token* t = at(index);
    return t ? t->offset : 0;
}

void TSQLStatement::ReplaceIdentifier(int32_t index, const QString& newName)
{
    zkhandler::guard(u"TSQLStatement", u"ReplaceIdentifier", [&] {
        if (index < 0) throw com::vbError(9);
        const Token* token = at(index);
        if (!token || token->tokenClass != tokIdent)
            throw com::Error(kErrNotIdentifier, u"Token is not an identifier."_s);
        const QString newText = Utility::QuoteName(newName);
        Token& t = m_tokens[size_t(index)];
        const qsizetype start = t.offset - 1;
        m_text = m_text.left(start) + newText + m_text.mid(start + t.text.size());
        const int32_t shift = int32_t(newText.size() - t.text.size());
        t.text = newText;
        t.value = newName;
        for (size_t k = size_t(index) + 1; k < m_tokens.size(); ++k) m_tokens[k].offset += shift;
    });
}

void TSQLStatement::DropComments()
{
    std::erase_if(m_tokens, [](const Token& t) { return t.tokenClass == tokComment; });
}

}  // namespace kxsq70
