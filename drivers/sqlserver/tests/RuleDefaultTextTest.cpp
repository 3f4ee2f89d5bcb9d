// The Text of rules and defaults over a stand-in server: the re-creation
// script with its unbinds and binds (each bind under the same switch of
// user as its unbind), the refusals, and the bindings as they end up.
#include "TextFixture.h"

#include <Default.h>
#include <Rule.h>

using namespace kxsq70test;
using Kind = kxsq70::ObjectText::Kind;

namespace {

// Rule r bound to the type zip_code and to fred's Orders.Zip while dbo owns
// an Orders too; default d bound to the column of a table whose name needs
// delimiting; clerk a user who is neither fred nor the database owner.
QByteArray shopScript()
{
    const QByteArray unitPrice = sqlName("Order Details") + '.' + sqlName("Unit Price");
    return "EXEC sp_addlogin 'clerk', 'clerkpw'\r\nEXEC sp_addlogin 'fred', 'fredpw'\r\nGO\r\n"
           "USE Shop\r\nEXEC sp_adduser 'clerk'\r\nEXEC sp_adduser 'fred'\r\n"
           "EXEC sp_addtype zip_code, 'char(5)', 'NULL'\r\nGO\r\n"
           "CREATE TABLE Orders (Zip char(5))\r\nGO\r\n"
           "CREATE TABLE " + sqlName("Order Details") + " (" + sqlName("Unit Price") + " money)\r\nGO\r\n"
           "SETUSER 'fred'\r\nGO\r\nCREATE TABLE Orders (Zip char(5))\r\nGO\r\nSETUSER\r\nGO\r\n"
           "CREATE RULE r AS @zip LIKE '[0-9]%'\r\nGO\r\n"
           "CREATE DEFAULT d AS 0\r\nGO\r\n"
           "EXEC sp_bindrule 'r', 'zip_code'\r\n"
           "EXEC sp_bindrule 'r', 'fred.Orders.Zip'\r\n"
           "EXEC sp_bindefault 'd', '" + unitPrice + "'\r\nGO\r\n";
}

class RuleDefaultTextTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(shopScript());
    }
    // Where r and d are bound: type names and table.column with the table's owner.
    QStringList bindings()
    {
        QStringList out = sortedRows(u"SELECT t.name, o.name FROM systypes t INNER JOIN sysobjects o ON t.domain=o.id"_s);
        out += sortedRows(u"SELECT u.name + '.' + t.name + '.' + c.name, o.name FROM syscolumns c INNER JOIN sysobjects t "
                          "ON c.id=t.id INNER JOIN sysusers u ON t.uid=u.uid INNER JOIN sysobjects o "
                          "ON (c.domain=o.id OR c.cdefault=o.id) WHERE o.type IN ('R', 'D')"_s);
        return out;
    }
};

}  // namespace

TEST_F(RuleDefaultTextTest, TheRuleScriptUnbindsDropsCreatesAndBindsEachUnderItsOwnSwitch)
{
    const auto r = object<kxsq70::Rule>(u"Rules"_s, u"dbo.r"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text(), u"CREATE RULE r AS @zip LIKE '[0-9]%'\r\n"_s);
    const QStringList before = bindings();
    ASSERT_EQ(before, (QStringList{u"zip_code|r"_s, u"dbo.Order Details.Unit Price|d"_s, u"fred.Orders.Zip|r"_s}));
    const QString text = u"CREATE RULE r AS @zip LIKE '[0-9][0-9]%'"_s;
    const QString script = scriptOf(*r, Kind::Rule, text);
    EXPECT_EQ(script.split(u"\r\n"_s),
              (QStringList{u"USE Shop"_s, u"SETUSER"_s, QString(), u"EXEC sp_unbindrule 'zip_code'"_s, u"GO"_s,
                           u"SETUSER 'fred'"_s, u"GO"_s, u"EXEC sp_unbindrule 'Orders.Zip'"_s, u"GO"_s, u"SETUSER"_s,
                           u"GO"_s, u"GO"_s, u"DROP RULE dbo.r"_s, u"GO"_s, u"SETUSER 'dbo'"_s, u"GO"_s, text, u"GO"_s,
                           u"SETUSER"_s, QString(), u"EXEC sp_bindrule 'r', 'zip_code'"_s, u"GO"_s, u"SETUSER 'fred'"_s,
                           u"GO"_s, u"EXEC sp_bindrule 'r', 'Orders.Zip'"_s, u"GO"_s, u"SETUSER"_s, u"GO"_s}));
    EXPECT_EQ(bindings(), before) << "fred's column bound again, not dbo's Orders.Zip";
    EXPECT_EQ(object<kxsq70::Rule>(u"Rules"_s, u"dbo.r"_s)->Text(), text);
}

TEST_F(RuleDefaultTextTest, AnAmbiguousTableOfAnotherOwnerRefusesEveryoneButTheDatabaseOwner)
{
    const auto clerkProject = projectFor(parametersFor(u"Shop"_s, u"clerk"_s, u"clerkpw"_s));
    const auto r = object<kxsq70::Rule>(u"Rules"_s, u"dbo.r"_s, clerkProject.get());
    ASSERT_TRUE(r);
    const QStringList before = bindings();
    const Raised e = raised([&] { r->putText(u"CREATE RULE r AS @zip LIKE '1%'"_s); });
    EXPECT_EQ(e.number, -32767);
    EXPECT_EQ(e.message, u"The Text property of this rule can only be modified by its owner, by the database owner, or "
                         "by a user having sysadmin privileges."_s);
    EXPECT_TRUE(e.description.contains(projectName() + u".Rule.Text"_s)) << e.description.toStdString();
    EXPECT_EQ(bindings(), before);
    EXPECT_EQ(r->Text(), u"CREATE RULE r AS @zip LIKE '[0-9]%'\r\n"_s);
}

TEST_F(RuleDefaultTextTest, ADefaultBoundToADelimitedColumnIsBoundAgain)
{
    const auto d = object<kxsq70::Default>(u"Defaults"_s, u"dbo.d"_s);
    ASSERT_TRUE(d);
    const QString text = u"CREATE DEFAULT d AS 1"_s;
    const QString script = scriptOf(*d, Kind::Default, text);
    const QString unitPrice = delimited(u"Order Details"_s) + u'.' + delimited(u"Unit Price"_s);
    EXPECT_TRUE(script.contains(u"\r\nEXEC sp_unbindefault '"_s + unitPrice + u"'\r\nGO\r\n"_s)) << script.toStdString();
    EXPECT_TRUE(script.endsWith(u"\r\nSETUSER\r\n\r\nEXEC sp_bindefault 'd', '"_s + unitPrice + u"'\r\nGO"_s))
        << script.toStdString();
    EXPECT_EQ(sortedRows(u"SELECT t.name + '.' + c.name FROM syscolumns c INNER JOIN sysobjects t ON c.id=t.id "
                         "WHERE c.cdefault=OBJECT_ID('d')"_s),
              QStringList{u"Order Details.Unit Price"_s});
    EXPECT_EQ(object<kxsq70::Default>(u"Defaults"_s, u"dbo.d"_s)->Text(), text);
}

TEST_F(RuleDefaultTextTest, RefusedTextsNameTheirFault)
{
    run("USE Shop\r\nGO\r\nCREATE RULE lone AS @v > 0\r\nGO\r\n");
    const auto lone = object<kxsq70::Rule>(u"Rules"_s, u"dbo.lone"_s);
    const auto d = object<kxsq70::Default>(u"Defaults"_s, u"dbo.d"_s);
    const QString ruleSyntax = u"Invalid syntax. Expecting 'CREATE RULE rule-name AS ...'"_s;
    struct Case {
        bool rule;
        QString text, message;
    } cases[] = {
        {true, u"CREATE RULE lone @v > 0"_s, ruleSyntax},
        {true, u"/* c */ CREATE RULE lone AS @v > 0"_s, QString()},
        {true, u"/* CREATE RULE lone AS */ @v > 0"_s, ruleSyntax},
        {true, u"(encrypted)"_s, ruleSyntax},
        {true, u"CREATE RULE R AS @v > 0"_s, u"Specified name 'R' does not match current name 'lone' of rule."_s},
        {true, u"CREATE RULE fred.lone AS @v > 0"_s,
         u"Specified owner 'fred' does not match current owner 'dbo' of rule."_s},
        {true, u"CREATE RULE DBO.lone AS @v > 1"_s, QString()},
        {false, u"CREATE DEFAULT d 2"_s, u"Invalid syntax. Expecting 'CREATE DEFAULT default-name AS ...'"_s},
        {false, u"CREATE DEFAULT dbo.D AS 2"_s, u"Specified name 'D' does not match current name 'd' of default."_s},
    };
    for (const auto& c : cases) {
        const Raised e = raised([&] {
            if (c.rule) lone->putText(c.text);
            else d->putText(c.text);
        });
        EXPECT_EQ(e.message, c.message) << c.text.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(e.number, -32767);
        }
    }
    // Bound to nothing: the unbind and bind parts are empty lines.
    const QString text = u"CREATE RULE dbo.lone AS @v > 2"_s;
    EXPECT_EQ(scriptOf(*lone, Kind::Rule, text).split(u"\r\n"_s),
              (QStringList{u"USE Shop"_s, u"SETUSER"_s, QString(), u"GO"_s, u"DROP RULE dbo.lone"_s, u"GO"_s,
                           u"SETUSER 'dbo'"_s, u"GO"_s, text, u"GO"_s, u"SETUSER"_s, QString()}));
}
