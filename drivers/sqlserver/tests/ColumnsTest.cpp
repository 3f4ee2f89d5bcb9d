// A table's columns over a stand-in server: the list and its look-ups, which
// properties each type has, and every change as the server then holds it.
#include "RecordingProject.h"
#include "TextFixture.h"

#include <com/LateBound.h>

#include <Columns.h>
#include <Table.h>

#include <QRegularExpression>

using namespace kxsq70test;

namespace {

// A bind's scripts without their first batch, the check that the column's
// rule or default is still the one read, which each must begin with.
QStringList afterGuard(const QStringList& scripts)
{
    QStringList out;
    for (const QString& script : scripts) {
        const QString head = u"USE Shop\r\nIF NOT EXISTS (SELECT colid FROM syscolumns (HOLDLOCK) WHERE id="_s;
        const qsizetype end = script.indexOf(u") RAISERROR('"_s);
        const qsizetype go = script.indexOf(u"\r\nGO\r\n"_s, end);
        if (!script.startsWith(head) || end < 0 || go < 0 ||
            !script.mid(end, go - end).endsWith(u" was changed by another user since it was read. It was not saved.', 16, 1)"_s))
            out << u"no guard: "_s + script;
        else
            out << u"USE Shop\r\n"_s + script.mid(go + 6);
    }
    return out;
}

// Logins fred (owner of a second T) and clerk (owns nothing); dbo.T with
// one column of each kind the properties tell apart; a rule and a bound
// default; a table whose names need delimiters and quotes; a rule whose
// name holds a quote. The 6.5 build's T has no column of the types SQL
// Server 6.5 lacks (uniqueidentifier, nvarchar), and its names go in
// double quotes.
QByteArray shopScript()
{
    const QByteArray t =
        kxsq70::k65
            ? "CREATE TABLE dbo.T (ID int IDENTITY(100, 5) NOT NULL, Name varchar(50) NOT NULL,"
              " Price decimal(10,2) NULL, Qty int NULL, Region varchar(10) NULL CONSTRAINT DF_Region DEFAULT 'West',"
              " Code char(3) NULL, Big numeric(12,0) NULL, Small tinyint NULL, Tax ssn)\r\nGO\r\n"
            : "CREATE TABLE dbo.T (ID int IDENTITY(100, 5) NOT NULL, Name varchar(50) NOT NULL,"
              " Price decimal(10,2) NULL, Qty int NULL, Guid uniqueidentifier ROWGUIDCOL NULL, Other uniqueidentifier NULL,"
              " Region varchar(10) NULL CONSTRAINT DF_Region DEFAULT 'West', Code char(3) NULL, Note nvarchar(20) NULL,"
              " Big numeric(12,0) NULL, Small tinyint NULL, Tax ssn)\r\nGO\r\n";
    const QByteArray quoted = kxsq70::k65 ? "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"
                                            "CREATE TABLE dbo.\"O'Brien\" (\"it's]\" int NULL, price money NULL)\r\nGO\r\n"
                                            "CREATE RULE \"no'ne\" AS @v <> 0\r\nGO\r\n"
                                          : "CREATE TABLE dbo.[O'Brien] ([it's]]] int NULL, price money NULL)\r\nGO\r\n"
                                            "CREATE RULE [no'ne] AS @v <> 0\r\nGO\r\n";
    return "EXEC sp_addlogin 'fred', 'fredpw'\r\nEXEC sp_addlogin 'clerk', 'clerkpw'\r\nGO\r\n"
           "USE Shop\r\nEXEC sp_adduser 'fred'\r\nEXEC sp_adduser 'clerk'\r\n"
           "EXEC sp_addtype ssn, 'char(9)', 'NOT NULL'\r\nGO\r\n" +
           t +
           "CREATE RULE positive AS @v > 0\r\nGO\r\n"
           "CREATE DEFAULT none AS 'none'\r\nGO\r\n"
           "EXEC sp_bindefault 'none', 'T.Code'\r\nEXEC sp_bindrule 'positive', 'T.Qty'\r\nGO\r\n"
           "CREATE TABLE dbo.Pair (ID int NULL, Name varchar(10) NULL)\r\nGO\r\n"
           "CREATE TABLE dbo.Order2 (Zeta int NULL, alpha int NULL, Mid int NULL)\r\nGO\r\n" +
           quoted;
}

// The table of the quote in its name, as the build's lists name it.
QString obrien() { return u"dbo."_s + delimited(u"O'Brien"_s); }

constexpr int32_t kUndefined = -32749;
// A 6.50 server's answer to ALTER COLUMN (its error 156).
const QString kAlterColumnRefused = u"Incorrect syntax near the keyword 'COLUMN'."_s;

class ColumnsTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(shopScript());
    }
    void TearDown() override
    {
        for (const auto& p : recorders) p->DetachParent();
        TextTest::TearDown();
    }
    // A project of the login (the administrator when empty) whose change
    // scripts are kept.
    com::ComPtr<RecordingProject> recording(const QString& login = QString(), const QString& password = QString())
    {
        auto p = RecordingProject::open(driver.get(), parametersFor(u"Shop"_s, login, password));
        recorders << p;
        return p;
    }
    com::ComPtr<kxsq70::Table> table(const QString& name, kxsq70::Project* project = nullptr)
    {
        auto t = object<kxsq70::Table>(u"Tables"_s, name, project);
        EXPECT_TRUE(t) << name.toStdString();
        return t;
    }
    com::ComPtr<kxsq70::_Column> column(const QString& tableName, const QString& name)
    {
        return table(tableName)->Columns()->Item(com::Variant(name));
    }
    // The condition that the sysobjects row t is dbo's table of that
    // (plain) name.
    static QString dboTable(const QString& tableName)
    {
        return u"t.uid=1 AND t.type='U' AND t.name='"_s + kxsq70::doubledQuotes(tableName) + u"'"_s;
    }
    // name|nullable|length|prec|scale|cdefault name|domain name of a column
    // of dbo's table of that (plain) name, from the server.
    QString serverColumn(const QString& tableName, const QString& name)
    {
        return rows(u"SELECT c.name, c.status & 8, c.length, c.prec, c.scale, d.name, r.name FROM syscolumns c "
                    u"INNER JOIN sysobjects t ON t.id=c.id "
                    u"LEFT OUTER JOIN sysobjects d ON d.id=c.cdefault LEFT OUTER JOIN sysobjects r ON r.id=c.domain "
                    u"WHERE "_s + dboTable(tableName) + u" AND c.name='"_s + kxsq70::doubledQuotes(name) + u"'"_s)
            .value(0);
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

    QList<com::ComPtr<RecordingProject>> recorders;
};

TEST_F(ColumnsTest, ItemTakesANameInAnyCaseOrAPositionInNameOrder)
{
    const auto columns = table(u"dbo.Order2"_s)->Columns();
    ASSERT_EQ(columns->Count(), 3);
    // Column order is Zeta, alpha, Mid; key order is alpha, Mid, Zeta.
    EXPECT_EQ(columns->Item(com::Variant::i4(0))->Name(), u"alpha"_s);
    EXPECT_EQ(columns->Item(com::Variant::i4(2))->Name(), u"Zeta"_s);
    EXPECT_EQ(columns->Item(com::Variant(u"ZETA"_s))->Name(), u"Zeta"_s);
    EXPECT_EQ(table(u"dbo.Pair"_s)->Columns()->Item(com::Variant(u"id"_s))->Name(), u"ID"_s);
    EXPECT_FALSE(columns->NewEnum());
}

TEST_F(ColumnsTest, AMissingColumnIsRefusedWithTheTableAndItsColumns)
{
    const auto columns = table(u"dbo.Pair"_s)->Columns();
    for (const com::Variant& index : {com::Variant(u"Nonexistent"_s), com::Variant::i4(2), com::Variant::i4(-1)}) {
        const Raised r = raised([&] { columns->Item(index); });
        EXPECT_EQ(r.number, -32767);
        EXPECT_EQ(r.message, u"Column '"_s + com::vb::CStr(index)
                                 + u"' not found in table 'Pair'.\r\n\r\nThe table contains these columns: ID,Name"_s);
        EXPECT_TRUE(r.description.contains(u"Columns.Item"_s)) << r.description.toStdString();
    }
}

TEST_F(ColumnsTest, EachPropertyIsDefinedOnlyForTheTypesItAppliesTo)
{
    // The 6.5 build's: v65/tests/TablePartsTest.cpp.
    KXSQ_SEVEN_ONLY();
    const auto t = table(u"dbo.T"_s);
    const auto columns = t->Columns();
    struct Case {
        const char* column;
        const char* property;
        com::Variant value;  // empty: "Undefined property."
    };
    const com::Variant undefined;
    const Case cases[] = {
        {"ID", "Identity", com::Variant(true)},
        {"ID", "IdentitySeed", com::Variant::i4(100)},
        {"ID", "IdentityIncrement", com::Variant::i4(5)},
        {"ID", "DefaultValue", undefined},
        {"ID", "AllowNulls", com::Variant(false)},
        {"Big", "Identity", com::Variant(false)},
        {"Big", "NumericPrecision", com::Variant::i4(12)},
        {"Price", "Identity", undefined},
        {"Price", "IdentitySeed", undefined},
        {"Price", "IdentityIncrement", undefined},
        {"Price", "NumericPrecision", com::Variant::i4(10)},
        {"Price", "NumericScale", com::Variant::i4(2)},
        {"Price", "Length", undefined},
        {"Qty", "Identity", com::Variant(false)},
        {"Qty", "IdentitySeed", undefined},
        {"Qty", "IdentityIncrement", undefined},
        {"Qty", "NumericScale", undefined},
        {"Qty", "IsRowGuid", undefined},
        {"Qty", "BoundRule", com::Variant(u"positive"_s)},
        {"Small", "Identity", com::Variant(false)},
        {"Guid", "AllowNulls", undefined},
        {"Guid", "IsRowGuid", com::Variant(true)},
        {"Other", "IsRowGuid", com::Variant(false)},
        {"Name", "Length", com::Variant::i4(50)},
        {"Name", "AllowNulls", com::Variant(false)},
        {"Name", "DataType", com::Variant(u"varchar"_s)},
        {"Name", "BoundRule", undefined},
        {"Note", "Length", com::Variant::i4(40)},
        {"Tax", "DataType", com::Variant(u"ssn"_s)},
        {"Tax", "Length", com::Variant::i4(9)},
        // A DEFAULT constraint, a bound default, no default.
        {"Region", "DefaultValue", com::Variant(u"'West'"_s)},
        {"Region", "BoundDefault", undefined},
        {"Code", "BoundDefault", com::Variant(u"none"_s)},
        {"Code", "DefaultValue", undefined},
        {"Name", "DefaultValue", com::Variant(QString())},
        {"Name", "BoundDefault", undefined},
    };
    for (const Case& c : cases) {
        const auto item = columns->Item(com::Variant(QString::fromLatin1(c.column)));
        ASSERT_TRUE(item) << c.column;
        com::Variant got;
        const Raised r = raised([&] { got = com::getProperty(item.get(), QString::fromLatin1(c.property)); });
        const std::string where = std::string(c.column) + "." + c.property;
        if (c.value.isEmpty()) {
            EXPECT_EQ(r.number, kUndefined) << where;
            EXPECT_EQ(r.message, u"Undefined property."_s) << where;
        } else {
            EXPECT_EQ(r.number, 0) << where << ": " << r.description.toStdString();
            EXPECT_EQ(com::vb::CStr(got), com::vb::CStr(c.value)) << where;
        }
    }
}

// AllowNulls re-declares the column under its own type: only nullability
// changes, whatever the type's length, precision or user type. SQL Server
// 6.5 has no ALTER COLUMN: there the property is read-only, the write is
// refused before anything is sent and the column stays as it was.
struct NullsCase {
    const char* declaration;
    const char* server;  // what syscolumns holds after: name|nullable|length|prec|scale
};

void PrintTo(const NullsCase& c, std::ostream* os) { *os << c.declaration; }

class AllowNullsTest : public ColumnsTest, public ::testing::WithParamInterface<NullsCase> {};

TEST_P(AllowNullsTest, KeepsTheColumnsTypeAndChangesOnlyNullability)
{
    if (kxsq70::k65 && QByteArray(GetParam().declaration).startsWith("nvarchar"))
        GTEST_SKIP() << "SQL Server 6.5 has no nvarchar";
    run("USE Shop\r\nCREATE TABLE dbo.N (c " + QByteArray(GetParam().declaration) + " NOT NULL)\r\nGO\r\n");
    const auto c = column(u"dbo.N"_s, u"c"_s);
    const QString type = c->DataType();
    if constexpr (kxsq70::k65) {
        const QString before = serverColumn(u"N"_s, u"c"_s);
        const Raised r = raised([&] { c->putAllowNulls(true); });
        EXPECT_EQ(r.number, com::vbError(383).number());
        EXPECT_EQ(r.message, u"Property is read-only"_s);
        EXPECT_FALSE(r.description.contains(kAlterColumnRefused)) << r.description.toStdString();
        EXPECT_TRUE(r.description.contains(u"Column.AllowNulls"_s)) << r.description.toStdString();
        EXPECT_FALSE(c->AllowNulls());
        EXPECT_EQ(serverColumn(u"N"_s, u"c"_s), before);
        return;
    }
    c->putAllowNulls(true);
    EXPECT_TRUE(c->AllowNulls()) << "the column reloads after the change";
    EXPECT_EQ(c->DataType(), type);
    QString expected = QString::fromLatin1(GetParam().server);
    EXPECT_EQ(serverColumn(u"N"_s, u"c"_s), expected + u"||"_s);
    c->putAllowNulls(false);
    EXPECT_FALSE(c->AllowNulls());
    EXPECT_EQ(serverColumn(u"N"_s, u"c"_s), expected.replace(u"c|8|"_s, u"c|0|"_s) + u"||"_s);
}

INSTANTIATE_TEST_SUITE_P(Types, AllowNullsTest,
                         ::testing::Values(NullsCase{"varchar(50)", "c|8|50|50|0"}, NullsCase{"nvarchar(20)", "c|8|40|20|0"},
                                           NullsCase{"decimal(10,2)", "c|8|9|10|2"}, NullsCase{"char(5)", "c|8|5|5|0"},
                                           NullsCase{"ssn", "c|8|9|9|0"}, NullsCase{"int", "c|8|4|10|0"}));

// A rename through sp_rename; letter case alone through a name of its own.
TEST_F(ColumnsTest, ARenameOfLetterCaseAlonePassesThroughATemporaryName)
{
    const QString temp = kxsq70::Column::temporaryName();
    // SQL Server 6.5 takes names of 30 characters at the most.
    const QString digits = kxsq70::k65 ? u"18"_s : u"32"_s;
    EXPECT_TRUE(QRegularExpression(u"^Temp_Rename_[0-9A-F]{"_s + digits + u"}$"_s).match(temp).hasMatch())
        << temp.toStdString();
    EXPECT_NE(kxsq70::Column::temporaryName(), temp);
    EXPECT_EQ(kxsq70::Column::renameScript(u"dbo.[O'Brien]."_s, u"price"_s, u"Price"_s, temp),
              u"EXEC sp_rename 'dbo.[O''Brien].price', '"_s + temp + u"', 'COLUMN'\r\nGO\r\nEXEC sp_rename 'dbo.[O''Brien]."_s
                  + temp + u"', 'Price', 'COLUMN'\r\nGO\r\n"_s);
    EXPECT_EQ(kxsq70::Column::renameScript(u"dbo.[O'Brien]."_s, u"price"_s, u"cost"_s, temp),
              u"EXEC sp_rename 'dbo.[O''Brien].price', 'cost', 'COLUMN'"_s);
}

struct RenameCase {
    const char* from;
    const char* to;
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class ColumnRenameTest : public ColumnsTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ColumnRenameTest, TheServerAndTheListTakeTheNewName)
{
    const QString from = QString::fromLatin1(GetParam().from), to = QString::fromLatin1(GetParam().to);
    const auto t = table(obrien());
    const auto columns = t->Columns();
    const auto c = columns->Item(com::Variant(from));
    c->putName(to);
    EXPECT_EQ(c->Name(), to);
    EXPECT_EQ(serverColumn(u"O'Brien"_s, to).section(u'|', 0, 0), to);
    EXPECT_EQ(columns->Item(com::Variant(to)).get(), c.get());
    EXPECT_EQ(columns->Count(), 2);
    if (from.compare(to, Qt::CaseInsensitive) != 0) {
        EXPECT_EQ(raised([&] { columns->Item(com::Variant(from)); }).number, -32767);
    }
    EXPECT_EQ(rows(u"SELECT c.name FROM syscolumns c INNER JOIN sysobjects t ON t.id=c.id WHERE "_s + dboTable(u"O'Brien"_s)
                   + u" ORDER BY c.colid"_s)
                  .join(u','),
              from == u"price"_s ? u"it's],"_s + to : to + u",price"_s);
}

INSTANTIATE_TEST_SUITE_P(Names, ColumnRenameTest,
                         ::testing::Values(RenameCase{"price", "Price"}, RenameCase{"price", "cost"},
                                           RenameCase{"price", "it's new]"}, RenameCase{"it's]", "a"}));

TEST_F(ColumnsTest, ARenameTheServerRefusesLeavesTheColumnAsItWas)
{
    const auto columns = table(u"dbo.Pair"_s)->Columns();
    const auto c = columns->Item(com::Variant(u"ID"_s));
    EXPECT_NE(raised([&] { c->putName(u"Name"_s); }).number, 0);
    EXPECT_EQ(c->Name(), u"ID"_s);
    EXPECT_EQ(columns->Item(com::Variant(u"ID"_s)).get(), c.get());
}

// A named DEFAULT constraint keeps its name across a change (undo brings
// the old value back under the old name); a column without one gets the
// server's name; an empty value drops it.
TEST_F(ColumnsTest, ADefaultConstraintKeepsItsName)
{
    const auto region = column(u"dbo.T"_s, u"Region"_s);
    region->putDefaultValue(u"'East'"_s);
    EXPECT_EQ(region->DefaultValue(), u"'East'"_s);
    EXPECT_EQ(serverColumn(u"T"_s, u"Region"_s), u"Region|8|10|10|0|DF_Region|"_s);
    region->putDefaultValue(u"'West'"_s);
    EXPECT_EQ(serverColumn(u"T"_s, u"Region"_s), u"Region|8|10|10|0|DF_Region|"_s);

    const auto name = column(u"dbo.T"_s, u"Name"_s);
    name->putDefaultValue(u"'it''s'"_s);
    EXPECT_EQ(name->DefaultValue(), u"'it''s'"_s);
    EXPECT_TRUE(serverColumn(u"T"_s, u"Name"_s).startsWith(u"Name|0|50|50|0|DF_"_s));
    name->putDefaultValue(QString());
    EXPECT_EQ(name->DefaultValue(), QString());
    EXPECT_EQ(serverColumn(u"T"_s, u"Name"_s), u"Name|0|50|50|0||"_s);
    name->putDefaultValue(QString());  // nothing to drop: the frame runs all the same
    EXPECT_EQ(name->DefaultValue(), QString());
}

TEST_F(ColumnsTest, ADefaultValueOverABoundDefaultFailsWithTheServersErrorAndChangesNothing)
{
    const auto code = column(u"dbo.T"_s, u"Code"_s);
    const Raised r = raised([&] { code->putDefaultValue(u"'abc'"_s); });
    EXPECT_EQ(r.number, -32767);
    EXPECT_TRUE(r.message.contains(u"'none' is not a constraint"_s)) << r.description.toStdString();
    EXPECT_EQ(code->BoundDefault(), u"none"_s);
    EXPECT_EQ(serverColumn(u"T"_s, u"Code"_s), u"Code|8|3|3|0|none|"_s);
}

// A default value is written into the script as it stands: what could reach
// past its place in the script is refused before anything is sent.
TEST_F(ColumnsTest, ADefaultValueThatCouldRunMoreThanItselfIsRefused)
{
    const char* const refused[] = {
        "1; DROP TABLE Pair",
        "1\r\nGO\r\nDROP TABLE Pair",
        "1\n  go \nDROP TABLE Pair",
        "1 -- the rest is gone",
        "1 /* the rest is gone",
        "1 /* nested /* */ FOR x",
        "'West",
        "[West",
        "(1",
        "1)",
        ")1(",
    };
    const auto region = column(u"dbo.T"_s, u"Region"_s);
    for (const char* value : refused) {
        const Raised r = raised([&] { region->putDefaultValue(QString::fromLatin1(value)); });
        EXPECT_EQ(r.number, -32767) << value;
        EXPECT_TRUE(r.message.startsWith(u"The default value is not one T-SQL expression: "_s)) << r.message.toStdString();
        EXPECT_EQ(region->DefaultValue(), u"'West'"_s) << value;
    }
    EXPECT_EQ(rows(u"SELECT name FROM sysobjects WHERE name='Pair'"_s), QStringList{u"Pair"_s});
    // Ordinary expressions pass: a closed comment, a "GO" inside a word or a
    // string, a function call with parentheses.
    for (const char* value : {"'a;b' /* note */", "'GO'", "'x' + 'GOLD'", "(((1)))", "CONVERT(varchar(10), GETDATE())"}) {
        EXPECT_EQ(raised([&] { region->putDefaultValue(QString::fromLatin1(value)); }).number, 0) << value;
    }
}

TEST_F(ColumnsTest, IsRowGuidAddsAndDropsTheFlag)
{
    KXSQ_SEVEN_ONLY();
    const auto guid = column(u"dbo.T"_s, u"Guid"_s), other = column(u"dbo.T"_s, u"Other"_s);
    EXPECT_NE(raised([&] { other->putIsRowGuid(true); }).number, 0) << "a table has one row-guid column";
    guid->putIsRowGuid(false);
    EXPECT_FALSE(guid->IsRowGuid());
    other->putIsRowGuid(true);
    EXPECT_TRUE(other->IsRowGuid());
    EXPECT_EQ(rows(u"SELECT name FROM syscolumns WHERE id=OBJECT_ID('T') AND (colstat & 2)<>0"_s),
              QStringList{u"Other"_s});
}

TEST_F(ColumnsTest, BoundRuleBindsAndUnbindsOnThatColumnOnly)
{
    run("USE Shop\r\nCREATE TABLE dbo.U (Qty int NULL)\r\nGO\r\nEXEC sp_bindrule 'positive', 'U.Qty'\r\nGO\r\n");
    const auto qty = column(u"dbo.T"_s, u"Qty"_s);
    qty->putBoundRule(QString());
    EXPECT_EQ(raised([&] { qty->BoundRule(); }).number, kUndefined);
    EXPECT_EQ(serverColumn(u"T"_s, u"Qty"_s), u"Qty|8|4|10|0||"_s);
    EXPECT_EQ(serverColumn(u"U"_s, u"Qty"_s), u"Qty|8|4|10|0||positive"_s) << "the other table keeps its rule";
    const auto small = column(u"dbo.T"_s, u"Small"_s);
    small->putBoundRule(u"positive"_s);
    EXPECT_EQ(small->BoundRule(), u"positive"_s);
    const auto code = column(u"dbo.T"_s, u"Code"_s);
    code->putBoundDefault(QString());
    EXPECT_EQ(raised([&] { code->BoundDefault(); }).number, kUndefined);
    EXPECT_EQ(code->DefaultValue(), QString());
    code->putBoundDefault(u"none"_s);
    EXPECT_EQ(code->BoundDefault(), u"none"_s);
}

// A column's own CHECK keeps its id where a bound rule's goes (domain): it
// is no rule, and the column offers no rule to replace.
TEST_F(ColumnsTest, AColumnsOwnCheckIsNoBoundRule)
{
    run("USE Shop\r\nCREATE TABLE dbo.authors (au_id char(11) NOT NULL\r\n"
        "  CHECK (au_id like '[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]'), zip char(5) NULL)\r\nGO\r\n"
        "EXEC sp_bindrule 'positive', 'authors.zip'\r\nGO\r\n");
    ASSERT_TRUE(serverColumn(u"authors"_s, u"au_id"_s).section(u'|', 6).startsWith(u"CK__authors__au_id"_s))
        << serverColumn(u"authors"_s, u"au_id"_s).toStdString();
    EXPECT_EQ(column(u"dbo.authors"_s, u"au_id"_s)->BoundRule(), QString());
    EXPECT_EQ(column(u"dbo.authors"_s, u"zip"_s)->BoundRule(), u"positive"_s);
}

// One let of BoundRule or BoundDefault: the statement sent (the rule or
// default and table.column, each delimited as the build writes a name and
// then quoted with its single quotes doubled), the property as read again,
// the column as the server then holds it.
TEST_F(ColumnsTest, BindAndUnbindNameTheTableAndColumnAndTheValueAsGiven)
{
    const auto literal = [](const QString& name) { return u'\'' + kxsq70::doubledQuotes(name) + u'\''; };
    const QString quoted = literal(delimited(u"O'Brien"_s) + u'.' + delimited(u"it's]"_s));
    const struct {
        QString table;
        const char* column;
        const char* property;
        const char* value;
        QString statement;  // between the frame's first CR LF and its "GO"
        const char* server; // owner.table.column|rule|default after
    } cases[] = {
        {u"dbo.T"_s, "Qty", "BoundRule", "", u"EXEC sp_unbindrule 'T.Qty'"_s, "dbo.T.Qty||"},
        {u"dbo.T"_s, "Small", "BoundRule", "positive", u"EXEC sp_bindrule 'positive', 'T.Small'"_s,
         "dbo.T.Small|positive|"},
        {u"dbo.T"_s, "Code", "BoundDefault", "", u"EXEC sp_unbindefault 'T.Code'"_s, "dbo.T.Code||"},
        {u"dbo.T"_s, "Name", "BoundDefault", "none", u"EXEC sp_bindefault 'none', 'T.Name'"_s, "dbo.T.Name||none"},
        {obrien(), "it's]", "BoundRule", "positive", u"EXEC sp_bindrule 'positive', "_s + quoted,
         "dbo.O'Brien.it's]|positive|"},
        {u"dbo.T"_s, "Small", "BoundRule", "no'ne",
         u"EXEC sp_bindrule "_s + literal(delimited(u"no'ne"_s)) + u", 'T.Small'"_s, "dbo.T.Small|no'ne|"},
        {obrien(), "it's]", "BoundDefault", "none", u"EXEC sp_bindefault 'none', "_s + quoted,
         "dbo.O'Brien.it's]|positive|none"},
    };
    const auto recorder = recording();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString() + "." + c.column + "." + c.property + "='" + c.value + "'");
        const auto col = table(c.table, recorder.get())->Columns()->Item(com::Variant(QString::fromLatin1(c.column)));
        ASSERT_TRUE(col);
        recorder->scripts.clear();
        const QString value = QString::fromLatin1(c.value);
        com::putProperty(col.get(), QString::fromLatin1(c.property), com::Variant(value));
        EXPECT_EQ(afterGuard(recorder->scripts), QStringList{u"USE Shop\r\n\r\n"_s + c.statement + u"\r\nGO\r\nGO\r\n"_s});
        EXPECT_TRUE(bindings(QString::fromLatin1(c.column)).contains(QString::fromLatin1(c.server)))
            << bindings(QString::fromLatin1(c.column)).join(u" ; "_s).toStdString();
        if (value.isEmpty())
            EXPECT_EQ(raised([&] { (void)com::getProperty(col.get(), QString::fromLatin1(c.property)); }).number,
                      kUndefined);
        else
            EXPECT_EQ(com::vb::CStr(com::getProperty(col.get(), QString::fromLatin1(c.property))), value);
    }
}

// A column is read once with its table's list and again only after a
// change of its own: what changed behind its back shows after the next let.
TEST_F(ColumnsTest, ASuccessfulLetMakesTheNextReadReloadTheColumn)
{
    const auto small = column(u"dbo.T"_s, u"Small"_s);
    ASSERT_TRUE(small);
    EXPECT_EQ(raised([&] { small->BoundRule(); }).number, kUndefined);
    run("USE Shop\r\nEXEC sp_bindrule 'positive', 'T.Small'\r\nGO\r\n");
    EXPECT_EQ(raised([&] { small->BoundRule(); }).number, kUndefined) << "the kept row has no rule";
    small->putBoundDefault(u"none"_s);
    EXPECT_EQ(small->BoundRule(), u"positive"_s) << "reloaded after the let";
    EXPECT_EQ(small->BoundDefault(), u"none"_s);
}

TEST_F(ColumnsTest, QuotesAndBracketsInNamesReachTheServerIntact)
{
    const auto t = table(obrien());
    const auto c = t->Columns()->Item(com::Variant(u"it's]"_s));
    ASSERT_TRUE(c);
    c->putBoundRule(u"positive"_s);
    EXPECT_EQ(c->BoundRule(), u"positive"_s);
    c->putDefaultValue(u"1"_s);
    EXPECT_EQ(c->DefaultValue(), u"1"_s);
    if constexpr (kxsq70::k65) {
        EXPECT_EQ(raised([&] { c->putAllowNulls(false); }).number, com::vbError(383).number());
        EXPECT_TRUE(c->AllowNulls());
    } else {
        c->putAllowNulls(false);
        EXPECT_FALSE(c->AllowNulls());
    }
    c->putBoundRule(QString());
    EXPECT_EQ(serverColumn(u"O'Brien"_s, u"it's]"_s).section(u'|', 6), QString());
}

// Who may bind: a login other than the table's owner, when another object
// bears the table's name, is refused unless it is the database owner, who
// then binds as the table's owner (so that the bare table name means that
// table). With one such object the bind runs as the login itself.
class ColumnOwnershipTest : public ColumnsTest {
protected:
    void SetUp() override
    {
        ColumnsTest::SetUp();
        run("USE Shop\r\nSETUSER 'fred'\r\nGO\r\nCREATE TABLE fred.Lone (Qty int NULL)\r\nGO\r\n"
            "CREATE TABLE fred.T (Qty int NULL)\r\nGO\r\nSETUSER\r\nGO\r\n");
    }
    com::ComPtr<RecordingProject> as(const QString& login, const QString& password) { return recording(login, password); }
};

TEST_F(ColumnOwnershipTest, TheDatabaseOwnerBindsAsTheTablesOwner)
{
    const auto dbo = recording();
    const auto qty = table(u"fred.T"_s, dbo.get())->Columns()->Item(com::Variant(u"Qty"_s));
    qty->putBoundRule(u"positive"_s);
    EXPECT_EQ(afterGuard(dbo->scripts), QStringList{u"USE Shop\r\n\r\nSETUSER 'fred'\r\nGO\r\nEXEC sp_bindrule 'positive', 'T.Qty'"
                                        u"\r\nGO\r\nSETUSER\r\nGO\r\nGO\r\n"_s});
    EXPECT_EQ(qty->BoundRule(), u"positive"_s);
    EXPECT_EQ(rows(u"SELECT u.name FROM syscolumns c INNER JOIN sysobjects o ON o.id=c.id INNER JOIN sysusers u "
                   u"ON u.uid=o.uid WHERE c.name='Qty' AND c.domain<>0 ORDER BY u.name"_s),
              (QStringList{u"dbo"_s, u"fred"_s}))
        << "dbo.T keeps its own rule; fred.T gains one";
    EXPECT_EQ(rows(u"SELECT USER_NAME()"_s), QStringList{u"dbo"_s}) << "the identity is the login's again";
}

TEST_F(ColumnOwnershipTest, AnotherUserIsRefusedWhenTheNameIsAmbiguous)
{
    const auto clerk = as(u"clerk"_s, u"clerkpw"_s);
    const auto qty = table(u"fred.T"_s, clerk.get())->Columns()->Item(com::Variant(u"Qty"_s));
    const Raised r = raised([&] { qty->putBoundRule(u"positive"_s); });
    EXPECT_EQ(r.number, -32767);
    EXPECT_EQ(r.message, u"This property can only be modified by the table owner, by the database owner, or by a "
                         u"user having sysadmin privileges."_s);
    EXPECT_EQ(raised([&] { qty->BoundRule(); }).number, kUndefined);
    EXPECT_EQ(raised([&] { qty->putBoundDefault(QString()); }).message, r.message) << "an unbind alike";
    EXPECT_EQ(clerk->scripts, QStringList()) << "refused before anything is sent";
}

TEST_F(ColumnOwnershipTest, WithOneObjectOfTheNameTheBindRunsAsTheLogin)
{
    // The owner binds on its own table; clerk's bind reaches the server,
    // which refuses a table clerk does not own.
    const auto fred = as(u"fred"_s, u"fredpw"_s);
    const auto own = table(u"fred.Lone"_s, fred.get())->Columns()->Item(com::Variant(u"Qty"_s));
    own->putBoundRule(u"positive"_s);
    EXPECT_EQ(own->BoundRule(), u"positive"_s);
    const auto clerk = as(u"clerk"_s, u"clerkpw"_s);
    const auto other = table(u"fred.Lone"_s, clerk.get())->Columns()->Item(com::Variant(u"Qty"_s));
    const Raised r = raised([&] { other->putBoundRule(QString()); });
    EXPECT_TRUE(r.message.contains(u"You do not own a table named 'Lone'"_s)) << r.description.toStdString();
    EXPECT_EQ(other->BoundRule(), u"positive"_s);
}

TEST_F(ColumnsTest, EveryObjectDiesWhenTheTableIsDisposed)
{
    const auto t = table(u"dbo.Pair"_s);
    const auto columns = t->Columns();
    const auto id = columns->Item(com::Variant(u"ID"_s));
    const auto name = columns->Item(com::Variant(u"Name"_s));
    t->Dispose();
    EXPECT_EQ(raised([&] { id->Name(); }).number, com::vbError(91).number());
    EXPECT_EQ(raised([&] { columns->Count(); }).number, com::vbError(91).number());
    // Nothing holds any of them but the test: each dies with its last
    // reference here.
    for (com::IUnknown* held : std::initializer_list<com::IUnknown*>{t.get(), columns.get(), id.get(), name.get()}) {
        held->AddRef();
        EXPECT_EQ(held->Release(), 1u);
    }
}

}  // namespace
