// Reading results through a real ODBC driver (SQLite's), fetched whole.
#include "OdbcFixture.h"

#include <com/Variant.h>

using namespace Qt::StringLiterals;

namespace {

class ODBCResultSetTest : public kxtest::OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        connection = connected(sqlite());
    }
    com::ComPtr<kxlib::IODBCResultSet> run(const QString& sql) { return connection->Execute(sql); }

    com::ComPtr<kxlib::ODBCConnection> connection;
};

TEST_F(ODBCResultSetTest, LoginQueryGivesANumberAndAText)
{
    auto r = run(u"SELECT SUSER_ID(), SUSER_NAME()"_s);
    EXPECT_EQ(r->ColumnCount(), 2);
    ASSERT_EQ(r->RowCount(), 1);
    EXPECT_EQ(r->Value(1, 1).vt(), com::VT_I4);
    EXPECT_EQ(r->Value(1, 1).i4Val(), 7);
    EXPECT_EQ(r->Value(1, 2).vt(), com::VT_BSTR);
    EXPECT_EQ(r->Value(1, 2).bstrVal(), u"kxtester"_s);
}

TEST_F(ODBCResultSetTest, ValuesAreConvertedByColumnType)
{
    connection->ExecuteTransaction(u"CREATE TABLE t (i INTEGER, b BIT, v VARCHAR(20), n INTEGER)\r\n"
                                   "GO\r\n"
                                   "INSERT INTO t VALUES (7, 1, NULL, NULL)\r\nGO\r\n"
                                   "INSERT INTO t VALUES (-3, 0, 'x', 1)"_s);
    auto r = run(u"SELECT i, b, v, n FROM t ORDER BY i DESC"_s);
    ASSERT_EQ(r->RowCount(), 2);
    struct Case {
        int row, col;
        com::Variant expected;
    } cases[] = {
        {1, 1, com::Variant(int32_t(7))}, {1, 2, com::Variant(true)},  {1, 3, com::Variant(QString())},
        {1, 4, com::Variant(int32_t(0))}, {2, 1, com::Variant(int32_t(-3))}, {2, 2, com::Variant(false)},
        {2, 3, com::Variant(u"x"_s)},     {2, 4, com::Variant(int32_t(1))},
    };
    for (const Case& c : cases) {
        const com::Variant v = r->Value(c.row, c.col);
        EXPECT_EQ(v.vt(), c.expected.vt()) << c.row << "," << c.col;
        EXPECT_EQ(com::vb::CStr(v), com::vb::CStr(c.expected)) << c.row << "," << c.col;
    }
}

TEST_F(ODBCResultSetTest, DescribesTheColumns)
{
    connection->ExecuteTransaction(u"CREATE TABLE t (id INTEGER NOT NULL, name VARCHAR(30), body TEXT)"_s);
    auto r = run(u"SELECT id, name, body FROM t"_s);
    EXPECT_EQ(r->RowCount(), 0);
    ASSERT_EQ(r->ColumnCount(), 3);
    EXPECT_EQ(r->ColumnName(2), u"name"_s);
    EXPECT_EQ(r->ColumnType(0, 1), 4);
    EXPECT_EQ(r->ColumnType(12345, 2), 12);  // the first argument is not used
    EXPECT_EQ(r->ColumnType(0, 3), -1);
    EXPECT_EQ(r->ColumnPrecision(2), 30);
    EXPECT_TRUE(r->ColumnAllowNulls(2));
}

TEST_F(ODBCResultSetTest, ADataChangeHasNoColumnsAndNoRows)
{
    connection->ExecuteTransaction(u"CREATE TABLE t (i INTEGER)"_s);
    auto change = run(u"INSERT INTO t VALUES (1)"_s);
    EXPECT_EQ(change->ColumnCount(), 0);
    EXPECT_EQ(change->RowCount(), 0);
    EXPECT_EQ(raised([&] { change->Value(1, 1); }).number(), com::vbErrorHResult(9));
    EXPECT_EQ(run(u"SELECT COUNT(*) FROM t"_s)->Value(1, 1).i4Val(), 1);
}

TEST_F(ODBCResultSetTest, RowStorageGrowsSixtyFourRowsAtATime)
{
    connection->ExecuteTransaction(u"CREATE TABLE n (i INTEGER)\r\nGO\r\n"
                                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 130) "
                                   "INSERT INTO n SELECT x FROM c"_s);
    struct Case {
        int rows, capacity;
    } cases[] = {{1, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 192}, {130, 192}};
    for (const Case& c : cases) {
        auto r = run(u"SELECT i FROM n WHERE i <= %1 ORDER BY i"_s.arg(c.rows));
        auto* set = static_cast<kxlib::ODBCResultSet*>(r.get());
        ASSERT_EQ(set->RowCount(), c.rows);
        EXPECT_EQ(set->RowCapacity(), c.capacity) << c.rows;
        EXPECT_EQ(set->Value(c.rows, 1).i4Val(), c.rows);
        EXPECT_EQ(set->Value(1, 1).i4Val(), 1);
    }
}

TEST_F(ODBCResultSetTest, LongAndMultiByteTextsAreReadWhole)
{
    const QString longText = QString(70000, u'a') + u"end"_s;
    // Ten characters of up to four bytes each in a column of size 10.
    const QString wide = u"äöü€\U0001D11Eñßç日本"_s;
    connection->ExecuteTransaction(u"CREATE TABLE t (k INTEGER, body TEXT, short VARCHAR(10))"_s);
    connection->ExecuteTransaction(u"INSERT INTO t VALUES (1, '%1', '%2')"_s.arg(longText, wide));
    auto r = run(u"SELECT body, short FROM t"_s);
    ASSERT_EQ(r->RowCount(), 1);
    EXPECT_EQ(r->Value(1, 1).bstrVal().size(), longText.size());
    EXPECT_EQ(r->Value(1, 1).bstrVal(), longText);
    EXPECT_EQ(r->Value(1, 2).bstrVal(), wide);
}

TEST_F(ODBCResultSetTest, UnsupportedColumnTypesFailAndRollBack)
{
    connection->ExecuteTransaction(u"CREATE TABLE t (d DATETIME, r NUMERIC(10,2))\r\n"
                                   "GO\r\nINSERT INTO t VALUES ('1999-12-31 23:59:58', 1.5)"_s);
    struct Case {
        QString column;
        QString message;
    } cases[] = {{u"d"_s, u"Unsupported datatype (93)."_s}, {u"r"_s, u"Unsupported datatype (8)."_s}};
    for (const Case& c : cases) {
        const com::Error e = raised([&] { run(u"SELECT "_s + c.column + u" FROM t"_s); });
        EXPECT_EQ(e.number(), -32767);
        EXPECT_EQ(message(e), c.message);
        EXPECT_TRUE(e.description().contains(u"kxlib.ODBCResultSet.Initialize."_s));
        EXPECT_TRUE(e.description().contains(u"kxlib.ODBCConnection.Execute."_s));
    }
}

TEST_F(ODBCResultSetTest, PositionsOutsideTheResultRaiseSubscriptOutOfRange)
{
    auto r = run(u"SELECT 1, 'a'"_s);
    const std::function<void()> calls[] = {
        [&] { r->Value(0, 1); },        [&] { r->Value(2, 1); },         [&] { r->Value(1, 0); },
        [&] { r->Value(1, 3); },        [&] { r->DateValue(2, 1); },     [&] { r->ColumnName(0); },
        [&] { r->ColumnType(1, 3); },   [&] { r->ColumnPrecision(-1); }, [&] { r->ColumnScale(3); },
        [&] { r->ColumnAllowNulls(0); },
    };
    for (const auto& call : calls) EXPECT_EQ(raised(call).number(), com::vbErrorHResult(9));
    auto empty = run(u"SELECT 1 WHERE 0"_s);
    EXPECT_EQ(raised([&] { empty->Value(1, 1); }).number(), com::vbErrorHResult(9));
}

TEST(ODBCResultSetDates, TimestampTextsDecodeToDates)
{
    struct Case {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"1999-12-31 23:59:58.123", 36525.0 + (23 * 3600 + 59 * 60 + 58) / 86400.0},
        {u"1899-12-30 12:00:00.000", 0.5},
        {u"1999-13-01 00:00:00.000", 36526.0},                  // month 13 carries into the year
        {u"2000-02-30 00:00:00.000", 36586.0},                  // 1 March 2000
        {u"1899-12-29 06:00:00.000", -1.25},                    // before the epoch
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(kxlib::ODBCResultSet::DecodeTimestamp(QString::fromUtf16(c.text)).value, c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ODBCResultSetDates, OtherTextsAreATypeMismatch)
{
    for (const char16_t* text : {u"", u"1999-12-31", u"1999-12-31 23:59:58", u"abcd-ef-gh ij:kl:mn.opq"}) {
        try {
            kxlib::ODBCResultSet::DecodeTimestamp(QString::fromUtf16(text));
            ADD_FAILURE() << "no error for " << QString::fromUtf16(text).toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(13));
        }
    }
}

TEST_F(ODBCResultSetTest, DateValueReadsAStoredTimestampText)
{
    auto r = run(u"SELECT '1999-12-31 23:59:58.123', 'no date'"_s);
    EXPECT_DOUBLE_EQ(r->DateValue(1, 1).value, 36525.0 + (23 * 3600 + 59 * 60 + 58) / 86400.0);
    EXPECT_EQ(raised([&] { r->DateValue(1, 2); }).number(), com::vbErrorHResult(13));
}

}  // namespace
