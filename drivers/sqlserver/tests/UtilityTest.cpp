// The driver's names: how an identifier is written into T-SQL, how a dotted
// name is taken apart, and the names of the storage types.
#include "BuildCases.h"

#include <Utility.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace Utility = kxsq70::Utility;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The 7 build brackets a name that is no regular identifier, the 6.5 build
// puts it in double quotes; which names are regular is the same in both.
TEST(SqlNames, QuoteNameDelimitsWhatIsNoBareIdentifier)
{
    const struct {
        QString name, seven, sixFive;
    } cases[] = {
        {u"Orders"_s, u"Orders"_s, u"Orders"_s},
        {u"Order Details"_s, u"[Order Details]"_s, u"\"Order Details\""_s},
        {u"_x"_s, u"[_x]"_s, u"\"_x\""_s},
        {u"@x"_s, u"[@x]"_s, u"\"@x\""_s},
        {u"#tmp"_s, u"[#tmp]"_s, u"\"#tmp\""_s},
        {u"1st"_s, u"[1st]"_s, u"\"1st\""_s},
        {u"x$1"_s, u"x$1"_s, u"x$1"_s},
        {u"a_b#"_s, u"a_b#"_s, u"a_b#"_s},
        {u"a@b"_s, u"a@b"_s, u"a@b"_s},
        {u"a]b"_s, u"[a]]b]"_s, u"\"a]b\""_s},
        {u"a]]b"_s, u"[a]]]]b]"_s, u"\"a]]b\""_s},
        {u"a\"b"_s, u"[a\"b]"_s, u"\"a\"\"b\""_s},
        {u"Order"_s, u"Order"_s, u"Order"_s},
        {QString(), QString(), QString()},
        {u"\u00dcberweisung"_s, u"\u00dcberweisung"_s, u"\u00dcberweisung"_s},
        {u"na\u00efve"_s, u"na\u00efve"_s, u"na\u00efve"_s},
        {u"O'Brien"_s, u"[O'Brien]"_s, u"\"O'Brien\""_s},
        {u"dbo.Orders"_s, u"[dbo.Orders]"_s, u"\"dbo.Orders\""_s},
        {u"x-y"_s, u"[x-y]"_s, u"\"x-y\""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::QuoteName(c.name), kxsq70::k65 ? c.sixFive : c.seven) << c.name.toStdString();
}

TEST(SqlNames, ParseNameSplitsAtPointsOutsideDelimiters)
{
    // The 7 build delimits with brackets, a double quote being an ordinary
    // character; the 6.5 build delimits with double quotes, a bracket being
    // an ordinary character. A case holds for both builds or for one.
    enum Builds { Both, Seven, SixFive };
    const struct {
        Builds builds;
        QString name;
        QStringList parts;
    } cases[] = {
        {Both, u"dbo.Orders"_s, {u"dbo"_s, u"Orders"_s}},
        {Both, u"dbo."_s, {u"dbo"_s}},
        {Both, u"Orders"_s, {u"Orders"_s}},
        {Both, QString(), {QString()}},
        {Both, u"db.dbo.Orders"_s, {u"db"_s, u"dbo"_s, u"Orders"_s}},
        {Both, u".x"_s, {QString(), u"x"_s}},
        {Both, u"a..b"_s, {u"a"_s, QString(), u"b"_s}},
        {Seven, u"[my.owner].[Order Details]"_s, {u"my.owner"_s, u"Order Details"_s}},
        {SixFive, u"\"my.owner\".\"Order Details\""_s, {u"my.owner"_s, u"Order Details"_s}},
        {Seven, u"[a]]b].c"_s, {u"a]b"_s, u"c"_s}},
        {SixFive, u"\"a\"\"b\".c"_s, {u"a\"b"_s, u"c"_s}},
        {Seven, u"[dbo.Orders"_s, {u"dbo.Orders"_s}},
        {SixFive, u"\"dbo.Orders"_s, {u"dbo.Orders"_s}},
        {Seven, u"[a]b.c"_s, {u"ab"_s, u"c"_s}},
        {SixFive, u"\"a\"b.c"_s, {u"ab"_s, u"c"_s}},
        {Seven, u"a]b.c"_s, {u"a]b"_s, u"c"_s}},
        {Seven, u"\"dbo\".\"x\""_s, {u"\"dbo\""_s, u"\"x\""_s}},
        {SixFive, u"[dbo].[x]"_s, {u"[dbo]"_s, u"[x]"_s}},
        {SixFive, u"[a.b]"_s, {u"[a"_s, u"b]"_s}},
        {Seven, u"[[x]].y"_s, {u"[x].y"_s}},  // "]]" is one "]": the bracket never closes
        {SixFive, u"\"\"\"x\"\".y"_s, {u"\"x\".y"_s}},  // the same in double quotes
    };
    const Builds mine = kxsq70::k65 ? SixFive : Seven;
    for (const auto& c : cases) {
        if (c.builds == Both || c.builds == mine) {
            EXPECT_EQ(Utility::ParseName(c.name), c.parts) << c.name.toStdString();
        }
    }
}

// What QuoteName writes, ParseName reads back: the names the collections
// hand out come back to GetObject as they were.
TEST(SqlNames, ParseNameReadsBackQuotedNames)
{
    const QStringList names = {u"dbo"_s, u"sales team"_s, u"O'Brien"_s, u"a]b"_s, u"x.y"_s, u"[z]"_s, u"a\"b"_s};
    for (const QString& owner : names)
        for (const QString& name : names)
            EXPECT_EQ(Utility::ParseName(Utility::QuoteName(owner) + u'.' + Utility::QuoteName(name)),
                      (QStringList{owner, name}));
}

TEST(SqlNames, BaseTypeNames)
{
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{0, "unknown"},     {34, "image"},    {35, "text"},     {37, "varbinary"},
                 {39, "varchar"},    {45, "binary"},   {47, "char"},     {48, "tinyint"},
                 {50, "bit"},        {52, "smallint"}, {56, "int"},      {58, "smalldatetime"},
                 {59, "real"},       {60, "money"},    {61, "datetime"}, {62, "float"},
                 {122, "smallmoney"}, {38, "Base type 38"}, {-1, "Base type -1"}, {231, "Base type 231"}};
    for (const auto& c : cases) EXPECT_EQ(Utility::GetBaseTypeName(c.code), QString::fromLatin1(c.name)) << c.code;
}

TEST(SqlNames, CatalogueStatements)
{
    EXPECT_EQ(Utility::ColumnNamesStatement(u"Shop"_s, u"O'Brien"_s),
              u"USE Shop\r\nSELECT col.name\r\nFROM syscolumns AS col INNER JOIN sysobjects AS tbl ON col.id=tbl.id\r\n"
              "AND tbl.name='O''Brien'\r\nORDER BY col.colid"_s);
    EXPECT_EQ(Utility::TextStatement(u"My Shop"_s, 1977058079),
              u"USE "_s + kxsq70test::delimited(u"My Shop"_s) + u"\r\nSELECT number, colid, text, texttype FROM syscomments WHERE id=1977058079\r\n"
              "ORDER BY number, colid"_s);
}

TEST(SqlNames, UpdateFilterClauseRenamesTablesWhereTheyQualifyAndColumnsOfTheTable)
{
    const QString details = kxsq70test::delimited(u"Order Details"_s);
    const struct {
        QString clause, oldTable, newTable, oldColumn, newColumn, result;
        bool changed;
    } cases[] = {
        {u"Orders.Qty > 0 AND Qty < 10"_s, u"Orders"_s, u"Order Details"_s, {}, {},
         details + u".Qty > 0 AND Qty < 10"_s, true},
        {u"dbo.Orders.Qty > 0"_s, u"Orders"_s, u"Order Details"_s, {}, {}, u"dbo."_s + details + u".Qty > 0"_s, true},
        {u"'Orders.Qty' = x -- Orders.Qty"_s, u"Orders"_s, u"Order Details"_s, {}, {},
         u"'Orders.Qty' = x -- Orders.Qty"_s, false},
        {u"orders.Qty > 0"_s, u"Orders"_s, u"Sales"_s, {}, {}, u"Sales.Qty > 0"_s, true},
        {u"Orders > 0"_s, u"Orders"_s, u"Sales"_s, {}, {}, u"Orders > 0"_s, false},
        // A reserved word written bare is a keyword, not the table.
        {u"Order.Qty > 0"_s, u"Order"_s, u"Sales"_s, {}, {}, u"Order.Qty > 0"_s, false},
        {u"[Order].Qty > 0"_s, u"Order"_s, u"Sales"_s, {}, {}, u"Sales.Qty > 0"_s, true},
        {u"Orders.Qty > 0 AND Qty < 10"_s, u"Orders"_s, u"Orders"_s, u"Qty"_s, u"Quantity"_s,
         u"Orders.Quantity > 0 AND Quantity < 10"_s, true},
        {u"State = 'Qty'"_s, u"Orders"_s, u"Orders"_s, u"Qty"_s, u"Quantity"_s, u"State = 'Qty'"_s, false},
        {u"[Qty] > 0"_s, u"Orders"_s, u"Orders"_s, u"Qty"_s, u"Qty"_s, u"Qty > 0"_s, true},
        // A join names two tables: the other table's column of that name stays.
        {u"Orders.Qty = Details.Qty AND dbo.Orders.Qty > 0"_s, u"Orders"_s, u"Orders"_s, u"Qty"_s, u"Quantity"_s,
         u"Orders.Quantity = Details.Qty AND dbo.Orders.Quantity > 0"_s, true},
        {u"Orders.Qty = Details.Qty"_s, u"Orders"_s, u"Sales"_s, u"Qty"_s, u"Amount"_s,
         u"Sales.Amount = Details.Qty"_s, true},
        {u"Qty.x > 0"_s, u"Orders"_s, {}, u"Qty"_s, u"Quantity"_s, u"Qty.x > 0"_s, false},
        {QString(), u"Orders"_s, u"Sales"_s, u"Qty"_s, u"Quantity"_s, QString(), false},
    };
    for (const auto& c : cases) {
        QString clause = c.clause;
        bool changed = !c.changed;
        // As the callers do: the 6.5 build reads double-quoted names as names.
        Utility::UpdateFilterClause(clause, c.oldTable, c.newTable, c.oldColumn, c.newColumn, kxsq70::k65, changed);
        EXPECT_EQ(clause, c.result) << c.clause.toStdString();
        EXPECT_EQ(changed, c.changed) << c.clause.toStdString();
    }
}
