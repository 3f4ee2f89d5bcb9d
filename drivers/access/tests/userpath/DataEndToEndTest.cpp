// The DAO-side wrappers end to end through the object library: a project
// document on MSAC90 over a database made through the stand-in, a search
// for "Customer" across its tables, fields, indexes, queries, relationships
// and import specifications, its replacement with "Client" saved into the
// database and undone until kxaccdump gives the file back as it was.
#include <tests/EndToEndFixture.h>

#include <QProcess>

namespace {

using namespace acendtoend;
using com::Variant;

// Fetches the collection as a property of the owner and then its Item property with the index as
// argument, so item(db, TableDefs, "Customers") is TableDefs.Item("Customers"). The temporary
// collection pointer lives to the end of the full expression, long enough for the second call.
com::ComPtr<com::IDispatch> item(com::IDispatch* o, const QString& collection, const Variant& index)
{
    return obj(com::getProperty(obj(com::getProperty(o, collection)).get(), u"Item"_s, index));
}

// A DAO object made by one of the Create methods is not part of its owner until it is appended to
// the matching collection, so most of the builders below end in this call.
void append(com::IDispatch* owner, const QString& collection, com::IDispatch* o)
{
    com::call(obj(com::getProperty(owner, collection)).get(), u"Append"_s, Variant(o));
}

// Caption and Description are not built into DAO objects, so they have to be created and appended.
// DAO takes such a property only on an object that is already saved, which is why the callers pass
// a table or field read back from its collection.
void appendProperty(com::IDispatch* o, const QString& name, int type, const QString& value)
{
    append(o, u"Properties"_s, obj(com::call(o, u"CreateProperty"_s, name, type, value)).get());
}

// Each call opens its own recordset, writes one row and closes it again. Every name in values must
// be a field of the table, since it is looked up in Fields.
void addRow(com::IDispatch* db, const QString& table, const std::vector<std::pair<QString, Variant>>& values)
{
    const auto rs = obj(com::call(db, u"OpenRecordset"_s, table, 2));
    com::call(rs.get(), u"AddNew"_s);
    // AddNew opens a buffer for a new row and the values go into that buffer. Only Update writes
    // it to the table; closing the recordset without it would drop the row.
    for (const auto& [name, v] : values) com::putProperty(item(rs.get(), u"Fields"_s, Variant(name)).get(), u"Value"_s, v);
    com::call(rs.get(), u"Update"_s);
    com::call(rs.get(), u"Close"_s);
}

// Both tests of this fixture search one fixed text, "Customer", in a project that must be called
// Shop. They judge the result twice: by the hits and statuses of the references, and by what a
// separate dump program or a fresh DAO handle reads from the file.
class DataEndToEnd : public EndToEnd {
protected:
    // Customers and Orders with their fields, indexes and relationship, a
    // query, and an import specification with its columns.
    QString makeDatabase()
    {
        const QString file = dir.filePath(u"Orders.mdb"_s);
        const auto ws = daoWorkspace();
        const auto db = createDatabase(ws.get(), file);
        // Builds a table from pairs of field name and DAO type number, and returns the saved
        // definition.
        const auto table = [&](const QString& name, const std::vector<std::pair<QString, int>>& fields) {
            const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, name));
            for (const auto& [field, type] : fields)
                append(def.get(), u"Fields"_s, obj(com::call(def.get(), u"CreateField"_s, field, type)).get());
            // The fields go in first because DAO refuses to append a table definition that has
            // none. The table is then read back from TableDefs, so that the caller gets the saved
            // object, to which properties and indexes can be added.
            append(db.get(), u"TableDefs"_s, def.get());
            return item(db.get(), u"TableDefs"_s, Variant(name));
        };
        // An index field only names a field the table already has, so it takes no type. Primary
        // has to be set before the index is appended, since DAO makes it read-only afterwards.
        const auto index = [&](com::IDispatch* def, const QString& name, const QString& field, bool primary) {
            const auto x = obj(com::call(def, u"CreateIndex"_s, name));
            if (primary) com::putProperty(x.get(), u"Primary"_s, true);
            append(x.get(), u"Fields"_s, obj(com::call(x.get(), u"CreateField"_s, field)).get());
            append(def, u"Indexes"_s, x.get());
        };
        // The names and texts are chosen so that "Customer" turns up in many kinds of value:
        // names, a description, a caption, index keys. Any change here changes the expected list
        // and the count of 12 in the test below.
        const auto customers = table(u"Customers"_s, {{u"CustomerID"_s, 4}, {u"CustomerName"_s, 10}});
        appendProperty(customers.get(), u"Description"_s, 12, u"Every customer"_s);
        const auto name = item(customers.get(), u"Fields"_s, Variant(u"CustomerName"_s));
        appendProperty(name.get(), u"Caption"_s, 12, u"Customer name"_s);
        index(customers.get(), u"PrimaryKey"_s, u"CustomerID"_s, true);
        index(customers.get(), u"CustomerIndex"_s, u"CustomerName"_s, false);
        const auto orders = table(u"Orders"_s, {{u"OrderID"_s, 4}, {u"CustomerID"_s, 4}});
        // ValidationText is a built-in property of a field, so it is set directly and needs no
        // appendProperty.
        com::putProperty(item(orders.get(), u"Fields"_s, Variant(u"CustomerID"_s)).get(), u"ValidationText"_s,
                         u"Every order has a customer"_s);
        // The relationship refers to both tables and to their fields, so it can only be made once
        // these are saved. The field made on it names the column of Customers, ForeignName the
        // matching column of Orders, and both must be in place before the relationship is
        // appended.
        const auto relation = obj(com::call(db.get(), u"CreateRelation"_s, u"CustomersOrders"_s, u"Customers"_s,
                                            u"Orders"_s, Variant::i4(0)));
        const auto pair = obj(com::call(relation.get(), u"CreateField"_s, u"CustomerID"_s));
        com::putProperty(pair.get(), u"ForeignName"_s, u"CustomerID"_s);
        append(relation.get(), u"Fields"_s, pair.get());
        append(db.get(), u"Relations"_s, relation.get());
        // DAO saves a query created with a name by itself, so no Append follows. Its SQL holds the
        // text in field names, in the table name and in a quoted literal, yet it counts as a
        // single hit because a hit is one property.
        com::call(db.get(), u"CreateQueryDef"_s, u"CustomerList"_s,
                  u"SELECT CustomerName FROM Customers WHERE CustomerName <> 'Customer';"_s);
        // The import specification tables as Access makes them.
        table(u"MSysIMEXSpecs"_s, {{u"DateDelim"_s, 10}, {u"DateFourDigitYear"_s, 1}, {u"DateLeadingZeros"_s, 1},
                                   {u"DateOrder"_s, 3}, {u"DecimalPoint"_s, 10}, {u"FieldSeparator"_s, 10},
                                   {u"FileType"_s, 3}, {u"SpecID"_s, 4}, {u"SpecName"_s, 10}, {u"SpecType"_s, 2},
                                   {u"StartRow"_s, 4}, {u"TextDelim"_s, 10}, {u"TimeDelim"_s, 10}});
        table(u"MSysIMEXColumns"_s, {{u"Attributes"_s, 4}, {u"DataType"_s, 3}, {u"FieldName"_s, 10},
                                     {u"IndexType"_s, 2}, {u"SkipColumn"_s, 1}, {u"SpecID"_s, 4}, {u"Start"_s, 3},
                                     {u"Width"_s, 3}});
        addRow(db.get(), u"MSysIMEXSpecs"_s,
               {{u"DateDelim"_s, Variant(u"/"_s)}, {u"DateFourDigitYear"_s, Variant(true)},
                {u"DateLeadingZeros"_s, Variant(false)}, {u"DateOrder"_s, Variant::i2(2)},
                {u"DecimalPoint"_s, Variant(u"."_s)}, {u"FieldSeparator"_s, Variant(u","_s)},
                {u"FileType"_s, Variant::i2(0)}, {u"SpecID"_s, Variant::i4(1)}, {u"SpecName"_s, Variant(u"Customer Import"_s)},
                {u"SpecType"_s, Variant::i2(1)}, {u"StartRow"_s, Variant::i4(1)}, {u"TextDelim"_s, Variant(u"\""_s)},
                {u"TimeDelim"_s, Variant(u":"_s)}});
        // SpecID 1 is what ties this column to the specification row added above. Its FieldName
        // gives the hit on Columns("CustomerName"), and SpecName of the other row gives the hit on
        // the specification's own name.
        addRow(db.get(), u"MSysIMEXColumns"_s,
               {{u"Attributes"_s, Variant::i4(0)}, {u"DataType"_s, Variant::i2(10)},
                {u"FieldName"_s, Variant(u"CustomerName"_s)}, {u"IndexType"_s, Variant::i2(0)},
                {u"SkipColumn"_s, Variant(false)}, {u"SpecID"_s, Variant::i4(1)}, {u"Start"_s, Variant::i2(1)},
                {u"Width"_s, Variant::i2(40)}});
        com::call(db.get(), u"Close"_s);
        return file;
    }

    // A search of the database's DAO-side collections for "Customer" (a
    // replacement with "Client"), read-only values included.
    using EndToEnd::search;
    // Overload with the criteria shared by both tests; it hands them to the inherited search,
    // which the using declaration keeps visible beside this one.
    com::ComPtr<kxlib::Search> search(const QString& name, bool replace)
    {
        Criteria c;
        c.operation = replace ? kxlib::kxOperationReplace : kxlib::kxOperationFind;
        c.findWhat = u"Customer"_s;
        c.includeReadOnly = true;
        // The filter names the project, so it matches only when the test has called addProject
        // with "Shop".
        c.objectFilter = u"{Shop.Tables.*} + {Shop.Queries.*} + {Shop.Relationships.*} + {Shop.ImportSpecs.*}"_s;
        if (replace) c.replaceWith = u"Client"_s;
        return search(name, c);
    }

    // Reads the database in a process of its own, so the text shows what is in the file and not
    // what the driver holds in memory. The checks are EXPECT and not ASSERT because a function
    // that returns a value cannot use ASSERT; after a failure it still returns whatever was
    // printed.
    static QString dump(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral(KX_ACCDUMP), {file});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(DataEndToEnd, ReplacingAndUndoingCustomerGivesBackTheDatabase)
{
    const QString file = makeDatabase();
    // Taken before the project is added, so the baseline holds nothing the driver may have
    // written.
    const QString original = dump(file);
    addProject(u"Shop"_s, file);

    const auto find = search(u"Customer"_s, false);
    const QStringList hits = found(find->GetReferences().get());
    // One entry per property, in the order found gives them, since the comparison of two lists
    // depends on order. "Every customer" is among them, so the search ignores case. Of the 18
    // entries, the four of the relationship and the two OrderBy values are read-only.
    const QStringList expected{
        uR"(Shop.ImportSpecs("Customer Import").Columns("CustomerName").Name = CustomerName)"_s,
        uR"(Shop.ImportSpecs("Customer Import").Name = Customer Import)"_s,
        uR"(Shop.Queries("CustomerList").Name = CustomerList)"_s,
        uR"(Shop.Queries("CustomerList").SQL = SELECT CustomerName FROM Customers WHERE CustomerName <> 'Customer';)"_s,
        uR"(Shop.Relationships("CustomersOrders").Fields = CustomerID)"_s,
        uR"(Shop.Relationships("CustomersOrders").ForeignFields = CustomerID)"_s,
        uR"(Shop.Relationships("CustomersOrders").Name = CustomersOrders)"_s,
        uR"(Shop.Relationships("CustomersOrders").Table = Customers)"_s,
        uR"(Shop.Tables("Customers").Description = Every customer)"_s,
        uR"(Shop.Tables("Customers").Fields("CustomerID").Name = CustomerID)"_s,
        uR"(Shop.Tables("Customers").Fields("CustomerName").Caption = Customer name)"_s,
        uR"(Shop.Tables("Customers").Fields("CustomerName").Name = CustomerName)"_s,
        uR"(Shop.Tables("Customers").Indexes("CustomerIndex").Name = CustomerIndex)"_s,
        uR"(Shop.Tables("Customers").Indexes("CustomerIndex").OrderBy = CustomerName)"_s,
        uR"(Shop.Tables("Customers").Indexes("PrimaryKey").OrderBy = CustomerID)"_s,
        uR"(Shop.Tables("Customers").Name = Customers)"_s,
        uR"(Shop.Tables("Orders").Fields("CustomerID").Name = CustomerID)"_s,
        uR"(Shop.Tables("Orders").Fields("CustomerID").ValidationText = Every order has a customer)"_s,
    };
    EXPECT_EQ(hits, expected) << qPrintable(hits.join(u'\n'));
    EXPECT_EQ(descriptions(), QStringList()) << qPrintable(descriptions().join(u'\n'));

    const auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    // Both counts are read before saving, because saving moves the references from pending to
    // completed. The number kept in updatable is the measure for the save and for the undo.
    const int32_t readOnly = refs->StatusCount(kxlib::kxReferenceStatusReadonly);
    const int32_t updatable = refs->StatusCount(kxlib::kxReferenceStatusPending);
    // A replacement lists the updatable hits only: not the relationship's
    // values nor the indexes' key lists.
    EXPECT_EQ(readOnly, 0);
    // 18 hits of the search above, less four relationship values and two OrderBy values, leave 12.
    EXPECT_EQ(updatable, 12);
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), updatable);
    // The statuses alone would not show that anything reached the file; a changed dump does.
    EXPECT_NE(dump(file), original);

    // A new search finds only the relationship's own name; its other
    // read-only values and the indexes' key lists followed the renames.
    const auto again = search(u"Customer again"_s, false);
    EXPECT_EQ(found(again->GetReferences().get()),
              QStringList{uR"(Shop.Relationships("CustomersOrders").Name = CustomersOrders)"_s});
    {
        // The helper is fixed to "Customer", so this search for "Client" is set up by hand and put
        // into the inherited searches list here. The filter uses the table's new name, Clients,
        // and so depends on the replacement having been saved.
        auto s = kxlib::Searches::Global()->AddSearch(u"Clients"_s);
        s->GetCriteria()->putFindWhat(u"Client"_s);
        s->GetCriteria()->putIncludeReadOnlyValues(true);
        s->GetCriteria()->putObjectFilter(u"{Shop.Relationships.*} + {Shop.Tables.Clients}"_s);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        const QStringList clients = found(s->GetReferences().get());
        for (const QString& hit : {uR"(Shop.Relationships("CustomersOrders").Table = Clients)"_s,
                                   uR"(Shop.Relationships("CustomersOrders").Fields = ClientID)"_s,
                                   uR"(Shop.Tables("Clients").Indexes("ClientIndex").OrderBy = ClientName)"_s})
            EXPECT_TRUE(clients.contains(hit)) << qPrintable(hit + u"\nfound:\n"_s + clients.join(u'\n'));
    }

    // The undo has to run on the same references object that was saved, as that is where the
    // completed replacements are. It takes them back to pending, so the count must again equal
    // updatable.
    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), updatable);
    // The projects are deactivated first, so that the last dump reads a file no active project is
    // working on.
    for (auto& p : projects) p->Deactivate();
    EXPECT_EQ(dump(file), original);
    EXPECT_EQ(descriptions(), QStringList()) << qPrintable(descriptions().join(u'\n'));
}

}  // namespace

namespace {

// A linked table relinked to another source table of its back-end and
// back: the link, its description and the back-end as they were. (The
// relink makes a new table definition, so the front-end's catalogue ids
// are new ones; the dump of the back-end is compared whole.)
TEST_F(DataEndToEnd, ARelinkedSourceTableIsSavedAndUndone)
{
    const QString back = dir.filePath(u"Back.mdb"_s);
    const auto ws = daoWorkspace();
    {
        const auto db = obj(com::call(ws.get(), u"CreateDatabase"_s, back, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                      Variant::missing()));
        // Both tables must exist in the back-end: Customers is the first source of the link, and
        // Clients is the name the replacement turns it into. The single field is called ID so that
        // the fields seen through the link add no hit.
        for (const QString& name : {u"Customers"_s, u"Clients"_s}) {
            const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, name));
            append(def.get(), u"Fields"_s, obj(com::call(def.get(), u"CreateField"_s, u"ID"_s, 4)).get());
            append(db.get(), u"TableDefs"_s, def.get());
        }
        com::call(db.get(), u"Close"_s);
    }
    const QString file = dir.filePath(u"Front.mdb"_s);
    {
        const auto db = createDatabase(ws.get(), file);
        const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, u"Accounts"_s));
        // Connect and SourceTableName are set before the table is appended, because DAO opens the
        // source at that moment and takes the fields from it. That is why no field is appended
        // here and why the back-end is finished and closed first.
        com::putProperty(def.get(), u"Connect"_s, u";DATABASE="_s + back);
        com::putProperty(def.get(), u"SourceTableName"_s, u"Customers"_s);
        append(db.get(), u"TableDefs"_s, def.get());
        // Neither the table name nor this description contains "Customer". The description is
        // there to be checked after the relink, which has to carry it over to the new definition.
        appendProperty(item(db.get(), u"TableDefs"_s, Variant(u"Accounts"_s)).get(), u"Description"_s, 12,
                       u"The accounts"_s);
        com::call(db.get(), u"Close"_s);
    }
    const QString backDump = dump(back);
    addProject(u"Shop"_s, file);
    // Opens the front-end read-only for each call and closes it again, so every value comes from
    // the file as saved and no handle stays open during the save or the undo.
    const auto link = [&](const QString& property) {
        const auto db = obj(com::call(ws.get(), u"OpenDatabase"_s, file, false, true));
        const QString value = com::vb::CStr(com::getProperty(item(db.get(), u"TableDefs"_s, Variant(u"Accounts"_s)).get(), property));
        com::call(db.get(), u"Close"_s);
        return value;
    };

    const auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    EXPECT_EQ(found(refs.get()), QStringList{uR"(Shop.Tables("Accounts").SourceTableName = Customers)"_s});
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 1);
    // The project is deactivated before the link is read, so the undo further down starts from a
    // deactivated project and not from one still in use after the save.
    for (auto& p : projects) p->Deactivate();
    EXPECT_EQ(link(u"SourceTableName"_s), u"Clients"_s);
    const auto db = obj(com::call(ws.get(), u"OpenDatabase"_s, file, false, true));
    const auto accounts = item(db.get(), u"TableDefs"_s, Variant(u"Accounts"_s));
    // Description is not built in, so it is read through the Properties collection, unlike
    // SourceTableName and Connect.
    EXPECT_EQ(com::vb::CStr(com::getProperty(item(accounts.get(), u"Properties"_s, Variant(u"Description"_s)).get(),
                                             u"Value"_s)),
              u"The accounts"_s);
    com::call(db.get(), u"Close"_s);

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 1);
    for (auto& p : projects) p->Deactivate();
    // SourceTableName shows that the undo went back to the old table, Connect that the link still
    // points to the same back-end, and the two dumps that the back-end is untouched and that no
    // name with _kxtemp stays in the front-end.
    EXPECT_EQ(link(u"SourceTableName"_s), u"Customers"_s);
    EXPECT_EQ(link(u"Connect"_s), u";DATABASE="_s + back);
    EXPECT_EQ(dump(back), backDump);
    EXPECT_FALSE(dump(file).contains(u"_kxtemp"_s));
    EXPECT_EQ(descriptions(), QStringList()) << qPrintable(descriptions().join(u'\n'));
}

}  // namespace
