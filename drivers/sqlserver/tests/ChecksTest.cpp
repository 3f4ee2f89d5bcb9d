// A table's check constraints over a stand-in server: the list, the flags and
// the text as the server holds them after each change, and the rename.
#include "CatalogueFile.h"
#include "TextFixture.h"

#include <com/LateBound.h>

#include <Checks.h>
#include <Column.h>
#include <Columns.h>
#include <Table.h>
#include <Utility.h>

using namespace kxsq70test;

namespace {

// Orders with an enabled check, one not for replication, one disabled, one
// hidden and one whose name needs delimiters and quotes. The 7 build hides
// a constraint marked as the system's in sysobjects; the 6.5 build one
// whose sysconstraints row has the mark (SetUp writes it), and its names go
// in double quotes.
QByteArray shopScript()
{
    return QByteArray(kxsq70::k65 ? "SET QUOTED_IDENTIFIER ON\r\nGO\r\n" : "") +
           "USE Shop\r\nGO\r\n"
           "CREATE TABLE Orders (OrderID int NULL, Qty int NULL, Region varchar(10) NULL)\r\nGO\r\n"
           "CREATE TABLE Plain (a int NULL)\r\nGO\r\n"
           // The era's column check, unnamed, beside a check of the table.
           "CREATE TABLE authors (au_id char(11) NOT NULL\r\n"
           "    CHECK (au_id like '[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]'),\r\n"
           "  au_lname varchar(40) NOT NULL,\r\n"
           "  CONSTRAINT CK_names CHECK (au_lname <> au_id))\r\nGO\r\n"
           "ALTER TABLE Orders ADD CONSTRAINT CK_Qty CHECK (Qty > 0)\r\n"
           "ALTER TABLE Orders ADD CONSTRAINT ck_Repl CHECK NOT FOR REPLICATION (Qty < 1000)\r\n"
           "ALTER TABLE Orders ADD CONSTRAINT CK_Off CHECK (Qty <> 13)\r\n"
           "ALTER TABLE Orders ADD CONSTRAINT CK_Hidden CHECK (Qty <> 7)\r\n"
           "ALTER TABLE Orders ADD CONSTRAINT " +
           delimited(u"it's]"_s).toUtf8() +
           " CHECK (Region <> 'x')\r\nGO\r\n"
           "ALTER TABLE Orders NOCHECK CONSTRAINT CK_Off\r\nGO\r\n" +
           (kxsq70::k65 ? "" : "EXEC sp_MS_marksystemobject 'CK_Hidden'\r\nGO\r\n");
}

class ChecksTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(shopScript());
        if constexpr (kxsq70::k65)
            patchCatalogue(dir.path(), "UPDATE sysconstraints SET status = status | -2147483648 "
                                       "WHERE constid = (SELECT id FROM sysobjects WHERE name = 'CK_Hidden')");
        orders = object<kxsq70::Table>(u"Tables"_s, u"dbo.Orders"_s);
        ASSERT_TRUE(orders);
    }
    com::ComPtr<kxsq70::_Check> check(const QString& name) { return orders->Checks()->Item(com::Variant(name)); }
    // name|on or off|repl or nfr|text of the constraint, from the server.
    QString server(const QString& name)
    {
        const QStringList f = rows(u"SELECT o.name, k.status, o.id FROM sysobjects o INNER JOIN sysconstraints k "
                                   u"ON o.id=k.constid WHERE o.type='C' AND o.name='"_s
                                   + kxsq70::doubledQuotes(name) + u"'"_s)
                                  .value(0)
                                  .split(u'|');
        if (f.size() < 3) return {};
        const int status = f[1].toInt();
        return f[0] + u'|' + ((status & 0x4000) ? u"off"_s : u"on"_s) + u'|'
               + ((status & 0x200000) ? u"nfr"_s : u"repl"_s) + u'|'
               + kxsq70::Utility::GetText(shop->Connection().get(), u"Shop"_s, f[2].toInt());
    }

    com::ComPtr<kxsq70::Table> orders;
};

TEST_F(ChecksTest, TheListHoldsTheTablesVisibleChecksInNameOrder)
{
    const auto checks = orders->Checks();
    ASSERT_EQ(checks->Count(), 4) << "CK_Hidden is marked as the system's";
    EXPECT_EQ(checks->Item(com::Variant::i4(0))->Name(), u"CK_Off"_s);
    EXPECT_EQ(checks->Item(com::Variant::i4(2))->Name(), u"ck_Repl"_s);
    EXPECT_EQ(checks->Item(com::Variant::i4(3))->Name(), u"it's]"_s);
    EXPECT_EQ(checks->Item(com::Variant(u"CK_REPL"_s))->Name(), u"ck_Repl"_s);
    EXPECT_FALSE(checks->Item(com::Variant(u"CK_Hidden"_s)));
    EXPECT_FALSE(checks->Item(com::Variant::i4(4)));
    EXPECT_FALSE(checks->Item(com::Variant::i4(-1)));
    EXPECT_FALSE(checks->NewEnum());

    const auto plain = object<kxsq70::Table>(u"Tables"_s, u"dbo.Plain"_s);
    EXPECT_EQ(plain->Checks()->Count(), 0);
    EXPECT_FALSE(plain->Checks()->Item(com::Variant::i4(0)));
}

TEST_F(ChecksTest, TheGettersReadTheServer)
{
    const struct {
        const char* name;
        bool insert, replication;
        const char* text;
    } cases[] = {
        {"CK_Qty", true, true, "(Qty > 0)"},
        {"ck_Repl", true, false, "(Qty < 1000)"},
        {"CK_Off", false, true, "(Qty <> 13)"},
        {"it's]", true, true, "(Region <> 'x')"},
    };
    for (const auto& c : cases) {
        const auto k = check(QString::fromLatin1(c.name));
        ASSERT_TRUE(k) << c.name;
        // The 6.5 build has no EnableForInsert.
        if constexpr (!kxsq70::k65) {
            EXPECT_EQ(k->EnableForInsert(), c.insert) << c.name;
        }
        EXPECT_EQ(k->EnableForReplication(), c.replication) << c.name;
        EXPECT_EQ(k->Text(), QString::fromLatin1(c.text)) << c.name;
    }
}

// One change of a constraint and the constraint as the server then holds
// it: the changed input as asked, the other two as they were. The 6.5 build
// has no EnableForInsert and re-creates every constraint enabled.
struct ChangeCase {
    const char* check;
    const char* property;
    com::Variant value;
    const char* after;
    const char* after65 = nullptr;  // where the 6.5 build's differs
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.check << '.' << c.property; }

class CheckChangeTest : public ChecksTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(CheckChangeTest, ReCreatesTheConstraintWithTheOtherInputsKept)
{
    const ChangeCase& c = GetParam();
    if (kxsq70::k65 && QByteArray(c.property) == "EnableForInsert") GTEST_SKIP() << "a member of the SQL Server 7 build";
    const auto k = check(QString::fromLatin1(c.check));
    ASSERT_TRUE(k);
    com::putProperty(k.get(), QString::fromLatin1(c.property), c.value);
    EXPECT_EQ(server(QString::fromLatin1(c.check)), QString::fromLatin1(kxsq70::k65 && c.after65 ? c.after65 : c.after));
    EXPECT_EQ(orders->Checks()->Count(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CheckChangeTest,
    ::testing::Values(ChangeCase{"ck_Repl", "Text", com::Variant(u"(Qty < 500)"_s), "ck_Repl|on|nfr|(Qty < 500)"},
                      ChangeCase{"CK_Qty", "EnableForInsert", com::Variant(false), "CK_Qty|off|repl|(Qty > 0)"},
                      ChangeCase{"CK_Off", "EnableForInsert", com::Variant(true), "CK_Off|on|repl|(Qty <> 13)"},
                      ChangeCase{"CK_Off", "Text", com::Variant(u"(Qty <> 14)"_s), "CK_Off|off|repl|(Qty <> 14)",
                                 "CK_Off|on|repl|(Qty <> 14)"},
                      ChangeCase{"CK_Off", "EnableForReplication", com::Variant(false), "CK_Off|off|nfr|(Qty <> 13)",
                                 "CK_Off|on|nfr|(Qty <> 13)"},
                      ChangeCase{"CK_Qty", "EnableForReplication", com::Variant(false), "CK_Qty|on|nfr|(Qty > 0)"},
                      ChangeCase{"ck_Repl", "EnableForReplication", com::Variant(true), "ck_Repl|on|repl|(Qty < 1000)"},
                      ChangeCase{"it's]", "Text", com::Variant(u"(Region <> 'it''s')"_s),
                                 "it's]|on|repl|(Region <> 'it''s')"},
                      ChangeCase{"it's]", "EnableForInsert", com::Variant(false), "it's]|off|repl|(Region <> 'x')"}));

// Where a check is attached: the column its sysconstraints row names (0:
// the table) and how that column's syscolumns.domain differs from the
// check's id ("0": it names the check).
class ColumnCheckTest : public ChecksTest {
protected:
    QString attachment(const QString& name)
    {
        return rows(u"SELECT k.colid, c.domain - o.id FROM sysconstraints k INNER JOIN sysobjects o ON o.id=k.constid "
                    u"LEFT OUTER JOIN syscolumns c ON c.id=k.id AND c.colid=k.colid WHERE o.name='"_s + name + u"'"_s)
            .value(0);
    }
};

TEST_F(ColumnCheckTest, AColumnsOwnCheckStaysTheColumnsThroughEveryChange)
{
    const auto authors = object<kxsq70::Table>(u"Tables"_s, u"dbo.authors"_s);
    ASSERT_TRUE(authors);
    ASSERT_EQ(authors->Checks()->Count(), 2);
    const auto own = authors->Checks()->Item(com::Variant::i4(0));
    const QString name = own->Name();
    ASSERT_TRUE(name.startsWith(u"CK__authors__au_id"_s)) << name.toStdString();
    ASSERT_EQ(attachment(name), u"1|0"_s);
    const QString text = own->Text();
    own->putText(u"(au_id like '[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9]_')"_s);
    EXPECT_EQ(attachment(name), u"1|0"_s) << "still au_id's, domain naming the new id";
    own->putEnableForReplication(false);
    EXPECT_EQ(attachment(name), u"1|0"_s);
    if constexpr (!kxsq70::k65) {
        own->putEnableForInsert(false);
        EXPECT_EQ(attachment(name), u"1|0"_s);
        own->putEnableForInsert(true);
    }
    own->putEnableForReplication(true);
    own->putText(text);
    EXPECT_EQ(server(name), name + u"|on|repl|"_s + text);
    EXPECT_EQ(attachment(name), u"1|0"_s);

    // The table's check stays the table's.
    const auto table = authors->Checks()->Item(com::Variant(u"CK_names"_s));
    table->putText(u"(au_lname <> 'x')"_s);
    EXPECT_EQ(attachment(u"CK_names"_s).section(u'|', 0, 0), u"0"_s);
}

TEST_F(ColumnCheckTest, ARenamedColumnKeepsItsOwnCheck)
{
    const auto authors = object<kxsq70::Table>(u"Tables"_s, u"dbo.authors"_s);
    const QString name = authors->Checks()->Item(com::Variant::i4(0))->Name();
    authors->Columns()->Item(com::Variant(u"au_id"_s))->putName(u"author_id"_s);
    EXPECT_EQ(attachment(name), u"1|0"_s);
    EXPECT_EQ(server(name), name + u"|on|repl|(author_id like '[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]')"_s);
    EXPECT_EQ(server(u"CK_names"_s), u"CK_names|on|repl|(au_lname <> author_id)"_s);
    EXPECT_EQ(attachment(u"CK_names"_s).section(u'|', 0, 0), u"0"_s);
}

TEST_F(ChecksTest, DisablingIsAStatementOfItsOwn)
{
    // The 6.5 build's: v65/tests/TablePartsTest.cpp.
    KXSQ_SEVEN_ONLY();
    EXPECT_EQ(kxsq70::Check::recreateScript(u"dbo"_s, u"Orders"_s, u"CK"_s, u"(a > 0)"_s, false, false, true),
              u"SETUSER\r\nALTER TABLE dbo.Orders\r\nDROP CONSTRAINT CK\r\nGO\r\nALTER TABLE dbo.Orders\r\n"
              u"ADD CONSTRAINT CK\r\nCHECK NOT FOR REPLICATION (a > 0)\r\nGO\r\n"
              u"ALTER TABLE dbo.Orders NOCHECK CONSTRAINT CK"_s);
    EXPECT_EQ(kxsq70::Check::recreateScript(u"dbo"_s, u"Order Lines"_s, u"it's"_s, u"(a > 0)"_s, true, true, false),
              u"ALTER TABLE dbo.[Order Lines]\r\nDROP CONSTRAINT [it's]\r\nGO\r\nALTER TABLE dbo.[Order Lines]\r\n"
              u"ADD CONSTRAINT [it's]\r\nCHECK (a > 0)"_s);
    EXPECT_TRUE(kxsq70::Check::recreateScript(u"dbo"_s, u"t"_s, u"CK"_s, u"(a > 0)"_s, true, true, false, u"Unit Price"_s)
                    .endsWith(u"CHECK (a > 0) FOR [Unit Price]"_s));
}

TEST_F(ChecksTest, ATextTheServerRefusesLeavesTheConstraintAsItWas)
{
    const auto k = check(u"CK_Off"_s);
    EXPECT_NE(raised([&] { k->putText(u"(Qty > )"_s); }).number, 0) << "the server refuses the syntax";
    EXPECT_EQ(server(u"CK_Off"_s), u"CK_Off|off|repl|(Qty <> 13)"_s);
}

// The text goes into the script as it stands: one parenthesised condition
// and nothing more, or nothing is sent.
TEST_F(ChecksTest, ATextThatCouldRunMoreThanItsConditionIsRefused)
{
    const char* const refused[] = {
        "(Qty > 0); DROP TABLE Plain",
        "(Qty > 0)\r\nGO\r\nDROP TABLE Plain",
        "(Qty > 0) -- the rest",
        "(Qty > 0) /* the rest",
        "(Qty > 0 /* /* */ )",
        "(Qty > 0) OR (1 = 1)",
        "(Qty > 0) DROP TABLE Plain",
        "Qty > 0",
        "(Qty > 0",
        "(Qty > 0))",
        "(Region <> 'x)",
        "([Qty > 0)",
        "",
    };
    const auto k = check(u"CK_Qty"_s);
    for (const char* text : refused) {
        // A bracket is an ordinary character to the 6.5 build: that text is
        // one condition, which the server refuses.
        if (kxsq70::k65 && text[1] == '[') continue;
        const Raised r = raised([&] { k->putText(QString::fromLatin1(text)); });
        EXPECT_EQ(r.number, -32767) << text;
        EXPECT_TRUE(r.message.startsWith(u"The check text is not one parenthesised search condition: "_s))
            << r.message.toStdString();
        EXPECT_EQ(server(u"CK_Qty"_s), u"CK_Qty|on|repl|(Qty > 0)"_s) << text;
    }
    EXPECT_EQ(rows(u"SELECT name FROM sysobjects WHERE name='Plain'"_s), QStringList{u"Plain"_s});
    for (const char* text : {"((Qty > 0) AND (Region <> ';'))", "(Qty > 0 /* positive */)", "(Region NOT LIKE 'GO%')"})
        EXPECT_EQ(raised([&] { k->putText(QString::fromLatin1(text)); }).number, 0) << text;
}

struct CheckRenameCase {
    const char* from;
    const char* to;
};

void PrintTo(const CheckRenameCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class CheckRenameTest : public ChecksTest, public ::testing::WithParamInterface<CheckRenameCase> {};

TEST_P(CheckRenameTest, TheServerAndTheListTakeTheNewName)
{
    const QString from = QString::fromLatin1(GetParam().from), to = QString::fromLatin1(GetParam().to);
    const auto checks = orders->Checks();
    const auto k = checks->Item(com::Variant(from));
    ASSERT_TRUE(k);
    const QString before = server(from);
    k->putName(to);
    EXPECT_EQ(k->Name(), to);
    EXPECT_EQ(server(to), to + before.mid(before.indexOf(u'|')));
    EXPECT_EQ(checks->Item(com::Variant(to)).get(), k.get());
    if (from.compare(to, Qt::CaseInsensitive) != 0) {
        EXPECT_FALSE(checks->Item(com::Variant(from)));
    }
    EXPECT_EQ(checks->Count(), 4);
    EXPECT_EQ(k->Text(), before.section(u'|', 3)) << "the getters find it under the new name";
}

INSTANTIATE_TEST_SUITE_P(Names, CheckRenameTest,
                         ::testing::Values(CheckRenameCase{"CK_Qty", "CK_Quantity"}, CheckRenameCase{"ck_Repl", "CK_REPL"},
                                           CheckRenameCase{"it's]", "O'Brien]s"}, CheckRenameCase{"CK_Off", "it's"}));

TEST_F(ChecksTest, ARenameToAnotherChecksNameFailsAndKeepsTheName)
{
    const auto k = check(u"CK_Qty"_s);
    EXPECT_NE(raised([&] { k->putName(u"CK_Off"_s); }).number, 0);
    EXPECT_EQ(k->Name(), u"CK_Qty"_s);
    EXPECT_EQ(orders->Checks()->Item(com::Variant(u"ck_qty"_s)).get(), k.get());
}

TEST_F(ChecksTest, EveryObjectDiesWhenTheTableIsDisposed)
{
    const auto checks = orders->Checks();
    const auto first = checks->Item(com::Variant::i4(0));
    const auto last = checks->Item(com::Variant::i4(3));
    orders->Dispose();
    EXPECT_EQ(raised([&] { first->Text(); }).number, com::vbError(91).number());
    EXPECT_EQ(raised([&] { checks->Count(); }).number, com::vbError(91).number());
    for (com::IUnknown* held :
         std::initializer_list<com::IUnknown*>{orders.get(), checks.get(), first.get(), last.get()}) {
        held->AddRef();
        EXPECT_EQ(held->Release(), 1u);
    }
}

}  // namespace
