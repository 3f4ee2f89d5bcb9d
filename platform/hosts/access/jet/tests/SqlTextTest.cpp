#include "JetError.h"
#include "JetFixture.h"
#include "SqlText.h"

using namespace jet;
using namespace jet::test;
using namespace Qt::StringLiterals;

namespace {

TEST(SqlText, TheStatementsOpenRecordsetRuns)
{
    struct Case {
        QString sql;
        QString table;
        QStringList columns;
        int conditions;
        QVariant firstValue;
        int orderKeys;
    };
    const Case cases[] = {
        {u"SELECT Name, Database FROM MSysObjects WHERE Type=6;"_s, u"MSysObjects"_s, {u"Name"_s, u"Database"_s}, 1, 6, 0},
        {u"SELECT SpecName FROM MSysIMEXSpecs ORDER BY SpecName"_s, u"MSysIMEXSpecs"_s, {u"SpecName"_s}, 0, {}, 1},
        {u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 12;"_s, u"MSysIMEXColumns"_s, {}, 1, 12, 0},
        {u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = 'O''Brien''s'"_s, u"MSysIMEXSpecs"_s, {}, 1, u"O'Brien's"_s, 0},
        {u"select * from [My Table] where [My Table].[A b] >= -2.5 and c <> \"x\" order by c desc, d"_s, u"My Table"_s, {},
         2, -2.5, 2},
        {u"SELECT A FROM T WHERE B = True"_s, u"T"_s, {u"A"_s}, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const SelectStatement s = SqlText::parseSelect(c.sql);
        EXPECT_EQ(s.table, c.table);
        EXPECT_EQ(s.columns, c.columns);
        ASSERT_EQ(s.where.size(), c.conditions);
        if (c.conditions > 0) {
            EXPECT_EQ(s.where[0].value, c.firstValue);
        }
        EXPECT_EQ(s.orderBy.size(), c.orderKeys);
    }
    EXPECT_TRUE(SqlText::parseSelect(u"SELECT * FROM T ORDER BY A DESC"_s).orderBy[0].descending);
}

TEST(SqlText, AnythingElseIsRefused)
{
    for (const char* sql : {"DELETE * FROM T", "UPDATE T SET A = 1", "SELECT * FROM A, B", "SELECT * FROM A WHERE X = 1 OR Y = 2",
                            "SELECT * FROM A; DROP TABLE A", "SELECT Max(X) FROM A", "SELECT * FROM A WHERE X = Y",
                            "SELECT B.X FROM A", "SELECT * FROM A WHERE X = 'open", "SELECT * FROM A UNION SELECT * FROM B",
                            "SELECT * FROM A WHERE X = Null", "SELECT * INTO B FROM A", "", "SELECT * FROM",
                            "SELECT * FROM A INNER JOIN B ON A.X = B.X", "PARAMETERS p Long; SELECT * FROM A"}) {
        SCOPED_TRACE(sql);
        expectJetError(3251, [&] { SqlText::parseSelect(QString::fromLatin1(sql)); });
    }
}

TEST(SqlText, QueryTypesComeFromTheText)
{
    const std::pair<const char*, int> cases[] = {
        {"SELECT * FROM tblDedudiv", 0},
        {"TRANSFORM Max(tblDedudiv.fldDedudivText) AS MaxOffldDedudivText SELECT tblDedudiv.fldDedudivInteger From "
         "tblDedudiv GROUP BY tblDedudiv.fldDedudivInteger PIVOT tblDedudiv.fldDedudivLong;",
         16},
        {"SELECT tblDedudiv.fldDedudivText INTO tblDedudiv2 FROM tblDedudiv;", 80},
        {"UPDATE tblDedudiv SET fldDedudivText=UCase([fldDedudivText])", 48},
        {"INSERT INTO tblDedudiv2 (fldDedudivText) SELECT tblDedudiv.fldDedudivText FROM tblDedudiv;", 64},
        {"DELETE * FROM tblDedudiv WHERE fldDedudivText='Customer'", 32},
        {"SELECT fldDedudivText FROM tblDedudiv UNION SELECT fldDedudivText FROM tblDedudiv2", 128},
        {"CREATE TABLE Friends ([FriendID] integer, [LastName] text, [FirstName] text)", 96},
        {"PARAMETERS [Which] Long; SELECT * FROM T WHERE A = [Which]", 0},
        {"(SELECT A FROM T) UNION (SELECT A FROM U)", 128},
        {"SELECT A FROM T WHERE B IN (SELECT B INTO X FROM U)", 0},
        {"DROP TABLE T", 96},
        {"ALTER TABLE T ADD COLUMN C TEXT", 96},
    };
    for (const auto& [sql, type] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(SqlText::queryType(QString::fromLatin1(sql), QString()), type);
    }
    EXPECT_EQ(SqlText::queryType(u"anything the server takes"_s, u"ODBC;DSN=x"_s), 112);
    for (const char* bad : {"", "   ", "Hello world", "SELECT [A FROM T", "SELECT (A FROM T", "SELECT A) FROM T",
                            "SELECT 'A FROM T", "EXECUTE p"}) {
        SCOPED_TRACE(bad);
        expectJetError(3129, [&] { SqlText::queryType(QString::fromLatin1(bad), QString()); });
    }
}

TEST(SqlText, SelectListsNameTheirSources)
{
    QStringList from;
    const QList<OutputColumn> c = SqlText::selectList(
        u"SELECT DISTINCT T.A AS Alias, B, U.*, *, Len(C) & 'x', [D] AS [E F] FROM T, [U] INNER JOIN V ON U.X = V.X WHERE 1"_s,
        &from);
    EXPECT_EQ(from, (QStringList{u"T"_s, u"U"_s, u"V"_s}));
    ASSERT_EQ(c.size(), 6);
    const std::tuple<QString, QString, QString> want[] = {
        {u"Alias"_s, u"T"_s, u"A"_s}, {u"B"_s, {}, u"B"_s},        {u"*"_s, u"U"_s, u"*"_s},
        {u"*"_s, {}, u"*"_s},         {u"Expr1000"_s, {}, {}}, {u"E F"_s, {}, u"D"_s},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].name, std::get<0>(want[i]));
        EXPECT_EQ(c[i].sourceTable, std::get<1>(want[i]));
        EXPECT_EQ(c[i].sourceField, std::get<2>(want[i]));
    }
}

}  // namespace
