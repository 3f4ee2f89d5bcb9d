// The schema-object collections and their objects over a stand-in server:
// the lists, the lookups, the live owner and name, the renames, the table's
// parts and the data types' properties.
#include "ServerFixture.h"

#include <Driver.h>
#include <Project.h>
#include <Table.h>
#include <UserDefinedDatatype.h>
#include <Utility.h>

#include <com/LateBound.h>
#include <support/DataString.h>

#include <algorithm>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << s.join(u" | "_s).toStdString(); }

namespace {

using kxsq70test::delimited;
using kxsq70test::sqlName;

// Owners dbo, fred and "sales team"; names that need delimiting or hold a
// quote; a hidden procedure, a replication filter procedure, a column
// DEFAULT constraint beside a stand-alone default, and two types.
QByteArray shopScript()
{
    return "CREATE DATABASE Shop\r\nGO\r\n"
           "EXEC sp_addlogin 'fred', 'fredpw'\r\nEXEC sp_addlogin 'sales', 'salespw'\r\nGO\r\n" +
           kxsq70test::quotedNamesOn() +
           "USE Shop\r\nEXEC sp_adduser 'fred'\r\nEXEC sp_adduser 'sales', 'sales team'\r\n"
           "EXEC sp_addtype ssn, 'char(9)', 'NOT NULL'\r\n"
           "EXEC sp_addtype zip_code, 'char(5)', 'NULL'\r\n"
           "EXEC sp_addtype amount, 'decimal(7,2)', 'NULL'\r\nGO\r\n"
           "CREATE TABLE dbo." + sqlName("Order Details") + " (OrderID int, Qty smallint)\r\n"
           "CREATE TABLE dbo.orders (OrderID int, Region varchar(20) DEFAULT 'West')\r\n"
           "CREATE TABLE " + sqlName("sales team") + ".orders (OrderID int)\r\n"
           "CREATE TABLE dbo." + sqlName("O'Brien") + " (a int)\r\n"
           "CREATE TABLE fred." + sqlName("1st]") + " (a int)\r\nGO\r\n"
           "CREATE VIEW Sales AS SELECT OrderID FROM " + sqlName("Order Details") + "\r\nGO\r\n"
           "CREATE PROCEDURE Report AS SELECT 1\r\nGO\r\n"
           "CREATE PROCEDURE Hidden AS SELECT 4\r\nGO\r\n"
           "EXEC sp_MS_marksystemobject 'Hidden'\r\nGO\r\n"
           "CREATE RULE r AS @zip LIKE '[0-9]%'\r\nGO\r\n"
           "CREATE DEFAULT d AS 'none'\r\nGO\r\n"
           "EXEC sp_addpublication @publication='TransPub', @repl_freq='continuous', @description='t', "
           "@status='active'\r\n"
           "EXEC sp_addarticle @publication='TransPub',@article='Details'," + kxsq70test::articleSource("Order Details") +
           "@schema_option=0x73,@status=0x01,@pre_creation_cmd='drop', @type='logbased',"
           "@description='all',@vertical_partition=false\r\n"
           "EXEC sp_articlefilter @publication='TransPub',@article='Details',@filter_name='flt_details',"
           "@filter_clause='Qty > 0'\r\nGO\r\n";
}

// The fixture's names that need delimiting, as the build writes them.
QString details() { return u"dbo."_s + delimited(u"Order Details"_s); }
QString salesTeamOrders() { return delimited(u"sales team"_s) + u".orders"_s; }
QString obrien() { return u"dbo."_s + delimited(u"O'Brien"_s); }
QString fredsFirst() { return u"fred."_s + delimited(u"1st]"_s); }

// A collection's picture: the 6.5 build has no merge picture (the 7 build's
// 4), so every id above 3 is one lower there.
int picture(int seven) { return kxsq70::k65 && seven > 3 ? seven - 1 : seven; }

QString parametersFor(const QString& database, const QString& login = QString(), const QString& password = QString())
{
    const auto data = com::make<zkcom::DataString>();
    data->SetValue(u"Server"_s, u"Alpha"_s, false);
    data->SetValue(u"TrustedConnection"_s, login.isEmpty() ? u"Yes"_s : u"No"_s, false);
    data->SetValue(u"Login"_s, login, false);
    data->SetValue(u"Password"_s, password, true);
    data->SetValue(u"LoginTimeout"_s, u"15"_s, false);
    data->SetValue(u"Database"_s, database, false);
    return data->Text();
}

class SqlSchemaTest : public kxsq70test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        com::ComPtr<com::IDispatch> given(log.get());
        driver->Initialize(0, given);
        run(shopScript());
        shop = projectFor(parametersFor(u"Shop"_s));
    }
    void TearDown() override
    {
        driver->ShutDown();
        ServerTest::TearDown();
    }

    com::ComPtr<kxsq70::Project> projectFor(const QString& text)
    {
        const auto p = driver->GetProject(u"Shop"_s, text);
        return com::ComPtr<kxsq70::Project>(static_cast<kxsq70::Project*>(p.get()));
    }
    static QStringList sorted(const QString& list)
    {
        QStringList lines = list.isEmpty() ? QStringList() : list.split(u"\r\n"_s);
        lines.sort();
        return lines;
    }
    com::ComPtr<kxdrv::IObject> object(const QString& collection, const QString& name)
    {
        return shop->GetCollection(collection)->GetObject(name);
    }
    com::Variant property(const com::ComPtr<kxdrv::IObject>& o, const QString& name)
    {
        return com::getProperty(o.get(), name);
    }
    void put(const com::ComPtr<kxdrv::IObject>& o, const QString& name, const QString& value)
    {
        com::putProperty(o.get(), name, com::Variant(value));
    }

    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
    com::ComPtr<kxsq70::Project> shop;
};

// Name, bitmap, empty stamp, readable, updatable (the database owner may
// change everything), neither self-scanning nor reconstitutable.
QString line(const QString& name, int bitmap, bool updatable = true)
{
    return name + u'\t' + QString::number(bitmap) + u"\t\t1\t"_s + (updatable ? u"1"_s : u"0"_s) + u"\t0\t0"_s;
}

TEST_F(SqlSchemaTest, EachCollectionListsItsKind)
{
    struct Case {
        const char* collection;
        QStringList lines;
    } cases[] = {
        {"Tables",
         {line(salesTeamOrders(), picture(8)), line(obrien(), picture(8)), line(details(), picture(8)),
          line(u"dbo.orders"_s, picture(8)), line(fredsFirst(), picture(8))}},
        // The filter procedure (RF) beside the ordinary one; the hidden one
        // left out by the 7 build, listed by the 6.5 build.
        {"StoredProcedures", kxsq70::k65 ? QStringList{line(u"dbo.Hidden"_s, 6), line(u"dbo.Report"_s, 6),
                                                       line(u"dbo.flt_details"_s, 6)}
                                         : QStringList{line(u"dbo.Report"_s, 7), line(u"dbo.flt_details"_s, 7)}},
        {"Views", {line(u"dbo.Sales"_s, picture(10))}},
        {"Rules", {line(u"dbo.r"_s, picture(5))}},
        // The column's DEFAULT constraint is no stand-alone default.
        {"Defaults", {line(u"dbo.d"_s, 3)}},
        // Only the types above 100: the base types are not listed.
        {"UserDefinedDatatypes", {line(u"dbo.amount"_s, 2), line(u"dbo.ssn"_s, 2), line(u"dbo.zip_code"_s, 2)}},
    };
    for (const auto& c : cases) {
        const QString list = shop->GetCollection(QString::fromLatin1(c.collection))->EnumObjects();
        EXPECT_EQ(sorted(list), c.lines) << c.collection;
        for (const QString& l : sorted(list)) EXPECT_EQ(l.count(u'\t'), 6) << l.toStdString();
    }
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(SqlSchemaTest, AnEmptyDatabaseListsNothing)
{
    run("CREATE DATABASE Empty\r\n");
    const auto empty = projectFor(parametersFor(u"Empty"_s));
    EXPECT_EQ(empty->GetCollection(u"Tables"_s)->EnumObjects(), QString());
    EXPECT_EQ(empty->GetCollection(u"Views"_s)->EnumObjects(), QString());
}

TEST_F(SqlSchemaTest, AnotherUserMayChangeOnlyWhatItOwns)
{
    const auto fred = projectFor(parametersFor(u"Shop"_s, u"fred"_s, u"fredpw"_s));
    const QStringList tables = sorted(fred->GetCollection(u"Tables"_s)->EnumObjects());
    EXPECT_EQ(tables, (QStringList{line(salesTeamOrders(), picture(8), false), line(obrien(), picture(8), false),
                                   line(details(), picture(8), false), line(u"dbo.orders"_s, picture(8), false),
                                   line(fredsFirst(), picture(8), true)}))
        << log->Count();
}

TEST_F(SqlSchemaTest, ListedNamesAreFoundAgain)
{
    struct Case {
        const char* collection;
        QString name;
        bool found;
    } cases[] = {
        {"Tables", details(), true},
        {"Tables", salesTeamOrders(), true},
        {"Tables", u"dbo.orders"_s, true},
        {"Tables", obrien(), true},
        {"Tables", fredsFirst(), true},
        {"Tables", u"fred.orders"_s, false},
        {"StoredProcedures", u"dbo.Hidden"_s, true},  // left out of the 7 build's list, found by name
        {"StoredProcedures", u"dbo.flt_details"_s, true},
        {"StoredProcedures", u"dbo.Sales"_s, false},
        {"Views", u"dbo.Sales"_s, true},
        {"Rules", u"dbo.r"_s, true},
        {"Defaults", u"dbo.d"_s, true},
        {"UserDefinedDatatypes", u"dbo.ssn"_s, true},
        {"UserDefinedDatatypes", u"dbo.int"_s, false},
        {"Tables", u"dbo.Nothing"_s, false},
    };
    for (const auto& c : cases) {
        const QString& name = c.name;
        const auto o = object(QString::fromLatin1(c.collection), name);
        ASSERT_EQ(bool(o), c.found) << c.collection << " " << name.toStdString();
        if (o) {
            EXPECT_EQ(o->Name(), name);
            o->Dispose();
        }
    }
    // The column's DEFAULT constraint is not found under its own name.
    const auto connection = shop->Connection();
    const QString constraint = com::vb::CStr(connection->Execute(
        u"USE Shop\r\nSELECT name FROM sysobjects WHERE type='D' AND category<>0"_s)->Value(1, 1));
    EXPECT_FALSE(object(u"Defaults"_s, u"dbo."_s + kxsq70::Utility::QuoteName(constraint))) << constraint.toStdString();
    // Every lookup makes a new object.
    const auto one = object(u"Views"_s, u"dbo.Sales"_s);
    const auto two = object(u"Views"_s, u"dbo.Sales"_s);
    EXPECT_NE(one.get(), two.get());
    // A name without an owner is refused, with the collection's context.
    try {
        object(u"Tables"_s, u"orders"_s);
        ADD_FAILURE() << "a name without owner was looked up";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbError(9).number());
        EXPECT_TRUE(e.description().contains(kxsq70test::projectName() + u".Tables.ICollection_GetObject"_s))
            << e.description().toStdString();
    }
}

TEST_F(SqlSchemaTest, TheLookupStatementDoublesQuotes)
{
    EXPECT_EQ(kxsq70::lookupStatement(kxsq70::CollectionKind::Tables, u"Shop"_s, u"dbo"_s, u"O'Brien"_s),
              u"USE Shop\r\nSELECT sysobjects.id, sysobjects.uid\r\n"
              u"FROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid\r\n"
              u"WHERE sysobjects.type='U'\r\nAND sysobjects.name='O''Brien'\r\nAND sysusers.name='dbo'"_s);
    EXPECT_EQ(kxsq70::listStatement(kxsq70::CollectionKind::UserDefinedDatatypes, u"Order Details"_s),
              u"USE "_s + delimited(u"Order Details"_s) + u"\r\nSELECT systypes.name, systypes.uid, sysusers.name\r\n"
              u"FROM systypes INNER JOIN sysusers ON systypes.uid=sysusers.uid\r\nWHERE systypes.usertype>100"_s);
}

// The rename statement: owner and cached name quoted and joined, both
// arguments with their quotes doubled, the type's kind for a data type. The
// 6.5 build quotes the new name too; the 7 build sends it as it is.
TEST_F(SqlSchemaTest, RenameStatements)
{
    struct Case {
        const kxsq70::ObjectFacts& facts;
        const char* owner;
        const char* cached;
        const char* now;
        const char* seven;
        const char* sixFive;
    } cases[] = {
        {kxsq70::Table::facts(), "dbo", "Order Details", "Lines", "EXEC sp_rename 'dbo.[Order Details]', 'Lines', 'OBJECT'",
         "EXEC sp_rename 'dbo.\"Order Details\"', 'Lines', 'OBJECT'"},
        {kxsq70::Table::facts(), "dbo", "orders", "O'Brien", "EXEC sp_rename 'dbo.orders', 'O''Brien', 'OBJECT'",
         "EXEC sp_rename 'dbo.orders', '\"O''Brien\"', 'OBJECT'"},
        {kxsq70::Table::facts(), "O'Neil", "it's", "x", "EXEC sp_rename '[O''Neil].[it''s]', 'x', 'OBJECT'",
         "EXEC sp_rename '\"O''Neil\".\"it''s\"', 'x', 'OBJECT'"},
        {kxsq70::UserDefinedDatatype::facts(), "dbo", "ssn", "tax id", "EXEC sp_rename 'dbo.ssn', 'tax id', 'USERDATATYPE'",
         "EXEC sp_rename 'dbo.ssn', '\"tax id\"', 'USERDATATYPE'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxsq70::SchemaIdentity::renameStatement(c.facts, QString::fromLatin1(c.owner),
                                                          QString::fromLatin1(c.cached), QString::fromLatin1(c.now)),
                  QString::fromLatin1(kxsq70::k65 ? c.sixFive : c.seven));
}

// A rename through the object: the server's name changes, the object's
// live names follow, and the next rename starts from the new name.
TEST_F(SqlSchemaTest, RenamesGoToTheServer)
{
    struct Case {
        const char* collection;
        QString name;
        const char* first;
        const char* second;
        QString listed;  // the form after the second rename
    } cases[] = {
        {"Tables", details(), "Lines", "O'Brien's", u"dbo."_s + delimited(u"O'Brien's"_s)},
        {"StoredProcedures", u"dbo.Report"_s, "Summary", "Report2", u"dbo.Report2"_s},
        {"Views", u"dbo.Sales"_s, "Revenue", "Sales 2", u"dbo."_s + delimited(u"Sales 2"_s)},
        {"Rules", u"dbo.r"_s, "digits", "r2", u"dbo.r2"_s},
        {"Defaults", u"dbo.d"_s, "none_default", "d2", u"dbo.d2"_s},
        {"UserDefinedDatatypes", u"dbo.ssn"_s, "tax_id", "ssn2", u"dbo.ssn2"_s},
    };
    for (const auto& c : cases) {
        const QString collection = QString::fromLatin1(c.collection);
        const auto o = object(collection, c.name);
        ASSERT_TRUE(o) << c.name.toStdString();
        put(o, u"Name"_s, QString::fromLatin1(c.first));
        EXPECT_EQ(com::vb::CStr(property(o, u"Name"_s)), QString::fromLatin1(c.first));
        put(o, u"Name"_s, QString::fromLatin1(c.second));
        EXPECT_EQ(o->Name(), c.listed);
        EXPECT_EQ(com::vb::CStr(property(o, u"Owner"_s)), u"dbo"_s);
        EXPECT_TRUE(sorted(shop->GetCollection(collection)->EnumObjects()).join(u'\n').contains(c.listed))
            << c.listed.toStdString();
        o->Dispose();
    }
    EXPECT_EQ(log->Count(), 0);
}

// A rename the server refuses changes nothing: the object keeps its old
// name, and the next attempt starts from it again.
TEST_F(SqlSchemaTest, ARefusedRenameKeepsTheCachedName)
{
    const auto o = object(u"Tables"_s, u"dbo.orders"_s);
    ASSERT_TRUE(o);
    const auto table = static_cast<kxsq70::Table*>(o.get());
    EXPECT_THROW(put(o, u"Name"_s, u"Order Details"_s), com::Error);  // in use
    EXPECT_EQ(table->CachedName(), u"orders"_s);
    EXPECT_EQ(o->Name(), u"dbo.orders"_s);
    put(o, u"Name"_s, u"Orders2"_s);
    EXPECT_EQ(table->CachedName(), u"Orders2"_s);
    // Renamed by another object, this one's cached name is stale: the
    // server refuses it, and the name stays cached. The 7 build reads the
    // name it reports from the server, the 6.5 build reports the kept one.
    const auto other = object(u"Tables"_s, u"dbo.Orders2"_s);
    put(other, u"Name"_s, u"Orders3"_s);
    EXPECT_THROW(put(o, u"Name"_s, u"Orders4"_s), com::Error);
    EXPECT_EQ(table->CachedName(), u"Orders2"_s);
    EXPECT_EQ(o->Name(), kxsq70::k65 ? u"dbo.Orders2"_s : u"dbo.Orders3"_s);
    EXPECT_EQ(com::vb::CStr(property(o, u"Name"_s)), u"Orders3"_s) << "the Name property reads the server in both";
}

TEST_F(SqlSchemaTest, AnObjectGoneFromTheServerRaises)
{
    const auto o = object(u"Views"_s, u"dbo.Sales"_s);
    ASSERT_TRUE(o);
    shop->Connection()->ExecuteTransaction(u"USE Shop\r\nDROP VIEW dbo.Sales"_s);
    // The 6.5 build's IObject.Name is the kept name, asking the server nothing.
    if (kxsq70::k65) {
        EXPECT_EQ(o->Name(), u"dbo.Sales"_s);
    } else {
        EXPECT_THROW(o->Name(), com::Error);
    }
    EXPECT_THROW(property(o, u"Name"_s), com::Error);
}

TEST_F(SqlSchemaTest, DisposeEndsTheObjectsUseOfTheServer)
{
    const auto o = object(u"Rules"_s, u"dbo.r"_s);
    ASSERT_TRUE(o);
    o->SetMode(kxdrv::kxModeRead);
    o->Dispose();
    o->Dispose();
    o->SetMode(static_cast<kxdrv::ModeConstants>(7));
    o->Scan(u"P"_s, u"dbo.r"_s, true, u"buffer"_s);
    o->Reconstitute();
    EXPECT_THROW(o->Name(), com::Error);
    EXPECT_THROW(property(o, u"Text"_s), com::Error);
}

TEST_F(SqlSchemaTest, ATableHoldsItsPartsUntilDisposed)
{
    const auto o = object(u"Tables"_s, details());
    ASSERT_TRUE(o);
    const auto table = static_cast<kxsq70::Table*>(o.get());
    const int32_t id = table->ID(), uid = table->UID();
    EXPECT_EQ(uid, 1);
    for (const char* part : {"Checks", "Columns", "Indexes", "Relationships", "Triggers"}) {
        const com::Variant value = property(o, QString::fromLatin1(part));
        ASSERT_TRUE(value.isObject()) << part;
        // Order Details has two columns and no other parts.
        EXPECT_EQ(com::vb::CLng(com::getProperty(value.dispatchVal(), u"Count"_s)), qstrcmp(part, "Columns") ? 0 : 2)
            << part;
    }
    EXPECT_EQ(table->Columns().get(), table->Columns().get());
    EXPECT_EQ(table->Parent().get(), shop.get());
    put(o, u"Name"_s, u"Lines"_s);
    EXPECT_TRUE(table->Columns()) << "a rename leaves the parts";
    o->Dispose();
    EXPECT_FALSE(table->Checks());
    EXPECT_FALSE(table->Columns());
    EXPECT_FALSE(table->Indexes());
    EXPECT_FALSE(table->Relationships());
    EXPECT_FALSE(table->Triggers());
    EXPECT_FALSE(table->Parent());
    EXPECT_EQ(table->ID(), id);
    EXPECT_EQ(table->UID(), uid);
    o->Dispose();
}

// A table whose parts cannot load lets go of what it made before the error
// leaves it: nothing keeps it alive once its caller drops it.
TEST_F(SqlSchemaTest, ATableThatFailsToInitializeTearsDownWhatItMade)
{
    const auto failed = projectFor(parametersFor(u"Nothing"_s));
    ASSERT_FALSE(failed->Connection());
    const auto table = com::make<kxsq70::Table>();
    try {
        table->Initialize(failed.get(), 5, u"orders"_s, 1);
        ADD_FAILURE() << "the table loaded its parts without a connection";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbError(91).number());
        EXPECT_TRUE(e.description().contains(kxsq70test::projectName() + u".Checks.Initialize"_s))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(kxsq70test::projectName() + u".Table.Initialize"_s))
            << e.description().toStdString();
    }
    EXPECT_FALSE(table->Checks());
    EXPECT_FALSE(table->Columns());
    EXPECT_FALSE(table->Parent());
    EXPECT_EQ(table->AddRef(), 2u);
    EXPECT_EQ(table->Release(), 1u) << "only the test holds the table";
}

TEST_F(SqlSchemaTest, DataTypeProperties)
{
    struct Case {
        const char* name;
        bool allowNulls;
        const char* baseType;
        int32_t length, precision, scale;
    } cases[] = {
        {"dbo.ssn", false, "char", 9, 9, 0},
        {"dbo.zip_code", true, "char", 5, 5, 0},
        // decimal has no name of the driver's own: the fallback text.
        {"dbo.amount", true, "Base type 55", 5, 7, 2},
    };
    for (const auto& c : cases) {
        const auto o = object(u"UserDefinedDatatypes"_s, QString::fromLatin1(c.name));
        ASSERT_TRUE(o) << c.name;
        EXPECT_EQ((property(o, u"AllowNulls"_s).boolVal() != 0), c.allowNulls) << c.name;
        EXPECT_EQ(com::vb::CStr(property(o, u"BaseType"_s)), QString::fromLatin1(c.baseType)) << c.name;
        EXPECT_EQ(com::vb::CLng(property(o, u"Length"_s)), c.length) << c.name;
        EXPECT_EQ(com::vb::CLng(property(o, u"NumericPrecision"_s)), c.precision) << c.name;
        EXPECT_EQ(com::vb::CLng(property(o, u"NumericScale"_s)), c.scale) << c.name;
        EXPECT_EQ(com::vb::CStr(property(o, u"BoundDefault"_s)), QString()) << c.name;
        EXPECT_EQ(com::vb::CStr(property(o, u"BoundRule"_s)), QString()) << c.name;
    }
    // After a rename the reads ask for the new name.
    const auto o = object(u"UserDefinedDatatypes"_s, u"dbo.ssn"_s);
    put(o, u"Name"_s, u"tax_id"_s);
    EXPECT_EQ(com::vb::CLng(property(o, u"Length"_s)), 9);
    // A type gone under its name and owner fails every read.
    shop->Connection()->ExecuteTransaction(u"USE Shop\r\nEXEC sp_rename 'tax_id', 'other', 'USERDATATYPE'"_s);
    EXPECT_THROW(property(o, u"Length"_s), com::Error);
}

TEST_F(SqlSchemaTest, BindingsOfADataType)
{
    const auto o = object(u"UserDefinedDatatypes"_s, u"dbo.zip_code"_s);
    ASSERT_TRUE(o);
    const auto bound = [&](const char* what) { return com::vb::CStr(property(o, QString::fromLatin1(what))); };
    put(o, u"BoundRule"_s, u"r"_s);
    put(o, u"BoundDefault"_s, u"dbo.d"_s);
    EXPECT_EQ(bound("BoundRule"), u"r"_s);
    EXPECT_EQ(bound("BoundDefault"), u"d"_s);
    // The rule already bound is unbound and bound again.
    put(o, u"BoundRule"_s, u"r"_s);
    EXPECT_EQ(bound("BoundRule"), u"r"_s);
    // Empty only unbinds; empty again runs the USE line alone.
    put(o, u"BoundDefault"_s, QString());
    EXPECT_EQ(bound("BoundDefault"), QString());
    put(o, u"BoundDefault"_s, QString());
    EXPECT_EQ(bound("BoundDefault"), QString());
    // A default that does not exist: the server refuses, the binding stays.
    EXPECT_THROW(put(o, u"BoundRule"_s, u"nothing"_s), com::Error);
    EXPECT_EQ(bound("BoundRule"), u"r"_s);
    EXPECT_EQ(log->Count(), 0);
}

// The binding script: the present binding unbound before the new one is
// bound, each a batch; impersonation only around both.
TEST_F(SqlSchemaTest, BindingScripts)
{
    struct Case {
        bool rule;
        const char* name;
        const char* owner;
        const char* present;
        const char* value;
        const char* script;
    } cases[] = {
        {false, "zip", "", "", "", "USE Shop"},
        {false, "zip", "", "d", "", "USE Shop\r\nEXEC sp_unbindefault 'zip'\r\nGO"},
        {true, "zip", "", "r", "r",
         "USE Shop\r\nEXEC sp_unbindrule 'zip'\r\nGO\r\nEXEC sp_bindrule 'r', 'zip'\r\nGO"},
        {true, "o'zip", "fred", "", "fred.r",
         "USE Shop\r\nSETUSER 'fred'\r\nGO\r\nEXEC sp_bindrule 'fred.r', 'o''zip'\r\nGO\r\nSETUSER\r\nGO"},
        {false, "zip", "O'Neil", "d", "it's",
         "USE Shop\r\nSETUSER 'O''Neil'\r\nGO\r\nEXEC sp_unbindefault 'zip'\r\nGO\r\n"
         "EXEC sp_bindefault 'it''s', 'zip'\r\nGO\r\nSETUSER\r\nGO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxsq70::UserDefinedDatatype::bindingScript(u"Shop"_s, c.rule, QString::fromLatin1(c.name),
                                                            QString::fromLatin1(c.owner),
                                                            QString::fromLatin1(c.present), QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.script));
    EXPECT_EQ(kxsq70::UserDefinedDatatype::columnStatement(u"Shop"_s, u"length"_s, u"o'zip"_s, 5),
              u"USE Shop\r\nSELECT length\r\nFROM systypes\r\nWHERE name='o''zip'\r\nAND uid=5"_s);
    EXPECT_EQ(kxsq70::UserDefinedDatatype::boundStatement(u"Shop"_s, true, u"o'zip"_s, 5),
              u"USE Shop\r\nSELECT sysobjects.name\r\nFROM systypes INNER JOIN sysobjects ON systypes.domain=sysobjects.id\r\n"
              u"WHERE systypes.name='o''zip'\r\nAND systypes.uid=5"_s);
}

}  // namespace
