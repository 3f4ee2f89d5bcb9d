#include "Lexer.h"

#include "SqlError.h"

#include <QSet>

namespace sqlsrv {

namespace {

QSet<QString> wordSet(const char* list)
{
    QSet<QString> s;
    for (const QString& w : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) s.insert(w);
    return s;
}

// SQL Server 6.5's reserved words: 7.00's without AUTHORIZATION, BACKUP,
// CASCADE, COLUMN, CONTAINS, CONTAINSTABLE, CROSS, DENY, DISTRIBUTED,
// ESCAPE, FILE, FREETEXT, FREETEXTTABLE, FULL, INNER, JOIN, LEFT, NATIONAL,
// OPENDATASOURCE, OPENQUERY, OPENROWSET, OUTER, PERCENT, PRIVILEGES,
// READTEXT, RESTORE, RESTRICT, RIGHT, ROWGUIDCOL, SCHEMA, TOP and WORK, with
// INSENSITIVE and SCROLL. Where the parser takes one of the 32 as a word
// of its grammar (INNER JOIN, LEFT OUTER JOIN ...) a bare identifier of that
// spelling serves; anywhere else it is a name. As in the 7.00 list, the
// aggregate names are left to the parser as function names.
const QSet<QString>& reserved65()
{
    static const QSet<QString> words = wordSet(
        "ADD ALL ALTER AND ANY AS ASC BEGIN BETWEEN BREAK BROWSE BULK BY CASE CHECK CHECKPOINT CLOSE CLUSTERED "
        "COALESCE COMMIT COMMITTED COMPUTE CONFIRM CONSTRAINT CONTINUE CONTROLROW CONVERT CREATE CURRENT "
        "CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER CURSOR DATABASE DBCC DEALLOCATE DECLARE DEFAULT "
        "DELETE DESC DISK DISTINCT DOUBLE DROP DUMMY DUMP ELSE END ERRLVL ERROREXIT EXCEPT EXEC EXECUTE EXISTS EXIT "
        "FETCH FILLFACTOR FLOPPY FOR FOREIGN FROM GOTO GRANT GROUP HAVING HOLDLOCK IDENTITY IDENTITY_INSERT "
        "IDENTITYCOL IF IN INDEX INSENSITIVE INSERT INTERSECT INTO IS ISOLATION KEY KILL LEVEL LIKE LINENO LOAD "
        "MIRROREXIT NOCHECK NONCLUSTERED NOT NULL NULLIF OF OFF OFFSETS ON ONCE ONLY OPEN OPTION OR ORDER OVER PERM "
        "PERMANENT PIPE PLAN PRECISION PREPARE PRIMARY PRINT PROC PROCEDURE PROCESSEXIT PUBLIC RAISERROR READ "
        "RECONFIGURE REFERENCES REPEATABLE REPLICATION RETURN REVOKE ROLLBACK ROWCOUNT RULE SAVE SCROLL SELECT "
        "SERIALIZABLE SESSION_USER SET SETUSER SHUTDOWN SOME STATISTICS SYSTEM_USER TABLE TAPE TEMP TEMPORARY "
        "TEXTSIZE THEN TO TRAN TRANSACTION TRIGGER TRUNCATE TSEQUAL UNCOMMITTED UNION UNIQUE UPDATE UPDATETEXT USE "
        "USER VALUES VARYING VIEW WAITFOR WHEN WHERE WHILE WITH WRITETEXT");
    return words;
}

const QSet<QString>& reserved70()
{
    static const QSet<QString> words = [] {
        const char* list =
            "ADD ALL ALTER AND ANY AS ASC AUTHORIZATION BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY CASCADE CASE "
            "CHECK CHECKPOINT CLOSE CLUSTERED COALESCE COLUMN COMMIT COMMITTED COMPUTE CONFIRM CONSTRAINT CONTAINS "
            "CONTAINSTABLE CONTINUE CONTROLROW CONVERT CREATE CROSS CURRENT CURRENT_DATE CURRENT_TIME "
            "CURRENT_TIMESTAMP CURRENT_USER CURSOR DATABASE DBCC DEALLOCATE DECLARE DEFAULT DELETE DENY DESC DISK "
            "DISTINCT DISTRIBUTED DOUBLE DROP DUMMY DUMP ELSE END ERRLVL ERROREXIT ESCAPE EXCEPT EXEC EXECUTE EXISTS "
            "EXIT FETCH FILE FILLFACTOR FLOPPY FOR FOREIGN FREETEXT FREETEXTTABLE FROM FULL GOTO GRANT GROUP HAVING "
            "HOLDLOCK IDENTITY IDENTITY_INSERT IDENTITYCOL IF IN INDEX INNER INSERT INTERSECT INTO IS ISOLATION JOIN "
            "KEY KILL LEFT LEVEL LIKE LINENO LOAD MIRROREXIT NATIONAL NOCHECK NONCLUSTERED NOT NULL NULLIF OF "
            "OFF OFFSETS ON ONCE ONLY OPEN OPENDATASOURCE OPENQUERY OPENROWSET OPTION OR ORDER OUTER OVER PERCENT "
            "PERM PERMANENT PIPE PLAN PRECISION PREPARE PRIMARY PRINT PRIVILEGES PROC PROCEDURE PROCESSEXIT PUBLIC "
            "RAISERROR READ READTEXT RECONFIGURE REFERENCES REPEATABLE REPLICATION RESTORE RESTRICT RETURN REVOKE "
            "RIGHT ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE SCHEMA SELECT SERIALIZABLE SESSION_USER SET SETUSER SHUTDOWN "
            "SOME STATISTICS SYSTEM_USER TABLE TAPE TEMP TEMPORARY TEXTSIZE THEN TO TOP TRAN TRANSACTION TRIGGER "
            "TRUNCATE TSEQUAL UNCOMMITTED UNION UNIQUE UPDATE UPDATETEXT USE USER VALUES VARYING VIEW WAITFOR WHEN "
            "WHERE WHILE WITH WORK WRITETEXT";
        return wordSet(list);
    }();
    return words;
}

const QSet<QString>& reserved(Version version) { return version == Version::V65 ? reserved65() : reserved70(); }

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#'); }
bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@') ||
           c == QLatin1Char('$');
}

}  // namespace

bool Lexer::isReserved(const QString& word, Version version)
{
    return reserved(version).contains(word.toUpper());
}

QList<Token> Lexer::tokenize(const QString& s, Version version, bool quotedIdentifier)
{
    QList<Token> out;
    const int limit = Catalog::identifierLimit(version);
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto tooLong = [&](const QString& name) {
        if (name.size() > limit)
            throw SqlError(103, QStringLiteral("42000"),
                           QStringLiteral("The identifier that starts with '%1' is too long. Maximum length is %2.")
                               .arg(name.left(limit))
                               .arg(limit));
    };
    auto quoted = [&](QChar close, qsizetype start) {
        // Reads up to the closing character; a doubled one stands for itself.
        QString value;
        qsizetype j = start;
        while (true) {
            if (j >= n)
                throw SqlError(105, QStringLiteral("42000"),
                               QStringLiteral("Unclosed quotation mark before the character string '%1'.")
                                   .arg(s.mid(start)));
            if (s.at(j) == close) {
                if (j + 1 < n && s.at(j + 1) == close) {
                    value += close;
                    j += 2;
                    continue;
                }
                i = j + 1;
                return value;
            }
            if (s.at(j) == QLatin1Char('\n')) ++line;
            value += s.at(j++);
        }
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\n')) { ++line; ++i; continue; }
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            // Comments nest.
            int depth = 0;
            while (i < n) {
                if (s.at(i) == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) { ++depth; i += 2; continue; }
                if (s.at(i) == QLatin1Char('*') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
                    i += 2;
                    if (--depth == 0) break;
                    continue;
                }
                if (s.at(i) == QLatin1Char('\n')) ++line;
                ++i;
            }
            if (depth > 0)
                throw SqlError(113, QStringLiteral("42000"), QStringLiteral("Missing end comment mark '*/'."));
            continue;
        }
        Token t;
        t.line = line;
        t.begin = i;
        if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
            t.kind = Tok::String;
            t.national = true;
            t.value = quoted(QLatin1Char('\''), i + 2);
        } else if (c == QLatin1Char('\'')) {
            t.kind = Tok::String;
            t.value = quoted(QLatin1Char('\''), i + 1);
        } else if (c == QLatin1Char('"')) {
            t.value = quoted(QLatin1Char('"'), i + 1);
            if (quotedIdentifier) {
                t.kind = Tok::Ident;
                t.delimited = true;
                tooLong(t.value);
            } else {
                t.kind = Tok::String;
            }
        } else if (c == QLatin1Char('[') && version == Version::V70) {
            t.kind = Tok::Ident;
            t.delimited = true;
            t.value = quoted(QLatin1Char(']'), i + 1);
            tooLong(t.value);
        } else if (c == QLatin1Char('0') && i + 1 < n && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
            qsizetype j = i + 2;
            while (j < n && isxdigit(s.at(j).toLatin1())) ++j;
            t.kind = Tok::Hex;
            t.value = s.mid(i + 2, j - i - 2);
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit()) ||
                   (c == QLatin1Char('$') && i + 1 < n && (s.at(i + 1).isDigit() || s.at(i + 1) == QLatin1Char('.')))) {
            // $1000 is a money literal.
            qsizetype j = c == QLatin1Char('$') ? i + 1 : i;
            while (j < n && s.at(j).isDigit()) ++j;
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && s.at(j).isDigit()) ++j;
            }
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-'))) ++k;
                if (k < n && s.at(k).isDigit()) {
                    j = k;
                    while (j < n && s.at(j).isDigit()) ++j;
                }
            }
            t.kind = Tok::Number;
            t.value = s.mid(c == QLatin1Char('$') ? i + 1 : i, j - i - (c == QLatin1Char('$') ? 1 : 0));
            i = j;
        } else if (c == QLatin1Char('@')) {
            qsizetype j = i + 1;
            const bool system = j < n && s.at(j) == QLatin1Char('@');
            if (system) ++j;
            while (j < n && identPart(s.at(j))) ++j;
            t.kind = system ? Tok::SysVariable : Tok::Variable;
            t.value = s.mid(i, j - i);
            i = j;
        } else if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identPart(s.at(j))) ++j;
            t.value = s.mid(i, j - i);
            tooLong(t.value);
            if (reserved(version).contains(t.value.toUpper())) {
                t.kind = Tok::Keyword;
                t.value = t.value.toUpper();
            } else {
                t.kind = Tok::Ident;
            }
            i = j;
        } else {
            static const char* pairs[] = {"<=", ">=", "<>", "!=", "!<", "!>"};
            t.kind = Tok::Symbol;
            t.value = QString(c);
            for (const char* p : pairs)
                if (i + 1 < n && c == QLatin1Char(p[0]) && s.at(i + 1) == QLatin1Char(p[1])) t.value = QLatin1String(p);
            i += t.value.size();
        }
        t.end = i;
        out << t;
    }
    Token end;
    end.kind = Tok::End;
    end.line = line;
    end.begin = end.end = n;
    out << end;
    return out;
}

}  // namespace sqlsrv
