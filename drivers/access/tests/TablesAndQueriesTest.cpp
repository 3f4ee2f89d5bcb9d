// Tables with their fields and indexes, and queries, on databases made
// through the stand-in: what each wrapper reads, which properties its kind
// leaves undefined, its writes, its modes and the relink of a linked table.

#include "DaoTestSupport.h"

#include <data/Query.h>
#include <data/Table.h>

#include <ui/Metrics.h>

using namespace actest;
using namespace kxac90;

namespace {

class Tables : public DaoTest {
protected:
    void SetUp() override
    {
        back = database(u"Back.mdb"_s, [](com::IDispatch* d) {
            addTableOf(d, u"Customers"_s, {{u"CustomerID"_s, 4}, {u"Name"_s, 10}});
            addTableOf(d, u"Clients"_s, {{u"ClientID"_s, 4}, {u"Name"_s, 10}, {u"Town"_s, 10}});
        });
        const QString link = u";DATABASE="_s + back;
        front = database(u"Front.mdb"_s, [&](com::IDispatch* d) {
            addTableOf(d, u"Orders"_s,
                       {{u"ID"_s, 4, 16}, {u"Title"_s, 10}, {u"Notes"_s, 12}, {u"Site"_s, 12, 0x8000}, {u"Price"_s, 20},
                        {u"When"_s, 8}, {u"Picture"_s, 11}, {u"Raw"_s, 9}, {u"Kind"_s, 4}, {u"Shop"_s, 4}, {u"b"_s, 10},
                        {u"a"_s, 10}});
            const auto orders = tableDef(d, u"Orders"_s);
            appendProperty(item(orders.get(), u"Fields"_s, Variant(u"Kind"_s)).get(), u"DisplayControl"_s, 3,
                           Variant::i2(110));
            for (const auto& [name, type, value] :
                 {std::tuple{u"DisplayControl"_s, 3, Variant::i2(111)}, {u"RowSource"_s, 12, Variant(u"Shops"_s)},
                  {u"BoundColumn"_s, 3, Variant::i2(1)}, {u"ColumnCount"_s, 3, Variant::i2(2)},
                  {u"ColumnHeads"_s, 1, Variant(false)}, {u"LimitToList"_s, 1, Variant(true)},
                  {u"ListRows"_s, 3, Variant::i2(8)}, {u"ListWidth"_s, 10, Variant(u"2cm"_s)}})
                appendProperty(item(orders.get(), u"Fields"_s, Variant(u"Shop"_s)).get(), name, type, value);
            appendProperty(item(orders.get(), u"Fields"_s, Variant(u"Title"_s)).get(), u"Caption"_s, 10,
                           Variant(u"Order title"_s));
            appendProperty(orders.get(), u"Description"_s, 12, Variant(u"All orders"_s));
            addIndexOf(d, u"Orders"_s, u"b"_s, {u"b"_s});
            addIndexOf(d, u"Orders"_s, u"A"_s, {u"Title"_s, u"When"_s}, {false, true});
            addIndexOf(d, u"Orders"_s, u"c"_s, {u"ID"_s}, {}, true);
            addTableOf(d, u"Lines"_s, {{u"OrderID"_s, 4}, {u"Qty"_s, 3}});
            addRelationOf(d, u"OrdersLines"_s, u"Orders"_s, u"Lines"_s, {{u"ID"_s, u"OrderID"_s}});
            addTable(d, u"Linked"_s, link, u"Customers"_s);
            addTable(d, u"Related"_s, link, u"Customers"_s);
            addTable(d, u"Remote"_s, u"ODBC;DSN=Shop"_s, u"dbo.Remote"_s);
            addRelationOf(d, u"RelatedLines"_s, u"Related"_s, u"Lines"_s, {{u"CustomerID"_s, u"OrderID"_s}});
            appendProperty(tableDef(d, u"Linked"_s).get(), u"Description"_s, 12, Variant(u"The customers"_s));
            com::putProperty(tableDef(d, u"Linked"_s).get(), u"Attributes"_s, Variant::i4(0x40000001));  // hidden
            addQuery(d, u"Big orders"_s, u"SELECT Title FROM Orders WHERE Price > 100"_s);
        });
    }
    com::ComPtr<com::IDispatch> table(const QString& name) { return wrapper(DaoKind::Table, name); }
    com::ComPtr<com::IDispatch> opened(const QString& name, int mode = 1)
    {
        auto t = table(name);
        setMode(t.get(), mode);
        return t;
    }
    static Table& cpp(com::IDispatch* w) { return *dynamic_cast<Table*>(w); }
    static com::ComPtr<com::IDispatch> at(com::IDispatch* collection, const Variant& index)
    {
        return obj(com::getProperty(collection, u"Item"_s, index));
    }
    QStringList tableNames()
    {
        QStringList names;
        const auto defs = child(db.get(), u"TableDefs"_s);
        com::call(defs.get(), u"Refresh"_s);
        for (int i = 0; i < vb::CLng(get(defs.get(), u"Count"_s)); ++i) names << text(at(defs.get(), Variant::i4(i)).get(), u"Name"_s);
        return names;
    }

    QString back, front;
};

TEST_F(Tables, TheKindOfATableDecidesWhatItHas)
{
    open(front, false);
    struct Case {
        QString name;
        int tableType;
        bool linked;
    } cases[] = {{u"Orders"_s, 1, false}, {u"Linked"_s, 4, true}, {u"Remote"_s, 6, true}};
    for (const Case& c : cases) {
        const auto t = opened(c.name);
        EXPECT_EQ(vb::CLng(get(t.get(), u"TableType"_s)), c.tableType) << qPrintable(c.name);
        EXPECT_EQ(numberOf([&] { get(t.get(), u"Connect"_s); }), c.linked ? 0 : -32749) << qPrintable(c.name);
        EXPECT_EQ(numberOf([&] { get(t.get(), u"SourceTableName"_s); }), c.linked ? 0 : -32749) << qPrintable(c.name);
        EXPECT_EQ(numberOf([&] { get(t.get(), u"Indexes"_s); }), c.linked ? -32749 : 0) << qPrintable(c.name);
        EXPECT_EQ(numberOf([&] { asObject(t.get())->Reconstitute(); }), 0);
        asObject(t.get())->Dispose();
    }
    const auto linked = opened(u"Linked"_s);
    EXPECT_EQ(text(linked.get(), u"SourceTableName"_s), u"Customers"_s);
    EXPECT_EQ(vb::CLng(get(child(linked.get(), u"Fields"_s).get(), u"Count"_s)), 2);
    asObject(linked.get())->Dispose();
}

TEST_F(Tables, ALinkedTablesFieldsAreLeftOutWhenTheProjectExcludesThem)
{
    open(front, true);
    const auto t = opened(u"Linked"_s);
    EXPECT_EQ(vb::CLng(get(child(t.get(), u"Fields"_s).get(), u"Count"_s)), 0);
    asObject(t.get())->Dispose();
    const auto local = opened(u"Orders"_s);
    EXPECT_GT(vb::CLng(get(child(local.get(), u"Fields"_s).get(), u"Count"_s)), 0);
    asObject(local.get())->Dispose();
}

TEST_F(Tables, ModesBindTheDefinitionAndRefuseAnUnknownMode)
{
    open(front);
    const auto t = table(u"Orders"_s);
    EXPECT_EQ(text(t.get(), u"Name"_s), u"Orders"_s);  // idle
    EXPECT_EQ(numberOf([&] { get(t.get(), u"Description"_s); }), 91);
    setMode(t.get(), 1);
    const auto fields = child(t.get(), u"Fields"_s);
    setMode(t.get(), 1);
    setMode(t.get(), 2);  // no Access: nothing to ask; the collections stay
    EXPECT_EQ(child(t.get(), u"Fields"_s).get(), fields.get());
    QString description;
    EXPECT_EQ(numberOf([&] { setMode(t.get(), 3); }, &description), -32753);
    EXPECT_TRUE(description.contains(u"(3)"_s));
    EXPECT_EQ(cpp(t.get()).mode(), kxdrv::kxModeUpdate);
    setMode(t.get(), 0);
    EXPECT_EQ(numberOf([&] { get(fields.get(), u"Count"_s); }), 91);  // torn down
    asObject(t.get())->Dispose();
}

TEST_F(Tables, AccessDefinedPropertiesComeAndGo)
{
    open(front);
    const auto t = opened(u"Orders"_s, 2);
    EXPECT_EQ(text(t.get(), u"Description"_s), u"All orders"_s);
    EXPECT_EQ(text(t.get(), u"Filter"_s), QString());
    com::putProperty(t.get(), u"Description"_s, QString());
    EXPECT_EQ(numberOf([&] { item(tableDef(db.get(), u"Orders"_s).get(), u"Properties"_s, Variant(u"Description"_s)); }),
              3270);
    EXPECT_EQ(text(t.get(), u"Description"_s), QString());
    com::putProperty(t.get(), u"OrderBy"_s, u"Title"_s);
    const auto made = item(tableDef(db.get(), u"Orders"_s).get(), u"Properties"_s, Variant(u"OrderBy"_s));
    EXPECT_EQ(vb::CLng(get(made.get(), u"Type"_s)), 12);
    com::putProperty(t.get(), u"ValidationRule"_s, u"Price > 0"_s);
    com::putProperty(t.get(), u"ValidationText"_s, u"Prices are positive"_s);
    EXPECT_EQ(text(tableDef(db.get(), u"Orders"_s).get(), u"ValidationRule"_s), u"Price > 0"_s);
    EXPECT_EQ(text(t.get(), u"ValidationText"_s), u"Prices are positive"_s);
    com::putProperty(t.get(), u"Name"_s, u"Sales"_s);
    EXPECT_EQ(asObject(t.get())->Name(), u"Sales"_s);
    EXPECT_TRUE(tableNames().contains(u"Sales"_s));
    asObject(t.get())->Dispose();
}

TEST_F(Tables, FieldsTakeTheirAccessTypeAndLeaveOutWhatTheyCannotHold)
{
    open(front);
    const auto t = opened(u"Orders"_s);
    const auto fields = child(t.get(), u"Fields"_s);
    // The binary field is left out and logged.
    EXPECT_EQ(numberOf([&] { at(fields.get(), Variant(u"Raw"_s)); }), 0);
    EXPECT_FALSE(at(fields.get(), Variant(u"Raw"_s)));
    EXPECT_TRUE(loggedDescriptions().join(u"\n"_s).contains(u"Field 'Raw' has unsupported field type = 9."_s))
        << qPrintable(loggedDescriptions().join(u"\n"_s));
    // Keyed in key order, any case.
    EXPECT_EQ(text(at(fields.get(), Variant::i4(0)).get(), u"Name"_s), u"a"_s);
    EXPECT_EQ(text(at(fields.get(), Variant::i4(1)).get(), u"Name"_s), u"b"_s);
    EXPECT_EQ(at(fields.get(), Variant(u"TITLE"_s)).get(), at(fields.get(), Variant(u"title"_s)).get());
    EXPECT_FALSE(obj(com::call(fields.get(), u"NewEnum"_s)));
    const int count = vb::CLng(get(fields.get(), u"Count"_s));
    EXPECT_FALSE(at(fields.get(), Variant::i4(count)));
    EXPECT_FALSE(at(fields.get(), Variant::i4(-1)));

    // Which properties each field defines (0) or leaves undefined (-32749).
    struct Case {
        QString field;
        int fieldType;
        QStringList defined, undefined;
    } cases[] = {
        {u"Title"_s, 0, {u"AllowZeroLength"_s, u"Size"_s, u"InputMask"_s, u"DefaultValue"_s, u"Caption"_s},
         {u"DecimalPlaces"_s, u"DisplayControl"_s, u"BoundColumn"_s, u"ColumnCount"_s, u"ColumnHeads"_s,
          u"ColumnWidths"_s, u"RowSource"_s, u"RowSourceType"_s, u"LimitToList"_s, u"ListRows"_s, u"ListWidth"_s,
          u"Precision"_s}},
        {u"Site"_s, 13, {u"AllowZeroLength"_s, u"Format"_s}, {u"Size"_s, u"InputMask"_s}},
        {u"Notes"_s, 1, {u"AllowZeroLength"_s}, {u"Size"_s}},
        {u"ID"_s, 10, {u"Format"_s}, {u"Required"_s, u"DefaultValue"_s, u"ValidationRule"_s, u"ValidationText"_s}},
        {u"Price"_s, 14, {u"Precision"_s, u"DecimalPlaces"_s, u"InputMask"_s}, {u"AllowZeroLength"_s}},
        {u"When"_s, 8, {u"InputMask"_s}, {u"DecimalPlaces"_s}},
        {u"Picture"_s, 12, {u"Caption"_s}, {u"Format"_s, u"DefaultValue"_s, u"ValidationRule"_s}},
        {u"Kind"_s, 4,
         {u"DisplayControl"_s, u"BoundColumn"_s, u"ColumnCount"_s, u"ColumnHeads"_s, u"ColumnWidths"_s, u"RowSource"_s,
          u"RowSourceType"_s},
         {u"LimitToList"_s, u"ListRows"_s, u"ListWidth"_s}},
        {u"Shop"_s, 4, {u"LimitToList"_s, u"ListRows"_s, u"ListWidth"_s, u"DecimalPlaces"_s}, {}},
    };
    for (const Case& c : cases) {
        const auto f = at(fields.get(), Variant(c.field));
        ASSERT_TRUE(f) << qPrintable(c.field);
        EXPECT_EQ(vb::CLng(get(f.get(), u"FieldType"_s)), c.fieldType) << qPrintable(c.field);
        for (const QString& p : c.defined) {
            const int n = numberOf([&] { get(f.get(), p); });
            EXPECT_TRUE(n != -32749) << qPrintable(c.field + u'.' + p);
        }
        for (const QString& p : c.undefined)
            EXPECT_EQ(numberOf([&] { get(f.get(), p); }), -32749) << qPrintable(c.field + u'.' + p);
    }
    expectUndefinedAnswer(at(fields.get(), Variant(u"Title"_s)).get(), u"DecimalPlaces"_s, u"Caption"_s);
    const auto shop = at(fields.get(), Variant(u"Shop"_s));
    EXPECT_EQ(vb::CLng(get(shop.get(), u"DisplayControl"_s)), 111);
    EXPECT_EQ(vb::CLng(get(shop.get(), u"ListRows"_s)), 8);
    EXPECT_EQ(text(shop.get(), u"ListWidth"_s), u"2cm"_s);
    EXPECT_EQ(text(shop.get(), u"RowSource"_s), u"Shops"_s);
    // A property item the field lacks: DAO's 3270 (benign in MSAC90).
    EXPECT_EQ(numberOf([&] { get(shop.get(), u"DecimalPlaces"_s); }), 3270);
    asObject(t.get())->Dispose();
}

TEST_F(Tables, FieldWritesGoToDaoAndARenameRekeys)
{
    open(front);
    const auto t = opened(u"Orders"_s, 2);
    const auto fields = child(t.get(), u"Fields"_s);
    const auto title = at(fields.get(), Variant(u"Title"_s));
    EXPECT_EQ(text(title.get(), u"Caption"_s), u"Order title"_s);
    com::putProperty(title.get(), u"Caption"_s, QString());
    EXPECT_EQ(text(title.get(), u"Caption"_s), QString());
    const auto notes = at(fields.get(), Variant(u"Notes"_s));
    com::putProperty(notes.get(), u"Caption"_s, u"Remarks"_s);
    const auto made = item(item(tableDef(db.get(), u"Orders"_s).get(), u"Fields"_s, Variant(u"Notes"_s)).get(),
                           u"Properties"_s, Variant(u"Caption"_s));
    EXPECT_EQ(vb::CLng(get(made.get(), u"Type"_s)), 12);
    // DefaultValue and the validation of a stored field.
    com::putProperty(title.get(), u"DefaultValue"_s, u"\"none\""_s);
    com::putProperty(title.get(), u"ValidationRule"_s, u"Is Not Null"_s);
    com::putProperty(title.get(), u"ValidationText"_s, u"A title"_s);
    const auto daoTitle = item(tableDef(db.get(), u"Orders"_s).get(), u"Fields"_s, Variant(u"Title"_s));
    EXPECT_EQ(text(daoTitle.get(), u"DefaultValue"_s), u"\"none\""_s);
    EXPECT_EQ(text(daoTitle.get(), u"ValidationRule"_s), u"Is Not Null"_s);
    EXPECT_EQ(text(title.get(), u"ValidationText"_s), u"A title"_s);
    // A decimal field's Precision read and written; beyond a byte: 6 first.
    const auto price = at(fields.get(), Variant(u"Price"_s));
    EXPECT_EQ(vb::CLng(get(price.get(), u"Precision"_s)), 18);
    com::putProperty(price.get(), u"Precision"_s, Variant::i4(12));
    EXPECT_EQ(vb::CLng(get(price.get(), u"Precision"_s)), 12);
    EXPECT_EQ(numberOf([&] { com::putProperty(price.get(), u"Precision"_s, Variant::i4(300)); }), 6);
    EXPECT_EQ(vb::CLng(get(price.get(), u"Precision"_s)), 12);
    // A rename: DAO's field, the key; the old key finds nothing.
    com::putProperty(title.get(), u"Name"_s, u"Heading"_s);
    EXPECT_FALSE(at(fields.get(), Variant(u"Title"_s)));
    EXPECT_EQ(at(fields.get(), Variant(u"Heading"_s)).get(), title.get());
    EXPECT_EQ(text(item(tableDef(db.get(), u"Orders"_s).get(), u"Fields"_s, Variant(u"Heading"_s)).get(), u"Name"_s),
              u"Heading"_s);
    // The index on it follows.
    EXPECT_EQ(text(at(child(t.get(), u"Indexes"_s).get(), Variant(u"A"_s)).get(), u"OrderBy"_s), u"Heading, When DESC"_s);
    com::call(fields.get(), u"TearDown"_s);
    com::call(fields.get(), u"TearDown"_s);
    asObject(t.get())->Dispose();
}

TEST_F(Tables, IndexesLeaveOutThoseOfRelationshipsAndFollowARename)
{
    open(front);
    // Lines has only the indexes its two relations made.
    const auto lines = opened(u"Lines"_s);
    EXPECT_EQ(vb::CLng(get(child(lines.get(), u"Indexes"_s).get(), u"Count"_s)), 0);
    EXPECT_EQ(vb::CLng(get(child(tableDef(db.get(), u"Lines"_s).get(), u"Indexes"_s).get(), u"Count"_s)), 2);
    asObject(lines.get())->Dispose();

    const auto t = opened(u"Orders"_s, 2);
    const auto indexes = child(t.get(), u"Indexes"_s);
    ASSERT_EQ(vb::CLng(get(indexes.get(), u"Count"_s)), 3);
    EXPECT_EQ(text(at(indexes.get(), Variant::i4(0)).get(), u"Name"_s), u"A"_s);
    EXPECT_EQ(text(at(indexes.get(), Variant::i4(1)).get(), u"Name"_s), u"b"_s);
    EXPECT_EQ(text(at(indexes.get(), Variant::i4(2)).get(), u"Name"_s), u"c"_s);
    EXPECT_FALSE(at(indexes.get(), Variant::i4(3)));
    EXPECT_FALSE(at(indexes.get(), Variant::i4(-1)));
    EXPECT_FALSE(obj(com::call(indexes.get(), u"NewEnum"_s)));
    const auto a = at(indexes.get(), Variant(u"a"_s));
    EXPECT_EQ(text(a.get(), u"OrderBy"_s), u"Title, When DESC"_s);
    EXPECT_EQ(text(at(indexes.get(), Variant(u"B"_s)).get(), u"OrderBy"_s), u"b"_s);
    EXPECT_TRUE(vb::CBool(get(at(indexes.get(), Variant(u"c"_s)).get(), u"Primary"_s)));
    EXPECT_FALSE(vb::CBool(get(a.get(), u"Foreign"_s)));
    // A rename in another case re-spells the key; another name re-keys.
    com::putProperty(a.get(), u"Name"_s, u"a"_s);
    EXPECT_EQ(text(at(indexes.get(), Variant::i4(0)).get(), u"Name"_s), u"a"_s);
    com::putProperty(a.get(), u"Name"_s, u"TitleWhen"_s);
    EXPECT_FALSE(at(indexes.get(), Variant(u"a"_s)));
    EXPECT_EQ(at(indexes.get(), Variant(u"TitleWhen"_s)).get(), a.get());
    EXPECT_EQ(text(item(tableDef(db.get(), u"Orders"_s).get(), u"Indexes"_s, Variant(u"TitleWhen"_s)).get(), u"Name"_s),
              u"TitleWhen"_s);
    com::call(indexes.get(), u"TearDown"_s);
    com::call(indexes.get(), u"TearDown"_s);
    asObject(t.get())->Dispose();
}

TEST_F(Tables, ARelinkKeepsTheTableAndTakesTheNewSourcesFields)
{
    open(front, false);
    const auto t = opened(u"Linked"_s, 2);
    com::putProperty(t.get(), u"SourceTableName"_s, u"Clients"_s);
    EXPECT_EQ(text(t.get(), u"SourceTableName"_s), u"Clients"_s);
    EXPECT_EQ(text(t.get(), u"Description"_s), u"The customers"_s);
    const auto fields = child(t.get(), u"Fields"_s);
    EXPECT_TRUE(at(fields.get(), Variant(u"Town"_s)));
    EXPECT_EQ(vb::CLng(get(tableDef(db.get(), u"Linked"_s).get(), u"Attributes"_s)) & 1, 1);  // still hidden
    EXPECT_EQ(vb::CLng(get(t.get(), u"TableType"_s)), 4);
    const QStringList names = tableNames();
    EXPECT_TRUE(names.contains(u"Linked"_s));
    EXPECT_FALSE(names.join(u' ').contains(u"_kxtemp"_s));
    asObject(t.get())->Dispose();
}

TEST_F(Tables, ARelinkThatCannotBeDoneLeavesEverythingAsItWas)
{
    open(front, false);
    // A relationship of the front-end on the table.
    {
        const auto t = opened(u"Related"_s, 2);
        QString description;
        EXPECT_EQ(numberOf([&] { com::putProperty(t.get(), u"SourceTableName"_s, u"Clients"_s); }, &description),
                  -32767);
        EXPECT_TRUE(description.startsWith(u"The table is involved in one or more relationships"_s));
        EXPECT_EQ(text(t.get(), u"SourceTableName"_s), u"Customers"_s);
        asObject(t.get())->Dispose();
    }
    // A source the back-end lacks: the three paragraphs, no temporary table.
    {
        const auto t = opened(u"Linked"_s, 2);
        QString description;
        EXPECT_EQ(numberOf([&] { com::putProperty(t.get(), u"SourceTableName"_s, u"Gone"_s); }, &description), -32767);
        EXPECT_TRUE(description.startsWith(u"The specified source table 'Gone' was not found in the backend database "
                                           u"located at ';DATABASE="_s))
            << qPrintable(description);
        EXPECT_TRUE(description.contains(u"\r\n\r\nCAUSE: "_s));
        EXPECT_TRUE(description.contains(u"\r\n\r\nTIP: When renaming objects in a front-end database, you"_s));
        EXPECT_FALSE(tableNames().join(u' ').contains(u"_kxtemp"_s));
        asObject(t.get())->Dispose();
    }
    // A table of the temporary name already there: DAO's own error.
    {
        const ui::ScopedTickSource ticks([] { return int64_t(4242); });
        addTable(db.get(), u"_kxtemp4242"_s);
        const QStringList before = tableNames();
        const auto t = opened(u"Linked"_s, 2);
        EXPECT_EQ(numberOf([&] { com::putProperty(t.get(), u"SourceTableName"_s, u"Clients"_s); }), 3010);
        EXPECT_EQ(tableNames(), before);
        EXPECT_EQ(text(t.get(), u"SourceTableName"_s), u"Customers"_s);
        asObject(t.get())->Dispose();
    }
}

// ---- queries ----------------------------------------------------------------

class Queries : public DaoTest {
protected:
    void SetUp() override
    {
        file = database(u"Q.mdb"_s, [](com::IDispatch* d) {
            addTableOf(d, u"Orders"_s, {{u"ID"_s, 4}, {u"Title"_s, 10}, {u"Price"_s, 7}});
            appendProperty(item(tableDef(d, u"Orders"_s).get(), u"Fields"_s, Variant(u"Title"_s)).get(), u"Caption"_s,
                           10, Variant(u"The title"_s));
            addQuery(d, u"Select"_s, u"SELECT Title, Price FROM Orders"_s);
            addQuery(d, u"Crosstab"_s, u"TRANSFORM Sum(Price) SELECT Title FROM Orders GROUP BY Title PIVOT ID"_s);
            addQuery(d, u"Delete"_s, u"DELETE FROM Orders WHERE Price < 0"_s);
            addQuery(d, u"Update"_s, u"UPDATE Orders SET Price = 0"_s);
            const auto pass = obj(com::call(d, u"CreateQueryDef"_s));
            com::putProperty(pass.get(), u"Connect"_s, u"ODBC;DSN=Shop"_s);
            com::putProperty(pass.get(), u"SQL"_s, u"EXEC sp_refresh"_s);
            com::putProperty(pass.get(), u"Name"_s, u"Pass"_s);
            com::call(obj(com::getProperty(d, u"QueryDefs"_s)).get(), u"Append"_s, Variant(pass.get()));
            com::putProperty(item(d, u"QueryDefs"_s, Variant(u"Pass"_s)).get(), u"ReturnsRecords"_s, false);
        });
    }
    com::ComPtr<com::IDispatch> query(const QString& name, int mode = 1)
    {
        auto q = wrapper(DaoKind::Query, name);
        if (mode) setMode(q.get(), mode);
        return q;
    }
    static Query& cpp(com::IDispatch* w) { return *dynamic_cast<Query*>(w); }
    QString file;
};

TEST_F(Queries, TheKindOfAQueryDecidesWhichPropertiesItHas)
{
    open(file, false);
    const QStringList listed{u"Connect"_s,    u"FailOnError"_s,   u"Filter"_s,        u"LogMessages"_s,
                             u"MaxRecords"_s, u"OrderBy"_s,       u"RecordLocks"_s,   u"RecordsetType"_s,
                             u"ReturnsRecords"_s, u"UseTransaction"_s, u"Fields"_s};
    struct Case {
        QString name;
        int type;
        QStringList defined;
    } cases[] = {
        {u"Select"_s, 0, {u"Filter"_s, u"MaxRecords"_s, u"OrderBy"_s, u"RecordLocks"_s, u"RecordsetType"_s, u"Fields"_s}},
        {u"Crosstab"_s, 16, {u"RecordLocks"_s, u"RecordsetType"_s}},
        {u"Delete"_s, 32, {u"FailOnError"_s, u"RecordLocks"_s, u"UseTransaction"_s}},
        {u"Update"_s, 48, {u"FailOnError"_s, u"RecordLocks"_s, u"UseTransaction"_s, u"Fields"_s}},
        {u"Pass"_s, 144, {}},  // no kind-listed property
    };
    for (const Case& c : cases) {
        const auto q = query(c.name);
        EXPECT_EQ(vb::CLng(get(q.get(), u"QueryType"_s)), c.type) << qPrintable(c.name);
        for (const QString& p : listed) {
            const int n = numberOf([&] { get(q.get(), p); });
            if (c.defined.contains(p))
                EXPECT_NE(n, -32749) << qPrintable(c.name + u'.' + p);
            else
                EXPECT_EQ(n, -32749) << qPrintable(c.name + u'.' + p);
        }
        EXPECT_EQ(numberOf([&] { get(q.get(), u"SQL"_s); }), 0);
        EXPECT_EQ(numberOf([&] { get(q.get(), u"ODBCTimeout"_s); }), 0);
        asObject(q.get())->Dispose();
    }
    // Connect of a select query: undefined without a context line; its put
    // goes to DAO.
    const auto q = query(u"Select"_s);
    QString description;
    EXPECT_EQ(numberOf([&] { get(q.get(), u"Connect"_s); }, &description), -32749);
    try {
        get(q.get(), u"Connect"_s);
    } catch (const com::Error& e) {
        EXPECT_FALSE(e.description().contains(u"PROGRAM CONTEXT"_s));
    }
    try {
        get(q.get(), u"Fields"_s);
    } catch (const com::Error&) {
    }
    const auto crosstab = query(u"Crosstab"_s);
    try {
        get(crosstab.get(), u"Fields"_s);
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().contains(u"PROGRAM CONTEXT"_s));
    }
    asObject(crosstab.get())->Dispose();
    asObject(q.get())->Dispose();
}

TEST_F(Queries, ModesAndTheirRefusals)
{
    open(file, false);
    const auto q = query(u"Select"_s, 0);
    setMode(q.get(), 0);
    EXPECT_EQ(numberOf([&] { get(q.get(), u"SQL"_s); }), 91);
    for (int bad : {3, -1}) {
        EXPECT_EQ(numberOf([&] { setMode(q.get(), bad); }), -32753);
        EXPECT_EQ(cpp(q.get()).mode(), kxdrv::kxModeIdle);
    }
    setMode(q.get(), 2);
    setMode(q.get(), 2);
    EXPECT_EQ(text(q.get(), u"SQL"_s), u"SELECT Title, Price FROM Orders"_s);
    setMode(q.get(), 0);
    EXPECT_EQ(numberOf([&] { com::putProperty(q.get(), u"Name"_s, u"x"_s); }), 91);
    asObject(q.get())->Dispose();
    // Initialize refuses what it cannot work with.
    const auto bare = com::make<Query>();
    QString description;
    EXPECT_EQ(numberOf([&] { bare->Initialize(nullptr, db.get(), u"Select"_s, false); }, &description), -32751);
    EXPECT_TRUE(description.contains(u"Parent"_s));
    EXPECT_EQ(numberOf([&] { bare->Initialize(static_cast<_Project*>(p.get()), nullptr, u"Select"_s, false); }), -32751);
    EXPECT_EQ(numberOf([&] { bare->Initialize(static_cast<_Project*>(p.get()), db.get(), QString(), false); }), -32751);
}

TEST_F(Queries, WritesAndTheirDefaults)
{
    open(file, false);
    const auto q = query(u"Select"_s, 2);
    const auto def = [&] { return item(db.get(), u"QueryDefs"_s, Variant(u"Select"_s)); };
    const auto hasProperty = [&](const QString& name) {
        return numberOf([&] { item(def().get(), u"Properties"_s, Variant(name)); }) == 0;
    };
    // Description: the first one creates a memo property; "" removes it.
    com::putProperty(q.get(), u"Description"_s, u"Big ones"_s);
    EXPECT_EQ(vb::CLng(get(item(def().get(), u"Properties"_s, Variant(u"Description"_s)).get(), u"Type"_s)), 12);
    EXPECT_EQ(text(def().get(), u"SQL"_s), u"SELECT Title, Price FROM Orders"_s);
    com::putProperty(q.get(), u"Description"_s, QString());
    EXPECT_FALSE(hasProperty(u"Description"_s));
    EXPECT_EQ(text(q.get(), u"Description"_s), QString());
    // RecordsetType 0 is stored, as a byte.
    EXPECT_EQ(vb::CLng(get(q.get(), u"RecordsetType"_s)), 0);
    com::putProperty(q.get(), u"RecordsetType"_s, Variant::i4(0));
    ASSERT_TRUE(hasProperty(u"RecordsetType"_s));
    EXPECT_EQ(vb::CLng(get(item(def().get(), u"Properties"_s, Variant(u"RecordsetType"_s)).get(), u"Type"_s)), 2);
    // ODBCTimeout: 16 bits or overflow before the write.
    EXPECT_EQ(numberOf([&] { com::putProperty(q.get(), u"ODBCTimeout"_s, Variant::i4(40000)); }), 6);
    EXPECT_EQ(vb::CLng(get(q.get(), u"ODBCTimeout"_s)), 60);
    com::putProperty(q.get(), u"ODBCTimeout"_s, Variant::i4(120));
    EXPECT_EQ(vb::CLng(get(q.get(), u"ODBCTimeout"_s)), 120);
    // Connect on a select query goes to DAO unchecked.
    EXPECT_EQ(numberOf([&] { com::putProperty(q.get(), u"Connect"_s, QString()); }), 0);
    // A rename.
    com::putProperty(q.get(), u"Name"_s, u"All orders"_s);
    EXPECT_EQ(asObject(q.get())->Name(), u"All orders"_s);
    EXPECT_EQ(text(item(db.get(), u"QueryDefs"_s, Variant(u"All orders"_s)).get(), u"Name"_s), u"All orders"_s);
    asObject(q.get())->Dispose();
    // UseTransaction False removes it; absent it reads False.
    const auto u = query(u"Update"_s, 2);
    EXPECT_FALSE(vb::CBool(get(u.get(), u"UseTransaction"_s)));
    com::putProperty(u.get(), u"UseTransaction"_s, true);
    EXPECT_TRUE(vb::CBool(get(u.get(), u"UseTransaction"_s)));
    com::putProperty(u.get(), u"UseTransaction"_s, false);
    EXPECT_EQ(numberOf([&] {
                  item(item(db.get(), u"QueryDefs"_s, Variant(u"Update"_s)).get(), u"Properties"_s,
                       Variant(u"UseTransaction"_s));
              }),
              3270);
    asObject(u.get())->Dispose();
}

TEST_F(Queries, FieldsOfAQueryInheritTheirTablesCaptionsAsEmpty)
{
    open(file, false);
    const auto q = query(u"Select"_s);
    const auto fields = child(q.get(), u"Fields"_s);
    ASSERT_EQ(vb::CLng(get(fields.get(), u"Count"_s)), 2);
    EXPECT_EQ(text(obj(com::getProperty(fields.get(), u"Item"_s, u"Title"_s)).get(), u"Caption"_s), QString());
    asObject(q.get())->Dispose();
    p->Deactivate();
    p->TearDown();
    open(file, true);
    const auto excluded = query(u"Select"_s);
    EXPECT_EQ(vb::CLng(get(child(excluded.get(), u"Fields"_s).get(), u"Count"_s)), 0);
    EXPECT_EQ(numberOf([&] { get(query(u"Crosstab"_s).get(), u"Fields"_s); }), -32749);
    asObject(excluded.get())->Dispose();
}

}  // namespace

namespace {

class ShownInAccess : public DaoTest {
protected:
    // The driver is initialised, as the object library does before Access
    // is started (its add-in is registered).
    ShownInAccess()
    {
        const auto driver = com::make<Driver>();
        com::ComPtr<com::IDispatch> log;
        driver->Initialize(1, log);
        quietLog();
    }
};

TEST_F(ShownInAccess, ATableOrQueryShownInAccessIsNotOpenedForUpdate)
{
    const QString file = database(u"Shown.mdb"_s, [](com::IDispatch* d) {
        addTable(d, u"Orders"_s);
        addQuery(d, u"All orders"_s, u"SELECT * FROM Orders"_s);
    });
    open(file, false, true);
    const auto app = obj(com::getProperty(p->dispatcher().get(), u"AccessApp"_s));
    ASSERT_TRUE(app);
    const auto doCmd = obj(com::getProperty(app.get(), u"DoCmd"_s));
    com::call(doCmd.get(), u"OpenTable"_s, u"Orders"_s);
    com::call(doCmd.get(), u"OpenQuery"_s, u"All orders"_s);
    struct Case {
        DaoKind kind;
        QString name, text;
    } cases[] = {{DaoKind::Table, u"Orders"_s, u"Couldn't save changes safely because the table was already open."_s},
                 {DaoKind::Query, u"All orders"_s, u"Couldn't save changes safely because the query was already open."_s}};
    for (const Case& c : cases) {
        const auto w = wrapper(c.kind, c.name);
        QString description;
        EXPECT_EQ(numberOf([&] { setMode(w.get(), 2); }, &description), -32767);
        EXPECT_EQ(description, c.text);
        setMode(w.get(), 1);  // reading is never refused
        asObject(w.get())->Dispose();
    }
}

}  // namespace
