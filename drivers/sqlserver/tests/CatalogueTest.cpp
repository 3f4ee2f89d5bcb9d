// The catalogue reads over a stand-in server: a table's columns and the
// stored source of procedures, groups, views and encrypted objects.
#include "ServerFixture.h"

#include <Utility.h>

#include <com/Variant.h>

using namespace Qt::StringLiterals;
namespace Utility = kxsq70::Utility;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class SqlCatalogueTest : public kxsq70test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Names delimited as the build's server takes them.
        const QByteArray table = u"CREATE TABLE "_s.toLatin1() + kxsq70test::delimited(u"O'Brien"_s).toLatin1() +
                                 " (Id int, " + kxsq70test::delimited(u"Last Name"_s).toLatin1() +
                                 " varchar(20), Qty int)\r\nGO\r\n";
        run("CREATE DATABASE Shop\r\nGO\r\n"
            "USE Shop\r\nGO\r\n"
            "SET QUOTED_IDENTIFIER ON\r\nGO\r\n" + table +
            "CREATE TABLE Empty (Lone int)\r\nGO\r\n"
            "CREATE PROCEDURE Single AS\r\nSELECT 1\r\nGO\r\n"
            "CREATE PROCEDURE Grouped;1 AS\r\nSELECT 1\r\nGO\r\n"
            "CREATE PROCEDURE Grouped;2 AS\r\nSELECT 2\r\nGO\r\n"
            "CREATE PROCEDURE Hidden WITH ENCRYPTION AS\r\nSELECT 3\r\nGO\r\n" +
            longText().toLatin1() + "\r\nGO\r\n");
        connection = connect();
    }
    // A procedure of some 9,000 characters, more than one catalogue row holds.
    static QString longText()
    {
        QString text = u"CREATE PROCEDURE Long AS\r\n"_s;
        for (int i = 0; i < 300; ++i) text += u"SELECT "_s + QString::number(100000 + i) + u" AS c\r\n"_s;
        return text + u"SELECT 0"_s;
    }
    int32_t idOf(const QString& name)
    {
        auto rows = connection->Execute(u"USE Shop\r\nSELECT id FROM sysobjects WHERE name='"_s + name + u"'"_s);
        return rows->RowCount() == 1 ? com::vb::CLng(rows->Value(1, 1)) : 0;
    }

    com::ComPtr<kxlib::ODBCConnection> connection;
};

}  // namespace

TEST_F(SqlCatalogueTest, ColumnNamesInColumnOrderFromIndexOne)
{
    QStringList names{u"left over"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    int32_t count = -1;
    Utility::GetColumnNames(connection.get(), u"Shop"_s, u"O'Brien"_s, names, count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.mid(1), (QStringList{u"Id"_s, u"Last Name"_s, u"Qty"_s}));
    Utility::GetColumnNames(connection.get(), u"Shop"_s, u"NoSuchTable"_s, names, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names.size(), 1) << "element 0 alone";
}

TEST_F(SqlCatalogueTest, SourceTextsOfObjects)
{
    EXPECT_EQ(Utility::GetText(connection.get(), u"Shop"_s, idOf(u"Single"_s)),
              u"CREATE PROCEDURE Single AS\r\nSELECT 1\r\n"_s)
        << "as stored: the script's line end before its GO line is kept";
    EXPECT_EQ(Utility::GetText(connection.get(), u"Shop"_s, idOf(u"Grouped"_s)),
              u"CREATE PROCEDURE Grouped;1 AS\r\nSELECT 1\r\n\r\nGO\r\n\r\nCREATE PROCEDURE Grouped;2 AS\r\nSELECT 2\r\n\r\nGO"_s)
        << "each member as stored (with its own line end), a GO line after each";
    // A text longer than one catalogue row comes back joined, without
    // separators.
    EXPECT_EQ(Utility::GetText(connection.get(), u"Shop"_s, idOf(u"Long"_s)), longText() + u"\r\n"_s);
    EXPECT_EQ(Utility::GetText(connection.get(), u"Shop"_s, idOf(u"Hidden"_s)), u"(encrypted)"_s);
    EXPECT_EQ(Utility::GetText(connection.get(), u"Shop"_s, idOf(u"Empty"_s)), QString()) << "a table has no text";
}

TEST_F(SqlCatalogueTest, AFailedReadRaisesTheConnectionsErrorWithTheContext)
{
    try {
        Utility::GetText(connection.get(), u"NoSuchDatabase"_s, 1);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().contains(u"Utility.GetText"_s)) << e.description().toStdString();
    }
}
