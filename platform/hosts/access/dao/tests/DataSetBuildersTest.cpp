// The DAO table builders of the retail-sales and extreme data sets, call
// for call as the test libraries run them, on both engines: what they leave
// survives reopening line for line.
#include "DaoFixture.h"
#include "AccessDump.h"

#include <QRegularExpression>
#include <QStringList>

using namespace com;
using namespace Qt::StringLiterals;
using dao::test::kMissing;

namespace {

struct FieldSpec {
    const char* name;
    int type;
};

class DataSetBuildersTest : public dao::test::DaoTest {
protected:
    ComPtr<dao::Database> create(const QString& name)
    {
        return engine()->Workspaces(Variant::i4(0))->CreateDatabase(path(name), u";LANGID=0x0409;CP=1252;COUNTRY=0"_s, kMissing);
    }
    // The canonical text of the file `name` (kxaccdump's).
    QStringList dump(const QString& name) const { return acc::dump::dumpPath(path(name)); }
    static bool has(const QStringList& lines, const QString& fragment)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(fragment); });
    }
    // The catalogue id of the object `name` in a dump (its MSysObjects row).
    static QString objectId(const QStringList& lines, const QString& name)
    {
        const QRegularExpression row(u"^  row (\\d+) \\| -?\\d+ \\| \""_s + QRegularExpression::escape(name) + u"\" \\| "_s);
        for (const QString& l : lines)
            if (const auto m = row.match(l); m.hasMatch()) return m.captured(1);
        return u"?"_s;
    }
    ComPtr<dao::Database> reopen(const QString& name)
    {
        return engine()->Workspaces(Variant::i4(0))->OpenDatabase(path(name), kMissing, kMissing, kMissing);
    }
    static ComPtr<dao::_TableDef> table(dao::Database* db, const QString& name, const std::vector<FieldSpec>& fields,
                                        const QStringList& autoNumbers = {})
    {
        auto td = db->CreateTableDef(Variant(name), kMissing, kMissing, kMissing);
        for (const FieldSpec& f : fields) {
            auto field = td->CreateField(Variant(QString::fromLatin1(f.name)), Variant::i4(f.type), kMissing);
            if (autoNumbers.contains(QString::fromLatin1(f.name))) field->SetAttributes(16);
            td->GetFields()->Append(field.get());
        }
        db->GetTableDefs()->Append(td.get());
        return db->GetTableDefs()->Item(Variant(name));
    }
    static void primaryIndex(dao::_TableDef* td, const QString& name, const QString& field)
    {
        auto ix = td->CreateIndex(Variant(name));
        ix->GetFields()->Append(ix->CreateField(Variant(field), kMissing, kMissing).get());
        ix->SetPrimary(true);
        td->GetIndexes()->Append(ix.get());
    }
    static void relation(dao::Database* db, const QString& name, const QString& table, const QString& foreign,
                         int attributes, const QString& field, const QString& foreignField)
    {
        auto r = db->CreateRelation(kMissing, kMissing, kMissing, kMissing);
        r->SetName(name);
        r->SetTable(table);
        r->SetForeignTable(foreign);
        r->SetAttributes(attributes);
        auto f = r->CreateField(Variant(field), kMissing, kMissing);
        f->SetForeignName(foreignField);
        r->GetFields()->Append(f.get());
        db->GetRelations()->Append(r.get());
    }
    static void link(dao::Database* db, const QString& name, const QString& backEnd)
    {
        auto td = db->CreateTableDef(Variant(name), Variant::i4(0), Variant(name), Variant(u";DATABASE="_s + backEnd));
        db->GetTableDefs()->Append(td.get());
    }
    static void addProperty(dao::Properties* props, const QString& name, int type, const Variant& value,
                            const std::function<ComPtr<dao::Property>(const Variant&, const Variant&, const Variant&)>& make)
    {
        props->Append(make(Variant(name), Variant::i4(type), value).get());
    }
};

TEST_P(DataSetBuildersTest, TheRetailTablesLinksAndQueriesSurviveReopening)
{
    {
        auto back = create(u"Retail Backend.mdb"_s);
        auto customer = table(back.get(), u"tblCustomer"_s, {{"CustomerID", 4}, {"CustomerName", 10}, {"CustomerPhone", 10}},
                              {u"CustomerID"_s});
        primaryIndex(customer.get(), u"CustomerIndex"_s, u"CustomerID"_s);
        table(back.get(), u"tblSalesOrder"_s,
              {{"OrderID", 4}, {"CustomerID", 4}, {"ProductID", 4}, {"OrderDate", 8}, {"Quantity", 3}, {"Cost", 5}},
              {u"OrderID"_s});
        relation(back.get(), u"CustomerRelation"_s, u"tblCustomer"_s, u"tblSalesOrder"_s, 4096, u"CustomerID"_s,
                 u"CustomerID"_s);
        table(back.get(), u"tblProduct"_s, {{"ProductID", 4}, {"Description", 10}}, {u"ProductID"_s});
    }
    QStringList before;
    {
        auto front = create(u"Retail Frontend.mdb"_s);
        const QString select =
            u"SELECT tblCustomer.CustomerID, tblCustomer.CustomerName, tblCustomer.CustomerPhone,"
            " tblSalesOrder.CustomerID, tblSalesOrder.ProductID, tblSalesOrder.OrderDate,"
            " tblSalesOrder.Quantity, tblSalesOrder.Cost, tblProduct.Description"
            " FROM (tblCustomer INNER JOIN tblSalesOrder ON"
            " tblCustomer.CustomerID = tblSalesOrder.CustomerID) INNER JOIN"
            " tblProduct ON tblSalesOrder.ProductID = tblProduct.ProductID;"_s;
        // The queries are stored before the links exist.
        front->CreateQueryDef(Variant(u"qryCustomerOrders"_s), Variant(select));
        front->CreateQueryDef(Variant(u"qryCustomerDelete"_s), Variant(u"DELETE * FROM tblCustomer WHERE CustomerName='John Doe'"_s));
        front->CreateQueryDef(Variant(u"qryCustomerUpdate"_s), Variant(u"UPDATE tblCustomer SET CustomerName=UCase([CustomerName])"_s));
        for (const QString& t : {u"tblCustomer"_s, u"tblSalesOrder"_s, u"tblProduct"_s}) link(front.get(), t, path(u"Retail Backend.mdb"_s));
        before = dump(u"Retail Frontend.mdb"_s);
    }
    auto front = reopen(u"Retail Frontend.mdb"_s);
    EXPECT_EQ(dump(u"Retail Frontend.mdb"_s), before);
    // The query's SQL and type, the link's attributes, a linked field's type and size.
    for (const char* fragment : {"| \"DELETE * FROM tblCustomer WHERE CustomerName='John Doe'\" | 32 |",
                                 "| \"tblSalesOrder\" | 6 | 1073741824 |"})
        EXPECT_TRUE(has(before, QString::fromLatin1(fragment))) << fragment << "\n" << before.join(u'\n').toStdString();
    EXPECT_EQ(front->GetQueryDefs()->Item(Variant(u"qryCustomerOrders"_s))->Type(), 0);
    EXPECT_EQ(front->GetQueryDefs()->Item(Variant(u"qryCustomerUpdate"_s))->Type(), 48);
    auto back = reopen(u"Retail Backend.mdb"_s);
    const QStringList backDump = dump(u"Retail Backend.mdb"_s);
    const QString orders = objectId(backDump, u"tblSalesOrder"_s);
    const QString customers = objectId(backDump, u"tblCustomer"_s);
    const QStringList expected = {
        u"  row 1 | 4096 | 0 | \"CustomerID\" | \"tblSalesOrder\" | \"CustomerID\" | \"tblCustomer\" | \"CustomerRelation\""_s,
        u"  row "_s + orders + u" | \"field:Cost\" | \"Type\" | 3 | 5 | 1 | 0"_s,
        u"  row "_s + orders + u" | \"field:Cost\" | \"Size\" | 4 | 8 | 1 | 0"_s,
        u"  row "_s + customers + u" | \"index:CustomerIndex\" | \"Fields\" | 10 | \"+CustomerID\" | 1 | 0"_s,
        u"  row "_s + customers + u" | \"index:CustomerIndex\" | \"Primary\" | 1 | -1 | 1 | 0"_s,
        u"  row "_s + customers + u" | \"index:CustomerIndex\" | \"Unique\" | 1 | -1 | 1 | 0"_s,
        u"  row "_s + customers + u" | \"index:CustomerIndex\" | \"Required\" | 1 | -1 | 1 | 0"_s};
    for (const QString& line : expected)
        EXPECT_TRUE(backDump.contains(line)) << line.toStdString() << "\n" << backDump.join(u'\n').toStdString();
}

TEST_P(DataSetBuildersTest, TheExtremeTablesSurviveReopening)
{
    const std::vector<FieldSpec> backFields = {
        {"DedudivID", 4},          {"fldDedudivBoolean", 1},  {"fldDedudivByte", 2},       {"fldDedudivCurrency", 5},
        {"fldDedudivDate", 8},     {"fldDedudivDouble", 7},   {"fldDedudivGUID", 15},      {"fldDedudivInteger", 3},
        {"fldDedudivLong", 4},     {"fldDedudivLongBinary", 11}, {"fldDedudivMemo", 12},   {"fldDedudivSingle", 6},
        {"fldDedudivText", 10}};
    {
        auto back = create(u"Backend.mdb"_s);
        auto td = table(back.get(), u"tblDedudiv"_s, backFields);
        primaryIndex(td.get(), u"PrimaryDedudivIndex"_s, u"DedudivID"_s);
        table(back.get(), u"tblDedudiv_Detail"_s, {{"DedudivDetailID", 4}});
        relation(back.get(), u"DedudivRelation"_s, u"tblDedudiv"_s, u"tblDedudiv_Detail"_s, 4097, u"DedudivID"_s,
                 u"DedudivDetailID"_s);
    }
    // The front end: the link, then every type with its display-control variants.
    struct Kind {
        const char* word;
        int type;
        std::vector<const char*> variants;
    };
    const Kind kinds[] = {{"Boolean", 1, {"_Check", "_Combo"}}, {"Byte", 2, {"_Combo", "_List"}},
                          {"Currency", 5, {}},                  {"Date", 8, {}},
                          {"Double", 7, {"_Combo", "_List"}},   {"GUID", 15, {"_Combo", "_List"}},
                          {"Integer", 3, {"_Combo", "_List"}},  {"Long", 4, {"_Combo", "_List"}},
                          {"LongBinary", 11, {}},               {"Memo", 12, {}},
                          {"Single", 6, {"_Combo", "_List"}},   {"Text", 10, {"_Combo", "_List"}}};
    std::vector<std::string> names;
    std::vector<FieldSpec> frontFields;
    QStringList variantFields;
    for (const Kind& k : kinds) {
        names.push_back(std::string("fldDedudiv") + k.word);
        for (const char* v : k.variants) names.push_back(std::string("fldDedudiv") + k.word + v);
    }
    for (const Kind& k : kinds) {
        frontFields.push_back({nullptr, k.type});
        for (size_t i = 0; i < k.variants.size(); ++i) frontFields.push_back({nullptr, k.type});
    }
    for (size_t i = 0; i < names.size(); ++i) {
        frontFields[i].name = names[i].c_str();
        if (names[i].find('_') != std::string::npos) variantFields << QString::fromStdString(names[i]);
    }
    ASSERT_EQ(frontFields.size(), 28u);
    ASSERT_EQ(variantFields.size(), 16);
    QStringList before;
    {
        auto front = create(u"Frontend.mdb"_s);
        link(front.get(), u"tblDedudiv"_s, path(u"Backend.mdb"_s));
        auto td = table(front.get(), u"tblDedudiv2"_s, frontFields);
        for (const QString& name : variantFields) {
            auto field = td->GetFields()->Item(Variant(name));
            const int control = name.endsWith(u"_Check"_s) ? 106 : name.endsWith(u"_Combo"_s) ? 111 : 110;
            const QString word = control == 106 ? u"acCheckBox"_s : control == 111 ? u"acComboBox"_s : u"acListBox"_s;
            auto make = [&](const Variant& n, const Variant& t, const Variant& v) { return field->CreateProperty(n, t, v, kMissing); };
            addProperty(field->GetProperties().get(), u"DisplayControl"_s, 3, Variant::i2(int16_t(control)), make);
            addProperty(field->GetProperties().get(), u"Description"_s, 10, Variant(u"DedudivDisplayControl = "_s + word), make);
        }
        auto doc = front->GetContainers()->Item(Variant(u"Tables"_s))->GetDocuments()->Item(Variant(u"tblDedudiv2"_s));
        doc->GetProperties()->Append(
            doc->CreateProperty(Variant(u"Description"_s), Variant::i4(10), Variant(u"Dedudiv_TableDescription"_s), kMissing).get());
        before = dump(u"Frontend.mdb"_s);
    }
    auto front = reopen(u"Frontend.mdb"_s);
    const QStringList after = dump(u"Frontend.mdb"_s);
    EXPECT_EQ(after, before);
    const QStringList backDump = dump(u"Backend.mdb"_s);
    // The fields of a table: the rows of their Type in the file's properties.
    auto fieldCount = [](const QStringList& lines, const QString& id) {
        const QRegularExpression type(u"^  row "_s + id + u" \\| \"field:[^\"]+\" \\| \"Type\" \\| "_s);
        return std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return type.match(l).hasMatch(); });
    };
    const QString local = objectId(after, u"tblDedudiv2"_s);
    EXPECT_EQ(fieldCount(backDump, objectId(backDump, u"tblDedudiv"_s)), 13);
    EXPECT_EQ(fieldCount(after, local), 28);
    // The user-defined properties of the fields (Builtin 0), each Description after its DisplayControl.
    const QRegularExpression userDefined(u"^  row "_s + local
                                         + u" \\| \"field:fld[^\"]+\" \\| \"(DisplayControl|Description)\" \\| .* \\| 0 \\| \\d+$"_s);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [&](const QString& l) { return userDefined.match(l).hasMatch(); }), 32);
    for (const QString& name : variantFields) {
        SCOPED_TRACE(name.toStdString());
        const QString item = u"  row "_s + local + u" | \"field:"_s + name + u"\" | "_s;
        const auto control = QRegularExpression(u"^"_s + QRegularExpression::escape(item)
                                                + u"\"DisplayControl\" \\| 3 \\| 1(06|10|11) \\| 0 \\| (\\d+)$"_s);
        const auto description = QRegularExpression(u"^"_s + QRegularExpression::escape(item)
                                                    + u"\"Description\" \\| 10 \\| \"DedudivDisplayControl = ac.* \\| 0 \\| (\\d+)$"_s);
        const int c = int(after.indexOf(control)), d = int(after.indexOf(description));
        ASSERT_GE(c, 0);
        ASSERT_GE(d, 0);
        EXPECT_LT(control.match(after[c]).captured(2).toInt(), description.match(after[d]).captured(1).toInt());
    }
    EXPECT_TRUE(has(after, u"| \"Description\" | 10 | \"Dedudiv_TableDescription\" | 0 |"_s)) << after.join(u'\n').toStdString();
    const QString backTable = objectId(backDump, u"tblDedudiv"_s);
    for (const QString& line : {u"  row "_s + backTable + u" | \"field:fldDedudivText\" | \"Type\" | 3 | 10 | 1 | 0"_s,
                                u"  row "_s + backTable + u" | \"field:fldDedudivText\" | \"Size\" | 4 | 50 | 1 | 0"_s,
                                u"  row 1 | 4097 | 0 | \"DedudivDetailID\" | \"tblDedudiv_Detail\" | \"DedudivID\" | \"tblDedudiv\" | \"DedudivRelation\""_s})
        EXPECT_TRUE(backDump.contains(line)) << line.toStdString() << "\n" << backDump.join(u'\n').toStdString();
    // Run again, the builder stops at the first append DAO refuses.
    EXPECT_EQ(dao::test::daoErrorOf([&] { table(front.get(), u"tblDedudiv2"_s, frontFields); }), 3010);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetBuildersTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) {
                             return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36");
                         });

}  // namespace
