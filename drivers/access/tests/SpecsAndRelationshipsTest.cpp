// Import specifications with their columns, relationships, and the length
// error of the one-character settings, on databases made through the
// stand-in.

#include "DaoTestSupport.h"

#include <data/ImportSpec.h>
#include <data/LengthError.h>
#include <data/Relationship.h>

using namespace actest;
using namespace kxac90;

namespace {

TEST(LengthError, TheFormFollowsTheBounds)
{
    struct Case {
        int32_t minimum, maximum;
        QString text;
    } cases[] = {
        {1, 1, u"FieldSeparator must be exactly 1 characters in length."_s},
        {0, 64, u"FieldSeparator must be no more than 64 characters in length."_s},
        {3, 0, u"FieldSeparator must be no less than 3 characters in length."_s},
        {2, 8, u"FieldSeparator must be no less than 2 and no more than 8 characters in length."_s},
        {0, 0, u"FieldSeparator must be exactly 0 characters in length."_s},
    };
    for (const Case& c : cases) {
        try {
            zkhandler::RaiseLengthError(u"FieldSeparator"_s, c.minimum, c.maximum);
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(Utility::errorNumber(e), -32748);
            EXPECT_EQ(e.description(), c.text);
            EXPECT_EQ(e.source(), QString());
        }
    }
}

class Specs : public DaoTest {
protected:
    void SetUp() override
    {
        const QString file = database(u"Specs.mdb"_s, [this](com::IDispatch* d) {
            addSpecTables(d);
            delimited = addSpecOf(d, u"O'Brien Import"_s, 1, Variant::null());
            fixed = addSpecOf(d, u"Fixed"_s, 2);
            addColumnOf(d, delimited, u"b"_s, Variant::null());
            addColumnOf(d, delimited, u"A"_s, Variant::i4(1), 3, 12);
            addColumnOf(d, delimited, u"It's"_s, Variant::i4(2));
            addColumnOf(d, fixed, u"It's"_s, Variant::i4(1));
        });
        open(file);
    }
    com::ComPtr<com::IDispatch> spec(const QString& name) { return wrapper(DaoKind::ImportSpec, name); }
    static ImportSpec& cpp(com::IDispatch* w) { return *dynamic_cast<ImportSpec*>(w); }
    QStringList specColumn(const QString& column) { return columnOf(db.get(), u"SELECT * FROM MSysIMEXSpecs"_s, column); }

    int delimited = 0, fixed = 0;
};

TEST_F(Specs, ASpecificationIsReadWhenOpenedAndItsSettingsStayAfterIdle)
{
    const auto s = spec(u"O'Brien Import"_s);
    setMode(s.get(), 1);
    EXPECT_EQ(text(s.get(), u"DateDelimiter"_s), u"/"_s);
    EXPECT_TRUE(get(s.get(), u"DateFourDigitYear"_s).boolVal());
    EXPECT_EQ(vb::CLng(get(s.get(), u"DateOrder"_s)), 2);
    EXPECT_EQ(text(s.get(), u"FieldSeparator"_s), u","_s);
    EXPECT_EQ(text(s.get(), u"TextQualifier"_s), QString());  // Null reads as ""
    EXPECT_EQ(vb::CLng(get(s.get(), u"StartRow"_s)), 1);
    EXPECT_EQ(vb::CLng(get(child(s.get(), u"Columns"_s).get(), u"Count"_s)), 3);
    // Read twice: one read. Read then update: read again, one Columns.
    setMode(s.get(), 1);
    EXPECT_EQ(cpp(s.get()).reads(), 1);
    const auto before = child(s.get(), u"Columns"_s);
    setMode(s.get(), 2);
    EXPECT_EQ(cpp(s.get()).reads(), 2);
    EXPECT_NE(child(s.get(), u"Columns"_s).get(), before.get());
    EXPECT_EQ(numberOf([&] { get(before.get(), u"Count"_s); }), 91);  // the old one torn down
    setMode(s.get(), 0);
    EXPECT_FALSE(child(s.get(), u"Columns"_s));
    EXPECT_EQ(text(s.get(), u"DateDelimiter"_s), u"/"_s);
    // An unknown mode: -32753 naming it, mode kept.
    QString description;
    EXPECT_EQ(numberOf([&] { setMode(s.get(), 3); }, &description), -32753);
    EXPECT_TRUE(description.contains(u"(3)"_s)) << qPrintable(description);
    EXPECT_EQ(cpp(s.get()).mode(), kxdrv::kxModeIdle);
    asObject(s.get())->Dispose();
}

TEST_F(Specs, TheSeparatorsOfAFixedWidthSpecificationAreUndefined)
{
    const auto s = spec(u"Fixed"_s);
    setMode(s.get(), 1);
    EXPECT_EQ(numberOf([&] { get(s.get(), u"FieldSeparator"_s); }), -32749);
    EXPECT_EQ(numberOf([&] { get(s.get(), u"TextQualifier"_s); }), -32749);
    EXPECT_EQ(text(s.get(), u"TimeDelimiter"_s), u":"_s);
    asObject(s.get())->Dispose();
}

TEST_F(Specs, AOneCharacterSettingRefusesAnyOtherLengthAndWritesNothing)
{
    const auto s = spec(u"O'Brien Import"_s);
    setMode(s.get(), 2);
    struct Case {
        QString property, column, value;
        int error;
    } cases[] = {
        {u"DateDelimiter"_s, u"DateDelim"_s, QString(), -32748},
        {u"DateDelimiter"_s, u"DateDelim"_s, u"--"_s, -32748},
        {u"DecimalSymbol"_s, u"DecimalPoint"_s, u",,"_s, -32748},
        {u"FieldSeparator"_s, u"FieldSeparator"_s, QString(), -32748},
        {u"TimeDelimiter"_s, u"TimeDelim"_s, u"::"_s, -32748},
        {u"TextQualifier"_s, u"TextDelim"_s, u"'"_s, 0},
        {u"DateDelimiter"_s, u"DateDelim"_s, u"-"_s, 0},
    };
    for (const Case& c : cases) {
        const QStringList before = specColumn(c.column);
        const QString held = vb::CStr(get(s.get(), c.property));
        QString description;
        EXPECT_EQ(numberOf([&] { com::putProperty(s.get(), c.property, c.value); }, &description), c.error)
            << qPrintable(c.property + u' ' + c.value);
        if (c.error) {
            EXPECT_EQ(description, c.property + u" must be exactly 1 characters in length."_s);
            EXPECT_EQ(specColumn(c.column), before);
            EXPECT_EQ(vb::CStr(get(s.get(), c.property)), held);
        } else {
            EXPECT_TRUE(specColumn(c.column).contains(c.value));
            EXPECT_EQ(vb::CStr(get(s.get(), c.property)), c.value);
        }
    }
    asObject(s.get())->Dispose();
}

TEST_F(Specs, RenamingWritesSpecNameAndTheObjectAnswersTheNewName)
{
    const auto s = spec(u"O'Brien Import"_s);
    setMode(s.get(), 2);
    com::putProperty(s.get(), u"Name"_s, u"O'Brien's"_s);
    EXPECT_EQ(asObject(s.get())->Name(), u"O'Brien's"_s);
    EXPECT_EQ(specColumn(u"SpecName"_s), (QStringList{u"O'Brien's"_s, u"Fixed"_s}));
    // The set numbers as its column: FileType holds any number.
    com::putProperty(s.get(), u"FileType"_s, Variant::i4(437));
    EXPECT_EQ(specColumn(u"FileType"_s).first(), u"437"_s);
    asObject(s.get())->Dispose();
    // No row of the name: the engine's error, nothing held open.
    const auto gone = spec(u"Gone"_s);
    EXPECT_NE(numberOf([&] { setMode(gone.get(), 1); }), 0);
    EXPECT_EQ(cpp(gone.get()).mode(), kxdrv::kxModeIdle);
}

TEST_F(Specs, ColumnsAreKeyedByNameInKeyOrder)
{
    const auto s = spec(u"O'Brien Import"_s);
    setMode(s.get(), 1);
    const auto cols = child(s.get(), u"Columns"_s);
    const auto at = [&](const Variant& index) { return obj(com::getProperty(cols.get(), u"Item"_s, index)); };
    EXPECT_EQ(text(at(Variant::i4(0)).get(), u"Name"_s), u"A"_s);
    EXPECT_EQ(text(at(Variant::i4(1)).get(), u"Name"_s), u"b"_s);
    EXPECT_EQ(at(Variant(u"IT'S"_s)).get(), at(Variant::i4(2)).get());
    for (const Variant& missing : {Variant(u"none"_s), Variant::i4(3), Variant::i4(-1)}) EXPECT_FALSE(at(missing));
    EXPECT_FALSE(obj(com::call(cols.get(), u"NewEnum"_s)));
    // Start and Width only where Attributes has bit 0.
    struct Case {
        QString column;
        int error;
    } cases[] = {{u"A"_s, 0}, {u"b"_s, -32749}, {u"It's"_s, -32749}};
    for (const Case& c : cases) {
        EXPECT_EQ(numberOf([&] { get(at(Variant(c.column)).get(), u"Start"_s); }), c.error) << qPrintable(c.column);
        EXPECT_EQ(numberOf([&] { get(at(Variant(c.column)).get(), u"Width"_s); }), c.error) << qPrintable(c.column);
    }
    EXPECT_EQ(vb::CLng(get(at(Variant(u"A"_s)).get(), u"Start"_s)), 3);
    EXPECT_EQ(vb::CLng(get(at(Variant(u"A"_s)).get(), u"Width"_s)), 12);
    asObject(s.get())->Dispose();
    // A specification without rows: no columns.
    const auto f = spec(u"Fixed"_s);
    setMode(f.get(), 1);
    EXPECT_EQ(vb::CLng(get(child(f.get(), u"Columns"_s).get(), u"Count"_s)), 1);
    asObject(f.get())->Dispose();
}

TEST_F(Specs, AColumnWritesItsOwnRowOnly)
{
    const auto s = spec(u"O'Brien Import"_s);
    setMode(s.get(), 2);
    const auto cols = child(s.get(), u"Columns"_s);
    const auto at = [&](const Variant& index) { return obj(com::getProperty(cols.get(), u"Item"_s, index)); };
    const QString all = u"SELECT * FROM MSysIMEXColumns"_s;
    // A name with a quote: its own row of its own specification.
    com::putProperty(at(Variant(u"It's"_s)).get(), u"Name"_s, u"It is"_s);
    EXPECT_EQ(columnOf(db.get(), all, u"FieldName"_s), (QStringList{u"b"_s, u"A"_s, u"It is"_s, u"It's"_s}));
    // Not re-keyed until UpdateKey.
    EXPECT_TRUE(at(Variant(u"It's"_s)));
    EXPECT_FALSE(at(Variant(u"It is"_s)));
    com::call(cols.get(), u"UpdateKey"_s, u"It's"_s, u"It is"_s);
    EXPECT_TRUE(at(Variant(u"It is"_s)));
    com::putProperty(at(Variant(u"b"_s)).get(), u"Skip"_s, true);
    EXPECT_EQ(columnOf(db.get(), all, u"SkipColumn"_s).first(), u"True"_s);
    // Width beyond 16 bits: overflow before the write, value kept.
    const auto a = at(Variant(u"A"_s));
    EXPECT_EQ(numberOf([&] { com::putProperty(a.get(), u"Width"_s, Variant::i4(70000)); }), 6);
    EXPECT_EQ(numberOf([&] { com::putProperty(a.get(), u"Start"_s, Variant::i4(-40000)); }), 6);
    EXPECT_EQ(columnOf(db.get(), all, u"Width"_s).at(1), u"12"_s);
    EXPECT_EQ(vb::CLng(get(a.get(), u"Width"_s)), 12);
    com::putProperty(a.get(), u"Width"_s, Variant::i4(30));
    EXPECT_EQ(columnOf(db.get(), all, u"Width"_s).at(1), u"30"_s);
    asObject(s.get())->Dispose();
    // A list never loaded tears down quietly.
    const auto never = com::make<ImportSpecColumns>();
    never->TearDown();
    never->TearDown();
}

class Relationships : public DaoTest {
protected:
    void SetUp() override
    {
        const QString file = database(u"Rel.mdb"_s, [](com::IDispatch* d) {
            addTableOf(d, u"Customers"_s, {{u"A"_s, 4}, {u"B"_s, 10}});
            addTableOf(d, u"Orders"_s, {{u"X"_s, 4}, {u"Y"_s, 10}});
            addIndexOf(d, u"Customers"_s, u"PrimaryKey"_s, {u"A"_s, u"B"_s}, {}, true);
            addRelationOf(d, u"CustomersOrders"_s, u"Customers"_s, u"Orders"_s, {{u"A"_s, u"X"_s}, {u"B"_s, u"Y"_s}},
                          4354);
            addRelationOf(d, u"Plain"_s, u"Customers"_s, u"Orders"_s, {{u"A"_s, u"X"_s}}, 0);
        });
        open(file);
    }
};

TEST_F(Relationships, PairsAndRulesAreReadFromTheRelation)
{
    struct Case {
        QString name;
        QString fields, foreignFields;
        bool cascadeDelete, cascadeUpdate, enforce, unique;
    } cases[] = {
        {u"CustomersOrders"_s, u"A, B"_s, u"X, Y"_s, true, true, false, false},
        {u"Plain"_s, u"A"_s, u"X"_s, false, false, true, false},
    };
    for (const Case& c : cases) {
        const auto r = wrapper(DaoKind::Relationship, c.name);
        EXPECT_EQ(text(r.get(), u"Name"_s), c.name);  // idle
        EXPECT_EQ(asObject(r.get())->Name(), c.name);
        EXPECT_EQ(numberOf([&] { get(r.get(), u"Table"_s); }), 91);
        setMode(r.get(), 2);  // the same as reading
        EXPECT_EQ(text(r.get(), u"Fields"_s), c.fields);
        EXPECT_EQ(text(r.get(), u"ForeignFields"_s), c.foreignFields);
        EXPECT_EQ(text(r.get(), u"Table"_s), u"Customers"_s);
        EXPECT_EQ(text(r.get(), u"ForeignTable"_s), u"Orders"_s);
        EXPECT_EQ(vb::CBool(get(r.get(), u"CascadeDelete"_s)), c.cascadeDelete) << qPrintable(c.name);
        EXPECT_EQ(vb::CBool(get(r.get(), u"CascadeUpdate"_s)), c.cascadeUpdate) << qPrintable(c.name);
        EXPECT_EQ(vb::CBool(get(r.get(), u"EnforceIntegrity"_s)), c.enforce) << qPrintable(c.name);
        EXPECT_EQ(vb::CBool(get(r.get(), u"Unique"_s)), c.unique) << qPrintable(c.name);
        // Nothing can be set.
        EXPECT_NE(numberOf([&] { com::putProperty(r.get(), u"Table"_s, u"x"_s); }), 0);
        setMode(r.get(), 1);
        EXPECT_EQ(text(r.get(), u"Table"_s), u"Customers"_s);
        EXPECT_EQ(numberOf([&] { setMode(r.get(), 3); }), -32753);
        setMode(r.get(), 0);
        EXPECT_EQ(numberOf([&] { get(r.get(), u"Fields"_s); }), 91);
        asObject(r.get())->Dispose();
    }
    const auto gone = wrapper(DaoKind::Relationship, u"Gone"_s);
    EXPECT_EQ(numberOf([&] { setMode(gone.get(), 1); }), 3265);
    EXPECT_EQ(dynamic_cast<Relationship*>(gone.get())->mode(), kxdrv::kxModeIdle);
}

}  // namespace
