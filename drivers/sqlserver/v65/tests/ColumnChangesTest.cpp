// The 6.5 build's column changes over a 6.50 stand-in server: the bind and
// unbind statements of BoundRule and BoundDefault as they are sent and as
// the server then holds the column, who may bind when the table's name is
// shared, AllowNulls' ALTER COLUMN (which SQL Server 6.5 does not know),
// names with single quotes, and the reload after a change.
#include "../../tests/RecordingProject.h"
#include "../../tests/TextFixture.h"

#include <Column.h>
#include <Columns.h>
#include <Table.h>

#include <com/LateBound.h>

using namespace kxsq70test;

namespace {

// Logins fred (owner of a second T and of Lone) and clerk (owns nothing);
// dbo.T with a rule on Qty and a default on Code; a table and a column whose
// names hold a single quote; a rule whose name does.
const char kShop[] =
    "EXEC sp_addlogin 'fred', 'fredpw'\r\nEXEC sp_addlogin 'clerk', 'clerkpw'\r\nGO\r\n"
    "USE Shop\r\nEXEC sp_adduser 'fred'\r\nEXEC sp_adduser 'clerk'\r\nGO\r\n"
    "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"
    "CREATE TABLE dbo.T (Qty int NULL, Code char(3) NULL, Price decimal(9,2) NULL, Name varchar(20) NOT NULL,"
    " Small tinyint NULL)\r\n"
    "CREATE TABLE dbo.\"O'Brien\" (\"it's\" int NULL)\r\nGO\r\n"
    "CREATE RULE positive AS @v > 0\r\nGO\r\n"
    "CREATE RULE \"no'ne\" AS @v <> 0\r\nGO\r\n"
    "CREATE DEFAULT none AS 'none'\r\nGO\r\n"
    "EXEC sp_bindrule 'positive', 'T.Qty'\r\nEXEC sp_bindefault 'none', 'T.Code'\r\nGO\r\n"
    "SETUSER 'fred'\r\nGO\r\nCREATE TABLE fred.T (Qty int NULL)\r\nGO\r\n"
    "CREATE TABLE fred.Lone (Qty int NULL)\r\nGO\r\nSETUSER\r\nGO\r\n";

constexpr int32_t kUndefined = -32749;

class ColumnChangesTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(kShop);
        recorder = recording(QString(), QString());
    }
    void TearDown() override
    {
        for (const auto& p : recorders) p->DetachParent();
        TextTest::TearDown();
    }
    // A project of the login (the administrator when empty) whose change
    // scripts are kept.
    com::ComPtr<RecordingProject> recording(const QString& login, const QString& password)
    {
        auto p = com::make<RecordingProject>();
        p->Initialize(driver.get(), u"Shop"_s, parametersFor(u"Shop"_s, login, password));
        recorders << p;
        return p;
    }
    com::ComPtr<kxsq70::_Column> column(RecordingProject* p, const QString& table, const QString& name)
    {
        const auto t = object<kxsq70::Table>(u"Tables"_s, table, p);
        EXPECT_TRUE(t) << table.toStdString();
        return t ? t->Columns()->Item(com::Variant(name)) : nullptr;
    }
    // owner.table.column|rule|default (empty when none) of every column of
    // that name, from the server, sorted.
    QStringList bindings(const QString& columnName)
    {
        return sortedRows(u"SELECT u.name + '.' + o.name + '.' + c.name, r.name, d.name FROM syscolumns c "
                          u"INNER JOIN sysobjects o ON o.id=c.id INNER JOIN sysusers u ON u.uid=o.uid "
                          u"LEFT OUTER JOIN sysobjects r ON r.id=c.domain LEFT OUTER JOIN sysobjects d ON d.id=c.cdefault "
                          u"WHERE c.name='"_s + kxsq70::doubledQuotes(columnName) + u"'"_s);
    }
    static int32_t readError(com::IDispatch* o, const QString& property)
    {
        return raised([&] { (void)com::getProperty(o, property); }).number;
    }

    com::ComPtr<RecordingProject> recorder;
    QList<com::ComPtr<RecordingProject>> recorders;
};

// One let of BoundRule or BoundDefault: the statement sent, the property as
// read again, the column as the server then holds it.
TEST_F(ColumnChangesTest, BindAndUnbindNameTheTableAndColumnAndTheValueAsGiven)
{
    const struct {
        const char* table;
        const char* column;
        const char* property;
        const char* value;
        const char* statement;  // between the frame's first CR LF and its "GO"
        const char* server;     // owner.table.column|rule|default after
    } cases[] = {
        {"dbo.T", "Qty", "BoundRule", "", "EXEC sp_unbindrule 'T.Qty'", "dbo.T.Qty||"},
        {"dbo.T", "Small", "BoundRule", "positive", "EXEC sp_bindrule 'positive', 'T.Small'",
         "dbo.T.Small|positive|"},
        {"dbo.T", "Code", "BoundDefault", "", "EXEC sp_unbindefault 'T.Code'", "dbo.T.Code||"},
        {"dbo.T", "Name", "BoundDefault", "none", "EXEC sp_bindefault 'none', 'T.Name'", "dbo.T.Name||none"},
        // A single quote is doubled in every quoted argument, inside the
        // name's double quotes.
        {"dbo.\"O'Brien\"", "it's", "BoundRule", "positive", "EXEC sp_bindrule 'positive', '\"O''Brien\".\"it''s\"'",
         "dbo.O'Brien.it's|positive|"},
        {"dbo.T", "Small", "BoundRule", "no'ne", "EXEC sp_bindrule '\"no''ne\"', 'T.Small'", "dbo.T.Small|no'ne|"},
        {"dbo.\"O'Brien\"", "it's", "BoundDefault", "none", "EXEC sp_bindefault 'none', '\"O''Brien\".\"it''s\"'",
         "dbo.O'Brien.it's|positive|none"},
    };
    for (const auto& c : cases) {
        const QString where = QString::fromLatin1(c.table) + u'.' + QString::fromLatin1(c.column) + u'.'
                              + QString::fromLatin1(c.property) + u"='"_s + QString::fromLatin1(c.value) + u'\'';
        SCOPED_TRACE(where.toStdString());
        const auto col = column(recorder.get(), QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        ASSERT_TRUE(col);
        recorder->scripts.clear();
        const QString value = QString::fromLatin1(c.value);
        com::putProperty(col.get(), QString::fromLatin1(c.property), com::Variant(value));
        ASSERT_EQ(recorder->scripts.size(), 1);
        EXPECT_EQ(recorder->scripts[0], u"USE Shop\r\n\r\n"_s + QString::fromLatin1(c.statement) + u"\r\nGO\r\nGO\r\n"_s);
        EXPECT_FALSE(recorder->scripts[0].contains(u"SETUSER"_s)) << "the administrator owns dbo's tables";
        EXPECT_TRUE(bindings(QString::fromLatin1(c.column)).contains(QString::fromLatin1(c.server)))
            << bindings(QString::fromLatin1(c.column)).join(u" ; "_s).toStdString();
        if (value.isEmpty())
            EXPECT_EQ(readError(col.get(), QString::fromLatin1(c.property)), kUndefined);
        else
            EXPECT_EQ(com::vb::CStr(com::getProperty(col.get(), QString::fromLatin1(c.property))), value);
    }
}

// Who may bind on a table whose name two sysobjects rows share: a user who
// is neither its owner nor the database owner is refused before anything
// runs; the database owner binds as the owner, between SETUSER lines; the
// owner, and anyone on a table of its own name, bind as themselves.
TEST_F(ColumnChangesTest, OnASharedTableNameOnlyTheOwnerOrTheDatabaseOwnerBinds)
{
    const QString refusal = u"This property can only be modified by the table owner, by the database owner, or by a "
                            u"user having sysadmin privileges."_s;
    const struct {
        const char* login;
        const char* password;
        const char* table;
        const char* script;  // null: refused with the ownership error, nothing sent
        const char* fredQty; // fred's column as the server then holds it
    } cases[] = {
        {"clerk", "clerkpw", "fred.T", nullptr, "fred.T.Qty||"},
        {"", "", "fred.T",
         "USE Shop\r\n\r\nSETUSER 'fred'\r\nGO\r\nEXEC sp_bindrule 'positive', 'T.Qty'\r\nGO\r\nSETUSER\r\nGO\r\nGO\r\n",
         "fred.T.Qty|positive|"},
        {"fred", "fredpw", "fred.Lone", "USE Shop\r\n\r\nEXEC sp_bindrule 'positive', 'Lone.Qty'\r\nGO\r\nGO\r\n",
         "fred.Lone.Qty|positive|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " on " + c.table);
        const auto p = QString::fromLatin1(c.login).isEmpty()
                           ? recorder
                           : recording(QString::fromLatin1(c.login), QString::fromLatin1(c.password));
        const auto qty = column(p.get(), QString::fromLatin1(c.table), u"Qty"_s);
        ASSERT_TRUE(qty);
        p->scripts.clear();
        const Raised r = raised([&] { qty->putBoundRule(u"positive"_s); });
        if (!c.script) {
            EXPECT_EQ(r.number, -32767);
            EXPECT_EQ(r.message, refusal);
            EXPECT_TRUE(r.description.contains(u"Column.BoundRule"_s)) << r.description.toStdString();
            EXPECT_EQ(p->scripts, QStringList());
        } else {
            EXPECT_EQ(r.number, 0) << r.description.toStdString();
            EXPECT_EQ(p->scripts, QStringList{QString::fromLatin1(c.script)});
        }
        EXPECT_TRUE(bindings(u"Qty"_s).contains(QString::fromLatin1(c.fredQty)))
            << bindings(u"Qty"_s).join(u" ; "_s).toStdString();
    }
    // dbo.T kept its own rule throughout; the administrator is itself again.
    EXPECT_TRUE(bindings(u"Qty"_s).contains(u"dbo.T.Qty|positive|"_s));
    EXPECT_EQ(rows(u"SELECT USER_NAME()"_s), QStringList{u"dbo"_s});
    // An unbind is refused alike.
    const auto clerk = recording(u"clerk"_s, u"clerkpw"_s);
    const auto qty = column(clerk.get(), u"fred.T"_s, u"Qty"_s);
    EXPECT_EQ(raised([&] { qty->putBoundDefault(QString()); }).message, refusal);
    EXPECT_EQ(clerk->scripts, QStringList());
}

// AllowNulls is read for every type; its let is the ALTER COLUMN of the SQL
// Server 7 build, which a 6.50 server refuses as a syntax error: the column
// and the object stay as they were.
TEST_F(ColumnChangesTest, AllowNullsIsReadForEveryTypeAndItsChangeIsRefusedBy65)
{
    const struct {
        const char* column;
        bool nulls;
        const char* declaration;
    } cases[] = {
        {"Qty", true, "int"},
        {"Code", true, "char"},
        {"Price", true, "decimal"},
        {"Name", false, "varchar"},
        {"Small", true, "tinyint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const auto col = column(recorder.get(), u"dbo.T"_s, QString::fromLatin1(c.column));
        ASSERT_TRUE(col);
        EXPECT_EQ(col->AllowNulls(), c.nulls);
        const QString before = rows(u"SELECT status FROM syscolumns WHERE id=OBJECT_ID('T') AND name='"_s
                                    + QString::fromLatin1(c.column) + u"'"_s)
                                   .value(0);
        recorder->scripts.clear();
        const Raised r = raised([&] { col->putAllowNulls(!c.nulls); });
        ASSERT_EQ(recorder->scripts.size(), 1);
        EXPECT_TRUE(recorder->scripts[0].startsWith(u"USE Shop\r\nALTER TABLE dbo.T\r\nALTER COLUMN "_s
                                                    + QString::fromLatin1(c.column) + u"\r\n"_s
                                                    + QString::fromLatin1(c.declaration)))
            << recorder->scripts[0].toStdString();
        EXPECT_NE(r.number, 0);
        EXPECT_TRUE(r.message.contains(u"156"_s) || r.description.contains(u"Incorrect syntax near the keyword"_s))
            << r.description.toStdString();
        EXPECT_TRUE(r.description.contains(u"Column.AllowNulls"_s)) << r.description.toStdString();
        EXPECT_EQ(col->AllowNulls(), c.nulls);
        EXPECT_EQ(rows(u"SELECT status FROM syscolumns WHERE id=OBJECT_ID('T') AND name='"_s
                       + QString::fromLatin1(c.column) + u"'"_s)
                      .value(0),
                  before);
    }
}

// A column is read once with its table's list and again only after a
// change of its own: what changed behind its back shows after the next let.
TEST_F(ColumnChangesTest, ASuccessfulLetMakesTheNextReadReloadTheColumn)
{
    const auto small = column(recorder.get(), u"dbo.T"_s, u"Small"_s);
    ASSERT_TRUE(small);
    EXPECT_EQ(readError(small.get(), u"BoundRule"_s), kUndefined);
    run("USE Shop\r\nEXEC sp_bindrule 'positive', 'T.Small'\r\nGO\r\n");
    EXPECT_EQ(readError(small.get(), u"BoundRule"_s), kUndefined) << "the kept row has no rule";
    small->putBoundDefault(u"none"_s);
    EXPECT_EQ(small->BoundRule(), u"positive"_s) << "reloaded after the let";
    EXPECT_EQ(small->BoundDefault(), u"none"_s);
}

}  // namespace
