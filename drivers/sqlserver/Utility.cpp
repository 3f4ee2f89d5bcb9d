#include "Utility.h"

#include "Build.h"
#include "TSQLStatement.h"

#include <projects/OdbcInterfaces.h>

#include <com/Variant.h>
#include <zkhandler.h>
#include <zkwin32.h>

using namespace Qt::StringLiterals;

namespace kxsq70::Utility {

namespace {

const QString kLineBreak = u"\r\n"_s;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return zkwin32::IsLetter(QString(c));
}

// A text between single quotes in T-SQL: every quote doubled.
QString quoted(const QString& text)
{
    QString out = text;
    out.replace(u'\'', u"''"_s);
    return u'\'' + out + u'\'';
}

}  // namespace

QString QuoteName(const QString& name)
{
    bool bare = true;
    for (qsizetype i = 0; i < name.size() && bare; ++i) {
        const QChar c = name[i];
        if (i == 0)
            bare = isLetter(c);
        else
            bare = isLetter(c) || isDigit(c) || c == u'_' || c == u'@' || c == u'#' || c == u'$';
    }
    if (bare) return name;
    const QChar open(kBuild.openQuote), close(kBuild.closeQuote);
    QString inner = name;
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

QStringList ParseName(const QString& name)
{
    QStringList parts{QString()};
    qsizetype index = 0;
    QString part;
    const auto store = [&] {
        while (parts.size() <= index) parts.append(QString());
        parts[index] = part;
    };
    const QChar open(kBuild.openQuote), close(kBuild.closeQuote);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == open) {
            // Up to the next single closing delimiter, which doubled is one
            // of itself. A name that ends inside the run keeps what was read.
            for (++i; i < name.size(); ++i) {
                if (name[i] == close) {
                    if (i + 1 < name.size() && name[i + 1] == close) {
                        part += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                part += name[i];
            }
        } else if (c == u'.') {
            store();
            part.clear();
            ++index;
        } else {
            part += c;
        }
    }
    if (!part.isEmpty()) store();
    return parts;
}

QString GetBaseTypeName(int32_t type)
{
    switch (type) {
    case 0: return u"unknown"_s;
    case 34: return u"image"_s;
    case 35: return u"text"_s;
    case 37: return u"varbinary"_s;
    case 39: return u"varchar"_s;
    case 45: return u"binary"_s;
    case 47: return u"char"_s;
    case 48: return u"tinyint"_s;
    case 50: return u"bit"_s;
    case 52: return u"smallint"_s;
    case 56: return u"int"_s;
    case 58: return u"smalldatetime"_s;
    case 59: return u"real"_s;
    case 60: return u"money"_s;
    case 61: return u"datetime"_s;
    case 62: return u"float"_s;
    case 122: return u"smallmoney"_s;
    default: return u"Base type "_s + QString::number(type);
    }
}

QString ColumnNamesStatement(const QString& database, const QString& table)
{
    return QStringList{u"USE "_s + QuoteName(database), u"SELECT col.name"_s,
                       u"FROM syscolumns AS col INNER JOIN sysobjects AS tbl ON col.id=tbl.id"_s,
                       u"AND tbl.name="_s + quoted(table), u"ORDER BY col.colid"_s}
        .join(kLineBreak);
}

// The rows in member and row order: the server returns them in any order it
// likes, and a text joined out of order would be a different procedure.
QString TextStatement(const QString& database, int32_t objectId)
{
    return QStringList{u"USE "_s + QuoteName(database),
                       u"SELECT number, colid, text, texttype FROM syscomments WHERE id="_s + QString::number(objectId),
                       u"ORDER BY number, colid"_s}
        .join(kLineBreak);
}

void GetColumnNames(kxlib::IODBCConnection* connection, const QString& database, const QString& table,
                    QStringList& columnNames, int32_t& count)
{
    zkhandler::guard(u"Utility", u"GetColumnNames", [&] {
        if (!connection) throw com::vbError(91);
        const auto rows = KX_CALL(connection->Execute(ColumnNamesStatement(database, table)));
        count = rows->RowCount();
        while (columnNames.size() < count + 1) columnNames.append(QString());
        while (columnNames.size() > count + 1) columnNames.removeLast();
        for (int32_t i = 1; i <= count; ++i) columnNames[i] = com::vb::CStr(rows->Value(i, 1));
    });
}

QString GetText(kxlib::IODBCConnection* connection, const QString& database, int32_t objectId)
{
    return zkhandler::guard(u"Utility", u"GetText", [&]() -> QString {
        if (!connection) throw com::vbError(91);
        const auto rows = KX_CALL(connection->Execute(TextStatement(database, objectId)));
        QString text;
        bool separated = false;
        for (int32_t row = 1; row <= rows->RowCount(); ++row) {
            const com::Variant textType = rows->Value(row, 4);
            if (!textType.isNull() && (com::vb::CLng(textType) & 4) != 0) return u"(encrypted)"_s;
            if (row > 1 && com::vb::CLng(rows->Value(row, 2)) == 1) {
                // A further member of a numbered procedure group begins.
                text += kLineBreak + u"GO"_s + kLineBreak + kLineBreak;
                separated = true;
            }
            const com::Variant piece = rows->Value(row, 3);
            if (!piece.isNull()) text += com::vb::CStr(piece);
        }
        // The text comes back as the server keeps it, line ends and all: the
        // line end before a GO line is the separator's, a member's own last
        // line end stays in front of it.
        if (separated) text += kLineBreak + u"GO"_s;
        return text;
    });
}

QString GetCheckColumn(kxlib::IODBCConnection* connection, const QString& database, int32_t checkId)
{
    return zkhandler::guard(u"Utility", u"GetCheckColumn", [&]() -> QString {
        if (!connection) throw com::vbError(91);
        const auto rows = KX_CALL(connection->Execute(
            QStringList{u"USE "_s + QuoteName(database), u"SELECT col.name"_s,
                        u"FROM sysconstraints AS const INNER JOIN syscolumns AS col ON col.id=const.id AND col.colid=const.colid"_s,
                        u"WHERE const.constid="_s + QString::number(checkId)}
                .join(kLineBreak)));
        return rows->RowCount() > 0 ? com::vb::CStr(rows->Value(1, 1)) : QString();
    });
}

void UpdateFilterClause(QString& clause, const QString& oldTable, const QString& newTable, const QString& oldColumn,
                        const QString& newColumn, bool quotedIdentifiers, bool& changed)
{
    zkhandler::guard(u"Utility", u"UpdateFilterClause", [&] {
        changed = false;
        if (clause.isEmpty()) return;
        const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
        if (!newTable.isEmpty()) {
            TSQLStatement statement;
            statement.Initialize(clause, quotedIdentifiers);
            for (int32_t i = 0; i + 2 < statement.TokenCount(); ++i) {
                if (statement.TokenClass(i) == tokIdent && same(statement.TokenValue(i), oldTable) &&
                    statement.TokenClass(i + 1) == tokPeriod && statement.TokenClass(i + 2) == tokIdent &&
                    statement.TokenClass(i + 3) != tokPeriod) {
                    statement.ReplaceIdentifier(i, newTable);
                    changed = true;
                }
            }
            clause = statement.Text();
        }
        if (newColumn.isEmpty()) return;
        TSQLStatement statement;
        statement.Initialize(clause, quotedIdentifiers);
        for (int32_t i = 0; i < statement.TokenCount(); ++i) {
            if (statement.TokenClass(i) != tokIdent || !same(statement.TokenValue(i), oldColumn) ||
                statement.TokenClass(i + 1) == tokPeriod)
                continue;
            // A column qualified by another table is that table's column.
            if (i >= 2 && statement.TokenClass(i - 1) == tokPeriod && statement.TokenClass(i - 2) == tokIdent) {
                const QString qualifier = statement.TokenValue(i - 2);
                const bool ours = same(qualifier, oldTable) || (!newTable.isEmpty() && same(qualifier, newTable));
                if (!ours) continue;
            }
            statement.ReplaceIdentifier(i, newColumn);
            changed = true;
        }
        clause = statement.Text();
    });
}

}  // namespace kxsq70::Utility
