// Changes to the design of a stored table: a field's name and settings, an
// index's name, the table's validation and flags, a decimal field's
// precision; and the index a relation keeps on its foreign table.
#include "DaoFixture.h"
#include "DaoDatabase.h"

#include "AccessDump.h"

using namespace com;
using namespace Qt::StringLiterals;
using dao::test::daoErrorOf;
using dao::test::kMissing;

namespace {

// Each test calls create for a database of its own and runs once per engine, with GetParam naming
// the engine.
class DesignChangeTest : public dao::test::DaoTest {
protected:
    // Returns the database still open. The order of the steps counts: both tables are stored
    // first, because the index and the relation refer to them by name.
    ComPtr<dao::Database> create()
    {
        auto ws = engine()->CreateWorkspace(u"Kestrix"_s, u"Admin"_s, QString(), kMissing);
        auto db = ws->CreateDatabase(path(u"Design.mdb"_s), u";LANGID=0x0409;CP=1252;COUNTRY=0"_s, kMissing);
        // The fields go into the new definition before it is appended to TableDefs, since that
        // append is what stores the table.
        auto table = [&](const QString& name, const QList<std::pair<QString, int>>& fields) {
            auto td = db->CreateTableDef(Variant(name), kMissing, kMissing, kMissing);
            for (const auto& [field, type] : fields)
                td->GetFields()->Append(td->CreateField(Variant(field), Variant::i4(type), kMissing).get());
            db->GetTableDefs()->Append(td.get());
        };
        table(u"Customers"_s, {{u"ID"_s, 4}, {u"Name"_s, 10}});
        // Type 20 is the decimal type, which Jet 3 lacks, so under Dao35 Amount gets type 7 and
        // the decimal test is skipped.
        table(u"Orders"_s, {{u"ID"_s, 4}, {u"CustomerID"_s, 4}, {u"Amount"_s, GetParam() == jet::Engine::Dao35 ? 7 : 20}});
        auto orders = db->GetTableDefs()->Item(Variant(u"Orders"_s));
        auto ix = orders->CreateIndex(Variant(u"ByCustomer"_s));
        ix->GetFields()->Append(ix->CreateField(Variant(u"CustomerID"_s), kMissing, kMissing).get());
        orders->GetIndexes()->Append(ix.get());
        auto rel = db->CreateRelation(Variant(u"CustomersOrders"_s), Variant(u"Customers"_s), Variant(u"Orders"_s),
                                      Variant::i4(0));
        auto f = rel->CreateField(Variant(u"ID"_s), kMissing, kMissing);
        // The relation's field is named after the one in Customers, and the foreign name points to
        // its partner in Orders, so the pair is ID to CustomerID.
        f->SetForeignName(u"CustomerID"_s);
        rel->GetFields()->Append(f.get());
        // This append also gives Orders a second index, named after the relation, which the tests
        // below expect next to ByCustomer.
        db->GetRelations()->Append(rel.get());
        return db;
    }
    // Keeps the order of the collection and marks a relation's index, so after create Orders gives
    // "ByCustomer" and "CustomersOrders (foreign)".
    static QStringList indexNames(dao::_TableDef* td)
    {
        QStringList names;
        auto list = td->GetIndexes();
        for (int i = 0; i < list->Count(); ++i) {
            auto x = list->Item(Variant::i4(i));
            names << x->Name() + (x->Foreign() ? u" (foreign)"_s : QString());
        }
        return names;
    }
};

TEST_P(DesignChangeTest, AStoredFieldTakesANameAndSettingsAndItsIndexesAndRelationsFollow)
{
    auto db = create();
    // The reference for the comparison at the end, taken before any setting is touched.
    const QStringList before = acc::dump::dumpPath(path(u"Design.mdb"_s));
    auto orders = db->GetTableDefs()->Item(Variant(u"Orders"_s));
    auto field = orders->GetFields()->Item(Variant(u"CustomerID"_s));
    field->SetName(u"ClientID"_s);
    field->SetRequired(true);
    field->SetDefaultValue(Variant(u"0"_s));
    field->SetValidationRule(u">= 0"_s);
    field->SetValidationText(u"No negative ids"_s);
    // The field is looked up again by its new name, so the checks do not lean on the object that
    // was just changed.
    auto stored = db->GetTableDefs()->Item(Variant(u"Orders"_s))->GetFields()->Item(Variant(u"ClientID"_s));
    EXPECT_TRUE(stored->Required());
    EXPECT_EQ(stored->ValidationRule(), u">= 0"_s);
    EXPECT_EQ(stored->DefaultValue().bstrVal(), u"0"_s);
    // The index and the relation were never touched, yet both must now report the new field name.
    EXPECT_EQ(orders->GetIndexes()->Item(Variant(u"ByCustomer"_s))->GetFields()->Item(Variant::i4(0))->Name(),
              u"ClientID"_s);
    EXPECT_EQ(db->GetRelations()->Item(Variant(u"CustomersOrders"_s))->GetFields()->Item(Variant::i4(0))->ForeignName(),
              u"ClientID"_s);
    // Taken, bad, and changes of what Jet keeps fixed.
    EXPECT_EQ(daoErrorOf([&] { field->SetName(u"ID"_s); }), 3010);
    // The dot is what makes this name bad. The refused calls must leave no trace either, because
    // the dump at the end would show it.
    EXPECT_EQ(daoErrorOf([&] { field->SetName(u"Bad.Name"_s); }), 3125);
    EXPECT_EQ(daoErrorOf([&] { field->SetSize(8); }), 3219);
    // Back as it was: the same database.
    field->SetName(u"CustomerID"_s);
    field->SetRequired(false);
    // Empty text has to bring the field back to the state of one that never had the setting, or
    // the two dumps would not match.
    field->SetDefaultValue(Variant(QString()));
    field->SetValidationRule(QString());
    field->SetValidationText(QString());
    EXPECT_EQ(acc::dump::dumpPath(path(u"Design.mdb"_s)), before);
}

TEST_P(DesignChangeTest, AStoredIndexAndTableTakeANewNameValidationAndFlags)
{
    auto db = create();
    auto orders = db->GetTableDefs()->Item(Variant(u"Orders"_s));
    auto ix = orders->GetIndexes()->Item(Variant(u"ByCustomer"_s));
    ix->SetName(u"ByClient"_s);
    // The renamed index keeps its place ahead of the relation's index.
    EXPECT_EQ(indexNames(orders.get()), (QStringList{u"ByClient"_s, u"CustomersOrders (foreign)"_s}));
    // Index names clash without regard to case, so the lower-case form collides with the
    // relation's CustomersOrders.
    EXPECT_EQ(daoErrorOf([&] { ix->SetName(u"customersorders"_s); }), 3367);
    // A change of case alone is no clash with the index itself, and the new spelling is kept.
    ix->SetName(u"BYCLIENT"_s);
    EXPECT_EQ(ix->Name(), u"BYCLIENT"_s);
    orders->SetValidationRule(u"[ID] > 0"_s);
    orders->SetValidationText(u"Ids are positive"_s);
    auto again = db->GetTableDefs()->Item(Variant(u"Orders"_s));
    EXPECT_EQ(again->ValidationRule(), u"[ID] > 0"_s);
    EXPECT_EQ(again->ValidationText(), u"Ids are positive"_s);
    // Hidden can be set; the kind of the table cannot.
    orders->SetAttributes(1 | 0x40000000);
    // The call raises no error: of the two bits passed in, 0x40000000 is dropped and only 1 is
    // read back.
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"Orders"_s))->Attributes(), 1);
}

TEST_P(DesignChangeTest, ARelationKeepsItsIndexOnTheForeignTableUntilItIsDeleted)
{
    auto db = create();
    auto orders = db->GetTableDefs()->Item(Variant(u"Orders"_s));
    // The relation's index is found under the relation's own name and covers the foreign field.
    auto key = orders->GetIndexes()->Item(Variant(u"CustomersOrders"_s));
    EXPECT_TRUE(key->Foreign());
    EXPECT_EQ(key->GetFields()->Item(Variant::i4(0))->Name(), u"CustomerID"_s);
    // The Customers side gets no index from the relation.
    EXPECT_EQ(indexNames(db->GetTableDefs()->Item(Variant(u"Customers"_s)).get()), QStringList());
    db->GetRelations()->Delete(u"CustomersOrders"_s);
    // The orders object was fetched before the delete and must show the change. ByCustomer stays,
    // although it covers the same field.
    EXPECT_EQ(indexNames(orders.get()), QStringList{u"ByCustomer"_s});
}

TEST_P(DesignChangeTest, ADecimalFieldCarriesItsPrecisionAndScale)
{
    if (GetParam() == jet::Engine::Dao35) GTEST_SKIP() << "Jet 3 has no decimal fields";
    auto db = create();
    auto amount = db->GetTableDefs()->Item(Variant(u"Orders"_s))->GetFields()->Item(Variant(u"Amount"_s));
    auto props = amount->GetProperties();
    // create sets neither value, so 18 and 0 are what a new decimal field starts with. CLng makes
    // the check independent of the numeric type inside the Variant.
    EXPECT_EQ(int(com::vb::CLng(props->Item(Variant(u"Precision"_s))->Value())), 18);
    EXPECT_EQ(int(com::vb::CLng(props->Item(Variant(u"Scale"_s))->Value())), 0);
    props->Item(Variant(u"Precision"_s))->SetValue(Variant::i4(10));
    props->Item(Variant(u"Scale"_s))->SetValue(Variant::i4(2));
    auto again = db->GetTableDefs()->Item(Variant(u"Orders"_s))->GetFields()->Item(Variant(u"Amount"_s));
    EXPECT_EQ(int(com::vb::CLng(again->GetProperties()->Item(Variant(u"Precision"_s))->Value())), 10);
    EXPECT_EQ(int(com::vb::CLng(again->GetProperties()->Item(Variant(u"Scale"_s))->Value())), 2);
    // The precision is 10 by now, so a scale of 11 would ask for more decimals than the field has
    // digits.
    EXPECT_EQ(daoErrorOf([&] { props->Item(Variant(u"Scale"_s))->SetValue(Variant::i4(11)); }), 3259);
    // Other built-in properties stay read-only through the collection.
    EXPECT_EQ(daoErrorOf([&] { props->Item(Variant(u"Size"_s))->SetValue(Variant::i4(4)); }), 3219);
    // A field of another type has neither.
    auto id = db->GetTableDefs()->Item(Variant(u"Orders"_s))->GetFields()->Item(Variant(u"ID"_s));
    // The lookup itself fails here, before any value is read.
    EXPECT_EQ(daoErrorOf([&] { id->GetProperties()->Item(Variant(u"Precision"_s)); }), 3270);
}

// The generator turns the engine into the suffix of the test name, which Google Test wants unique
// and made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Engines, DesignChangeTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) { return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36"); });

}  // namespace
