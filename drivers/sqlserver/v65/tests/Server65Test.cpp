// The 6.5 build over a 6.50 stand-in server: the collections' lists (every
// owner from its own row, objects of the system-object bit listed, this
// build's pictures and delimiters), renames that send the quoted new name
// and an IObject.Name kept without a query, quoted identifiers without
// asking the server, and a rename's frame on a table nothing depends on.
#include "../../tests/CatalogueFile.h"
#include "../../tests/TextFixture.h"

#include <Driver.h>
#include <Project.h>
#include <SchemaObject.h>
#include <Table.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace {

// Owners dbo and clerk; names that need double quotes; a procedure marked
// as a system object; two tables of one name.
const char kShop65[] =
    "CREATE DATABASE Shop\r\nGO\r\n"
    "EXEC sp_addlogin 'clerk', 'clerkpw'\r\nGO\r\n"
    "USE Shop\r\nEXEC sp_adduser 'clerk'\r\nGO\r\n"
    "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"
    "CREATE TABLE dbo.T1 (a int)\r\n"
    "CREATE TABLE clerk.T2 (a int)\r\n"
    "CREATE TABLE clerk.T1 (a int)\r\n"
    "CREATE TABLE dbo.\"Order Details\" (OrderID int)\r\n"
    "CREATE TABLE dbo.\"a\"\"b\" (a int)\r\nGO\r\n"
    "CREATE VIEW Sales AS SELECT a FROM T1\r\nGO\r\n"
    "CREATE PROCEDURE Report AS SELECT 1\r\nGO\r\n"
    "CREATE PROCEDURE Hidden AS SELECT 4\r\nGO\r\n"
    "EXEC sp_MS_marksystemobject 'Hidden'\r\nGO\r\n"
    "CREATE RULE r AS @v > 0\r\nGO\r\n"
    "CREATE DEFAULT d AS 0\r\nGO\r\n";

using kxsq70test::parametersFor;

QString line(const QString& name, int bitmap, bool updatable = true)
{
    return name + u'\t' + QString::number(bitmap) + u"\t\t1\t"_s + (updatable ? u"1"_s : u"0"_s) + u"\t0\t0"_s;
}

class Server65Test : public kxsq70test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        com::ComPtr<com::IDispatch> given(log.get());
        driver->Initialize(0, given);
        run(kShop65);
        shop = projectFor(u"Shop"_s, parametersFor(u"Shop"_s));
    }
    void TearDown() override
    {
        driver->ShutDown();
        ServerTest::TearDown();
    }
    com::ComPtr<kxsq65::Project> projectFor(const QString& name, const QString& text)
    {
        const auto p = driver->GetProject(name, text);
        return com::ComPtr<kxsq65::Project>(static_cast<kxsq65::Project*>(p.get()));
    }
    static QStringList sorted(const QString& list)
    {
        QStringList lines = list.isEmpty() ? QStringList() : list.split(u"\r\n"_s);
        lines.sort();
        return lines;
    }
    QString list(const com::ComPtr<kxsq65::Project>& p, const QString& collection)
    {
        return p->GetCollection(collection)->EnumObjects();
    }

    com::ComPtr<kxsq65::Driver> driver = com::make<kxsq65::Driver>();
    com::ComPtr<kxsq65::Project> shop;
};

}  // namespace

TEST_F(Server65Test, TheListsCarryEachRowsOwnerAndThePicturesOf65)
{
    const struct {
        const char* collection;
        QStringList lines;
    } cases[] = {
        {"Tables",
         {line(u"clerk.T1"_s, 7), line(u"clerk.T2"_s, 7), line(u"dbo.\"Order Details\""_s, 7),
          line(u"dbo.\"a\"\"b\""_s, 7), line(u"dbo.T1"_s, 7)}},
        // The procedure marked as a system object is listed too.
        {"StoredProcedures", {line(u"dbo.Hidden"_s, 6), line(u"dbo.Report"_s, 6)}},
        {"Views", {line(u"dbo.Sales"_s, 9)}},
        {"Rules", {line(u"dbo.r"_s, 4)}},
        {"Defaults", {line(u"dbo.d"_s, 3)}},
    };
    for (const auto& c : cases) {
        const QString text = list(shop, QString::fromLatin1(c.collection));
        EXPECT_EQ(sorted(text), c.lines) << c.collection;
        EXPECT_FALSE(text.endsWith(u"\r\n"_s));
        // What is listed is found again under its listed name.
        for (const QString& l : sorted(text)) {
            const QString name = l.section(u'\t', 0, 0);
            const auto o = shop->GetCollection(QString::fromLatin1(c.collection))->GetObject(name);
            ASSERT_TRUE(o) << name.toStdString();
            EXPECT_EQ(o->Name(), name);
            o->Dispose();
        }
    }
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(Server65Test, AnotherLoginMayChangeOnlyWhatItOwns)
{
    const auto clerk = projectFor(u"Shop"_s, parametersFor(u"Shop"_s, u"clerk"_s, u"clerkpw"_s));
    EXPECT_EQ(sorted(list(clerk, u"Tables"_s)),
              (QStringList{line(u"clerk.T1"_s, 7, true), line(u"clerk.T2"_s, 7, true),
                           line(u"dbo.\"Order Details\""_s, 7, false), line(u"dbo.\"a\"\"b\""_s, 7, false),
                           line(u"dbo.T1"_s, 7, false)}));
}

// The stand-in's master holds no extended procedure, so the list is empty
// (not a lone line break); on any other database there is no such list.
TEST_F(Server65Test, OnlyMasterHasExtendedProcedures)
{
    const auto master = projectFor(u"Master"_s, parametersFor(u"master"_s));
    const QString collections = master->EnumCollections();
    ASSERT_TRUE(collections.split(u'\t').contains(u"ExtendedProcedures"_s)) << collections.toStdString();
    EXPECT_EQ(list(master, u"ExtendedProcedures"_s), QString());
    EXPECT_FALSE(shop->EnumCollections().contains(u"ExtendedProcedures"_s));
    EXPECT_EQ(log->Count(), 0);
}

// An extended procedure of master (a procedure made there, its catalogue
// row then given the type 'X') is listed with the stored procedures'
// picture, under its owner, and found again.
TEST_F(Server65Test, MastersExtendedProceduresCarryTheProceduresPicture)
{
    run("USE master\r\nGO\r\nCREATE PROCEDURE xp_report AS SELECT 1\r\nGO\r\n");
    kxsq70test::patchCatalogue(dir.path(), "UPDATE sysobjects SET type = 'X' WHERE name = 'xp_report'",
                               kxsq70test::Databases::MasterOnly);
    const auto master = projectFor(u"Master"_s, parametersFor(u"master"_s));
    EXPECT_EQ(list(master, u"ExtendedProcedures"_s), line(u"dbo.xp_report"_s, 6));
    EXPECT_FALSE(list(master, u"StoredProcedures"_s).contains(u"xp_report"_s));
    const auto o = master->GetCollection(u"ExtendedProcedures"_s)->GetObject(u"dbo.xp_report"_s);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Name(), u"dbo.xp_report"_s);
    o->Dispose();
    EXPECT_EQ(log->Count(), 0);
}

// A database whose name needs delimiting lists its objects: the login's user
// id is asked for under the quoted name.
TEST_F(Server65Test, ADatabaseNamedWithABlankListsItsObjects)
{
    run("CREATE DATABASE \"Back Office\"\r\nGO\r\nUSE \"Back Office\"\r\nGO\r\nCREATE TABLE Ledger (a int)\r\nGO\r\n");
    const auto office = projectFor(u"Office"_s, parametersFor(u"Back Office"_s));
    EXPECT_EQ(list(office, u"Tables"_s), line(u"dbo.Ledger"_s, 7));
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(Server65Test, RenameStatementsQuoteTheNewName)
{
    const struct {
        const char* cached;
        const char* now;
        const char* statement;
    } cases[] = {
        {"T1", "New Name", "EXEC sp_rename 'dbo.T1', '\"New Name\"', 'OBJECT'"},
        {"T1", "Plain", "EXEC sp_rename 'dbo.T1', 'Plain', 'OBJECT'"},
        {"Order Details", "O'Brien", "EXEC sp_rename 'dbo.\"Order Details\"', '\"O''Brien\"', 'OBJECT'"},
        {"T1", "a\"b", "EXEC sp_rename 'dbo.T1', '\"a\"\"b\"', 'OBJECT'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxsq65::SchemaIdentity::renameStatement(kxsq65::Table::facts(), u"dbo"_s,
                                                          QString::fromLatin1(c.cached), QString::fromLatin1(c.now)),
                  QString::fromLatin1(c.statement));
}

// IObject.Name reports the name the object keeps: the new one after a
// rename, the old one after a refused rename, whatever the server's name
// is now.
TEST_F(Server65Test, IObjectNameIsTheKeptName)
{
    const auto o = shop->GetCollection(u"Tables"_s)->GetObject(u"dbo.T1"_s);
    ASSERT_TRUE(o);
    com::putProperty(o.get(), u"Name"_s, com::Variant(u"New Name"_s));
    EXPECT_EQ(o->Name(), u"dbo.\"New Name\""_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(o.get(), u"Name"_s)), u"New Name"_s) << "the server took the plain name";
    EXPECT_TRUE(sorted(list(shop, u"Tables"_s)).contains(line(u"dbo.\"New Name\""_s, 7)));
    // Refused (the name is taken): the object keeps its name.
    EXPECT_THROW(com::putProperty(o.get(), u"Name"_s, com::Variant(u"Order Details"_s)), com::Error);
    EXPECT_EQ(o->Name(), u"dbo.\"New Name\""_s);
    // Renamed behind the object's back, it still reports what it keeps.
    run("USE Shop\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\nEXEC sp_rename 'dbo.\"New Name\"', 'Elsewhere'\r\nGO\r\n");
    EXPECT_EQ(o->Name(), u"dbo.\"New Name\""_s);
    o->Dispose();
}

TEST_F(Server65Test, QuotedIdentifiersAreOnWithoutAConnection)
{
    const auto nowhere = projectFor(u"Nowhere"_s, parametersFor(u"Shop"_s).replace(u"Alpha"_s, u"Nobody"_s));
    EXPECT_TRUE(nowhere->QuotedIdentifiers());
    EXPECT_TRUE(shop->QuotedIdentifiers());
}

// A table no article publishes and no check names: the change statement
// alone, framed by GO.
TEST_F(Server65Test, TheFrameOfAPlainTableIsTheStatementAlone)
{
    const auto o = shop->GetCollection(u"Tables"_s)->GetObject(u"dbo.T1"_s);
    ASSERT_TRUE(o);
    const auto table = static_cast<kxsq65::Table*>(o.get());
    EXPECT_EQ(shop->Wrap(table->ID(), u"T9"_s, QString(), QString(), u"EXEC x"_s), u"EXEC x\r\nGO\r\n"_s);
    o->Dispose();
}
