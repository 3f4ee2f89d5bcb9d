// The token rules per version and setting, and SQLGetData's conversions.
#include "Lexer.h"
#include "OdbcText.h"
#include "SqlError.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sqlext.h>

using namespace sqlsrv;

namespace {

// The tokens as kind:value, or the error number.
QString tokens(const QString& text, Version v, bool quoted)
{
    static const char* kinds[] = {"id", "kw", "str", "num", "hex", "var", "sys", "sym", "end"};
    try {
        QStringList out;
        for (const Token& t : Lexer::tokenize(text, v, quoted)) {
            if (t.kind == Tok::End) break;
            out << QLatin1String(kinds[int(t.kind)]) + QLatin1Char(':') + t.value;
        }
        return out.join(QLatin1Char(' '));
    } catch (const SqlError& e) {
        return QStringLiteral("error %1").arg(e.native());
    }
}

}  // namespace

TEST(TextRulesTest, TokensPerVersionAndQuotedIdentifier)
{
    const QString longName(129, QLatin1Char('a'));
    struct Case { const char* text; Version v; bool quoted; QString expected; } cases[] = {
        {"[Order Details].Qty", Version::V70, true, QStringLiteral("id:Order Details sym:. id:Qty")},
        {"[a]]b]", Version::V70, true, QStringLiteral("id:a]b")},
        {"[a]", Version::V65, true, QStringLiteral("sym:[ id:a sym:]")},
        {"\"x y\"", Version::V70, true, QStringLiteral("id:x y")},
        {"\"x y\"", Version::V70, false, QStringLiteral("str:x y")},
        {"N'it''s' n'x'", Version::V70, true, QStringLiteral("str:it's str:x")},
        {"$1000 >= 0x80000000", Version::V70, true, QStringLiteral("num:1000 sym:>= hex:80000000")},
        {"@range @@VERSION", Version::V65, true, QStringLiteral("var:@range sys:@@VERSION")},
        {"select key view", Version::V70, true, QStringLiteral("kw:SELECT kw:KEY kw:VIEW")},
        {"a /* x /* y */ z */ b -- c\nd", Version::V70, true, QStringLiteral("id:a id:b id:d")},
        {"'open", Version::V70, true, QStringLiteral("error 105")},
        {"/* open", Version::V70, true, QStringLiteral("error 113")},
        {"a!=b", Version::V70, true, QStringLiteral("id:a sym:!= id:b")},
    };
    for (const auto& k : cases) EXPECT_EQ(tokens(QString::fromUtf8(k.text), k.v, k.quoted), k.expected) << k.text;
    EXPECT_EQ(tokens(longName.left(128), Version::V70, true), QStringLiteral("id:") + longName.left(128));
    EXPECT_EQ(tokens(longName.left(128), Version::V65, true), QStringLiteral("error 103"));
    EXPECT_EQ(tokens(longName, Version::V70, true), QStringLiteral("error 103"));
}

TEST(TextRulesTest, GetDataPiecewiseProbeAndConversions)
{
    const ResultColumn text{QStringLiteral("t"), SQL_WVARCHAR, 10, 0, true};
    const ResultColumn bin{QStringLiteral("b"), SQL_VARBINARY, 4, 0, true};
    qsizetype offset = 0;
    SQLLEN ind = 0;
    char buf[16] = {0};
    // A probe with no room reports the whole length and moves nothing.
    auto r = OdbcText::getData(QStringLiteral("Überweisung"), text, SQL_C_CHAR, buf, 0, &ind, offset);
    EXPECT_EQ(r.code, SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(ind, 12);
    EXPECT_EQ(offset, 0);
    // Pieces: never a cut character, 01004 until the last, then no data.
    QByteArray whole;
    for (int i = 0; i < 10; ++i) {
        r = OdbcText::getData(QStringLiteral("Überweisung"), text, SQL_C_CHAR, buf, 4, &ind, offset);
        if (r.code == SQL_NO_DATA) break;
        whole += buf;
        EXPECT_EQ(r.state.isEmpty(), r.code == SQL_SUCCESS);
    }
    EXPECT_EQ(QString::fromUtf8(whole), QStringLiteral("Überweisung"));

    offset = 0;
    r = OdbcText::getData(QByteArray("\x0a\xff\x00\x10", 4), bin, SQL_C_CHAR, buf, 9, &ind, offset);
    EXPECT_EQ(QByteArray(buf), QByteArray("0AFF0010"));

    struct Num { QVariant value; SQLSMALLINT target; SQLRETURN code; qint64 expected; } nums[] = {
        {qlonglong(-2147483647 - 1), SQL_C_LONG, SQL_SUCCESS, -2147483647LL - 1},
        {qlonglong(40000), SQL_C_SHORT, SQL_SUCCESS, qint16(40000)},
        {qlonglong(70000), SQL_C_SHORT, SQL_ERROR, 0},
        {qlonglong(5), SQL_C_BIT, SQL_SUCCESS, 1},
        {QStringLiteral("12"), SQL_C_LONG, SQL_SUCCESS, 12},
        {QStringLiteral("x"), SQL_C_LONG, SQL_ERROR, 0},
    };
    for (const auto& n : nums) {
        offset = 0;
        qint64 out = 0;
        r = OdbcText::getData(n.value, text, n.target, &out, sizeof out, &ind, offset);
        EXPECT_EQ(r.code, n.code) << n.value.toString().toStdString();
        if (n.code == SQL_SUCCESS) {
            qint32 l = 0;
            qint16 h = 0;
            qint8 b = 0;
            std::memcpy(&l, &out, sizeof l);
            std::memcpy(&h, &out, sizeof h);
            std::memcpy(&b, &out, sizeof b);
            const qint64 got = n.target == SQL_C_LONG ? l : n.target == SQL_C_SHORT ? h : b;
            EXPECT_EQ(got, n.expected);
        }
    }
    // NULL: the indicator says so, once.
    offset = 0;
    r = OdbcText::getData(QVariant(), text, SQL_C_CHAR, buf, sizeof buf, &ind, offset);
    EXPECT_EQ(ind, SQL_NULL_DATA);
    EXPECT_EQ(OdbcText::getData(QVariant(), text, SQL_C_CHAR, buf, sizeof buf, &ind, offset).code, SQL_NO_DATA);
    // Wide characters arrive as UTF-16.
    offset = 0;
    char16_t wide[8] = {0};
    r = OdbcText::getData(QStringLiteral("€1"), text, SQL_C_WCHAR, wide, sizeof wide, &ind, offset);
    EXPECT_EQ(ind, 4);
    EXPECT_EQ(wide[0], u'€');
}

TEST(TextRulesTest, ConnectionStringsKeepBracedValuesAndDropThePassword)
{
    const auto attrs = OdbcText::parseAttributes(QStringLiteral("DRIVER={SQL Server};SERVER={a;b}}c};UID=me;PWD={p;w}"));
    EXPECT_EQ(attrs.value(QStringLiteral("SERVER")), QStringLiteral("a;b}c"));
    EXPECT_EQ(attrs.value(QStringLiteral("PWD")), QStringLiteral("p;w"));
    EXPECT_EQ(OdbcText::withoutPassword(QStringLiteral("DRIVER={SQL Server};SERVER={a;b}}c};UID=me;PWD={p;w};Trusted_Connection=No")),
              QStringLiteral("DRIVER=SQL Server;SERVER={a;b}}c};UID=me;Trusted_Connection=No"));
}
