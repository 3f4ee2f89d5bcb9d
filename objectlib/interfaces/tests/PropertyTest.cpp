// Property definitions over the kxifx fixture: what they derive from the
// type library, their let rules and change reports, and their value
// services (display, parsing, type names, value lists, comparison).

#include "SchemaFixture.h"

#include <support/Dictionary.h>
#include <support/Frame.h>

#include <com/VbErrors.h>

namespace {

using namespace kxtest;
using namespace kxlib;

constexpr int32_t kInvalidArgument = -32751;
constexpr int32_t kInvalidState = -32750;
constexpr int32_t kUndefinedProperty = -32749;
constexpr int32_t kInvalidCaseSelector = -32753;

class PropertyTest : public SchemaTest {};

struct Derived {
    const char* name;
    int32_t kind;
    int32_t varType;
    int32_t dispatchId;
    bool hasPut;
    const char* description;
};

TEST_F(PropertyTest, DerivesShapeTypeAndMemberFromTheDefaultInterface)
{
    const Derived cases[] = {
        {"Id", kxPropertyKindValue, 8, 1, false, "The widget's id"},
        {"Caption", kxPropertyKindValue, 8, 2, true, "The caption"},
        {"Parent", kxPropertyKindObject, 9, 3, false, ""},
        {"Kind", kxPropertyKindValue, 29, 5, true, ""},
        {"Cell", kxPropertyKindValue, 8, 6, false, ""},       // two parameters
        {"Describe", kxPropertyKindValue, 8, 7, false, ""},   // a function without parameters
        {"Line", kxPropertyKindArray, 8, 8, false, ""},
        {"Children", kxPropertyKindCollection, 29, 9, false, "A child widget"},
        {"Things", kxPropertyKindCollection, 9, 10, false, "A thing"},
        {"Font", kxPropertyKindObject, 29, 11, false, ""},
        {"Fonts", kxPropertyKindObjectArray, 29, 17, false, ""},
        {"WriteOnly", kxPropertyKindValue, 12, -1, false, ""},  // a put alone is not readable
        {"Missing", kxPropertyKindValue, 12, -1, false, ""},
    };
    for (const Derived& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = property(u"Widget"_s, QString::fromLatin1(c.name));
        EXPECT_EQ(p->Kind(), c.kind);
        EXPECT_EQ(p->VarType(), c.varType);
        EXPECT_EQ(p->DispatchID(), c.dispatchId);
        EXPECT_EQ(p->HasPropertyPut(), c.hasPut);
        EXPECT_EQ(p->IsUpdatable(), c.hasPut) << "bit 0x4 is set on every new definition";
        EXPECT_EQ(p->Description(), QString::fromLatin1(c.description));
    }
}

// The facts a reader takes without the guard are what the getters answer,
// and only once derived: before the first use and after a refresh they are
// not offered, so the getter derives (again).
TEST_F(PropertyTest, TheDerivedFactsReadWithoutTheGuardAreTheGettersAnswers)
{
    const char* names[] = {"Id", "Caption", "Parent", "Kind", "Cell", "Describe", "Line",
                           "Children", "Things", "Font", "Fonts", "WriteOnly", "Missing"};
    for (const bool typeLibrary : {true, false}) {
        if (!typeLibrary) owner->typeLib = nullptr;
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + (typeLibrary ? "" : " without type information"));
            auto p = property(typeLibrary ? u"Widget"_s : u"Anything"_s, QString::fromLatin1(name));
            for (int round = 0; round < 2; ++round) {
                EXPECT_FALSE(p->KnownFacts()) << "round " << round;
                const int32_t kind = p->Kind();
                const auto d = p->KnownFacts();
                ASSERT_TRUE(d);
                EXPECT_EQ(d->kind, kind);
                EXPECT_EQ(d->varType, p->VarType());
                EXPECT_EQ(d->dispatchId, p->DispatchID());
                EXPECT_EQ(d->hasPut, p->HasPropertyPut());
                EXPECT_EQ(d->isUpdatable, p->IsUpdatable());
                static_cast<Property*>(p.get())->Refresh();
            }
        }
    }
}

TEST_F(PropertyTest, CollectionsReachTheirItemType)
{
    auto children = property(u"Widget"_s, u"Children"_s);
    ASSERT_TRUE(children->UltimateRefTypeInfo());
    EXPECT_EQ(children->UltimateRefTypeInfo()->Name(), u"_Widget"_s);
    EXPECT_EQ(children->ImmediateRefTypeInfo()->Name(), u"_Widgets"_s);
    EXPECT_FALSE(property(u"Widget"_s, u"Things"_s)->UltimateRefTypeInfo());
    EXPECT_FALSE(property(u"Widget"_s, u"Parent"_s)->ImmediateRefTypeInfo());
}

TEST_F(PropertyTest, WithoutTypeInformationTheDefaultsStand)
{
    owner->typeLib = nullptr;
    auto p = property(u"Anything"_s, u"Caption"_s);
    EXPECT_EQ(p->Kind(), kxPropertyKindValue);
    EXPECT_EQ(p->VarType(), 12);
    EXPECT_EQ(p->DispatchID(), -1);
    EXPECT_FALSE(p->HasPropertyPut());
    EXPECT_FALSE(p->IsUpdatable());
    EXPECT_FALSE(p->RefClass());
    EXPECT_EQ(p->Description(), u""_s);
}

TEST_F(PropertyTest, NewDefinitionsTakeTheirDataTypeFromTheirNames)
{
    owner->typeLib = nullptr;  // any class name
    const struct {
        const char* cls;
        const char* name;
        int32_t dataType;
    } cases[] = {
        {"Widget", "Path", kxDataTypeFileName},     {"Widget", "filename", kxDataTypeFileName},
        {"Widget", "FontName", kxDataTypeFontName}, {"WidgetFont", "Name", kxDataTypeFontName},
        {"GadgetFont", "name", kxDataTypeFontName}, {"GizmoFONT", "Name", kxDataTypeString},
        {"Widget", "Name", kxDataTypeString},       {"Widget", "Caption", kxDataTypeString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.name);
        EXPECT_EQ(property(QString::fromLatin1(c.cls), QString::fromLatin1(c.name))->DataType(), c.dataType);
    }
}

TEST_F(PropertyTest, NameIsTrimmedOfBlanksAndARenameReKeysTheDefinition)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    auto props = classes->Item(com::Variant(u"Widget"_s))->Properties().as<_PropertiesCollection>();
    owner->reports.clear();

    p->putName(u"  Caption  "_s);
    EXPECT_TRUE(owner->reports.isEmpty()) << "the same name after trimming changes nothing";

    p->putName(u"caption"_s);
    EXPECT_EQ(p->Name(), u"caption"_s);
    EXPECT_EQ(props->Key(com::Variant(0)), u"caption"_s);
    EXPECT_EQ(owner->reports, QStringList{u"Property:Caption>caption"_s});

    EXPECT_EQ(errorOf([&] { p->putName(u"   "_s); }), kInvalidArgument);
    EXPECT_EQ(p->Name(), u"caption"_s);
}

TEST_F(PropertyTest, ARenameOntoAnotherDefinitionsNameIsRefusedAndNothingChanges)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    property(u"Widget"_s, u"Id"_s);
    owner->reports.clear();
    EXPECT_EQ(errorOf([&] { p->putName(u"ID"_s); }), zkcom::messageNumber(1008));
    EXPECT_EQ(p->Name(), u"Caption"_s);
    auto props = classes->Item(com::Variant(u"Widget"_s))->Properties().as<_PropertiesCollection>();
    EXPECT_EQ(props->Item(com::Variant(u"Caption"_s)).get(), static_cast<_Property*>(p.get()));
    EXPECT_TRUE(owner->reports.isEmpty());
}

TEST_F(PropertyTest, UnchangedValuesReportNothingButBenignErrorsAlwaysReports)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    p->putNotes(u"note"_s);
    p->putIsOneBased(true);
    p->putBenignErrors(u"438"_s);
    owner->reports.clear();

    p->putNotes(u" note\t"_s);
    p->putIsOneBased(true);
    p->putDataType(kxDataTypeString);
    EXPECT_TRUE(owner->reports.isEmpty());

    p->putBenignErrors(u"438"_s);
    EXPECT_EQ(owner->reports, QStringList{u"Property:Caption>Caption"_s});
}

TEST_F(PropertyTest, TextsLoseSurroundingControlCharacters)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    p->putIgnoredChars(u" ;"_s);
    EXPECT_EQ(p->IgnoredChars(), u";"_s);
    p->putReadScript(u"\r\n Caption = x \r\n"_s);
    EXPECT_EQ(p->ReadScript(), u"Caption = x"_s);
}

TEST_F(PropertyTest, BenignErrorsAreSortedOnceEachAndBadTextKeepsTheList)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    p->putBenignErrors(u"438, 13,438,-10 , -5"_s);
    EXPECT_EQ(p->BenignErrors(), u"-5, -10, 13, 438"_s);
    EXPECT_TRUE(p->ErrorIsBenign(13));
    EXPECT_FALSE(p->ErrorIsBenign(14));
    // A VB run-time error as it is raised: its HRESULT, listed by its number.
    EXPECT_TRUE(p->ErrorIsBenign(static_cast<int32_t>(0x800A01B6u)));
    EXPECT_TRUE(p->ErrorIsBenign(static_cast<int32_t>(0x800E01B6u)));
    EXPECT_FALSE(p->ErrorIsBenign(static_cast<int32_t>(0x800A01B7u)));
    EXPECT_TRUE(p->ErrorIsBenign(static_cast<int32_t>(0x800E000Du)));  // 13, as the scanner reads it

    for (const QString& bad : {u"1,,2"_s, u"1,2,"_s, u"   "_s, u"x"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(errorOf([&] { p->putBenignErrors(bad); }), kInvalidArgument);
        EXPECT_EQ(p->BenignErrors(), u"-5, -10, 13, 438"_s);
    }
    p->putBenignErrors(u"&H10"_s);
    EXPECT_EQ(p->BenignErrors(), u"16"_s);
    p->putBenignErrors(u""_s);
    EXPECT_EQ(p->BenignErrors(), u""_s);
    EXPECT_TRUE(p->ErrorIsBenign(-32749));
    EXPECT_TRUE(p->ErrorIsBenign(static_cast<int32_t>(0x80020003u)));
}

TEST_F(PropertyTest, ToleranceOptionsReadOnlyOnPlainTextProperties)
{
    auto font = property(u"WidgetFont"_s, u"Name"_s);
    font->putIgnoreCase(true);  // the let has no such test
    EXPECT_EQ(errorOf([&] { font->IgnoreCase(); }), kUndefinedProperty);
    auto count = property(u"Widget"_s, u"Count"_s);
    EXPECT_EQ(errorOf([&] { count->IgnoreLeadingWhitespace(); }), kUndefinedProperty);
    auto caption = property(u"Widget"_s, u"Caption"_s);
    caption->putIgnoreTrailingWhitespace(true);
    EXPECT_TRUE(caption->IgnoreTrailingWhitespace());
    EXPECT_FALSE(caption->IgnoreCase());
}

TEST_F(PropertyTest, DescriptionEqualToTheHelpStringFollowsTheTypeLibrary)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    EXPECT_EQ(p->Description(), u""_s) << "no derivation has run yet";
    p->Kind();
    p->putDescription(u" The caption "_s);
    EXPECT_EQ(p.as<_PropertyDefinition>()->Description(), u"The caption"_s);
    EXPECT_EQ(static_cast<Property*>(p.get())->stored().description, u""_s);
    p->putDescription(u"Mine"_s);
    EXPECT_EQ(static_cast<Property*>(p.get())->stored().description, u"Mine"_s);
}

TEST_F(PropertyTest, IsUpdatableNeedsAWritableMember)
{
    auto id = property(u"Widget"_s, u"Id"_s);
    EXPECT_EQ(errorOf([&] { id->putIsUpdatable(true); }), kInvalidArgument);
    id->putIsUpdatable(false);
    EXPECT_FALSE(id->IsUpdatable());
    auto caption = property(u"Widget"_s, u"Caption"_s);
    caption->putIsUpdatable(false);
    EXPECT_FALSE(caption->IsUpdatable());
    caption->putIsUpdatable(true);
    EXPECT_TRUE(caption->IsUpdatable());
}

TEST_F(PropertyTest, ALockedInterfaceRefusesEveryLetAndKeepsReading)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    owner->locked = true;
    owner->reports.clear();
    const std::function<void()> lets[] = {
        [&] { p->putName(u"Other"_s); },         [&] { p->putNotes(u"x"_s); },
        [&] { p->putBenignErrors(u"1"_s); },     [&] { p->putIsOneBased(true); },
        [&] { p->putDataType(kxDataTypeVB); },   [&] { p->putDescription(u"x"_s); },
        [&] { p->putIsUpdatable(false); },       [&] { p->putIgnoredChars(u";"_s); },
    };
    for (const auto& let : lets) EXPECT_EQ(errorOf(let), kInvalidState);
    EXPECT_TRUE(owner->reports.isEmpty());
    EXPECT_EQ(p->Name(), u"Caption"_s);
    EXPECT_EQ(p->Kind(), kxPropertyKindValue);
    EXPECT_EQ(p->VariantToString(com::Variant(u"x"_s)), u"x"_s);
}

TEST_F(PropertyTest, AddsItsStoredTextsToTheNameSpace)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    p->putNotes(u"shared"_s);
    p->putLimitations(u"shared"_s);
    p->putReadScript(u"Caption = 1"_s);
    com::ComPtr<zkcom::IDictionary> names(com::make<zkcom::Dictionary>());
    names->putIgnoreCase(false);
    static_cast<Property*>(p.get())->AddToNameSpace(names.get());
    EXPECT_EQ(names->ItemCount(), 3);  // Caption, shared, Caption = 1
    EXPECT_EQ(names->ReferenceCount(names->Find(com::Variant(u"shared"_s))), 2);
}

// ---- values -----------------------------------------------------------------

TEST_F(PropertyTest, DisplayTextsOfValues)
{
    auto kind = property(u"Widget"_s, u"Kind"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant::i4(4)), u"4 - dbLong"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant::i2(4)), u"4 - dbLong"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant::i4(99)), u"99"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant(1.5)), u"1.5"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant(true)), u"Yes"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant(false)), u"No"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant(u"text"_s)), u"text"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant(com::Date(36526.5))), u"1/1/2000 12:00:00 PM"_s);
    EXPECT_EQ(kind->VariantToString(com::Variant(com::Date(36526.0))), u"1/1/2000"_s);
    for (const com::Variant& bad : {com::Variant(), com::Variant::null(), com::Variant::error(5)})
        EXPECT_EQ(errorOf([&] { kind->VariantToString(bad); }), kInvalidCaseSelector);
}

TEST_F(PropertyTest, ParsingEnumerationTexts)
{
    auto kind = property(u"Widget"_s, u"Kind"_s);
    for (const QString& text : {u"4 - dbLong"_s, u"4-DBLONG"_s, u"dblong"_s}) {
        QString error = u"stale"_s;
        const com::Variant v = kind->StringToVariant(text, error);
        EXPECT_EQ(error, u""_s) << text.toStdString();
        EXPECT_EQ(v.vt(), com::VT_I4);
        EXPECT_EQ(v.i4Val(), 4);
    }
    QString error;
    EXPECT_EQ(kind->StringToVariant(u"7"_s, error).i4Val(), 7);
    EXPECT_TRUE(kind->StringToVariant(u"dbNone"_s, error).isEmpty());
    EXPECT_EQ(error, u"'dbNone' is not a member of 'WidgetKind'."_s);
    EXPECT_TRUE(kind->StringToVariant(u""_s, error).isEmpty());
    EXPECT_EQ(error, u"Missing value."_s);
}

TEST_F(PropertyTest, ParsingByValueType)
{
    const struct {
        const char* property;
        QString text;
        com::VARTYPE type;  // VT_EMPTY: refused
        QString error;
    } cases[] = {
        {"Width", u"40000"_s, com::VT_EMPTY, u"Expecting an integer value between -32768 and 32767."_s},
        {"Width", u" 12 "_s, com::VT_I2, {}},
        {"Count", u"&H10"_s, com::VT_I4, {}},
        {"Count", u"x"_s, com::VT_EMPTY, u"Expecting an integer value between -2147483648 and 2147483647."_s},
        {"Level", u"256"_s, com::VT_EMPTY, u"Expecting an integer value between 0 and 255."_s},
        {"Size", u"1.5"_s, com::VT_R8, {}},
        {"Born", u"1/2/2000"_s, com::VT_DATE, {}},
        {"Born", u"never"_s, com::VT_EMPTY,
         u"Expecting a date value formatted in accordance with the Regional Options of the Windows Control Panel."_s},
        {"Visible", u"Yes"_s, com::VT_BOOL, {}},
        {"Visible", u"T"_s, com::VT_BOOL, {}},
        {"Visible", u"FALSE"_s, com::VT_BOOL, {}},
        {"Visible", u" yes"_s, com::VT_EMPTY, u"Expecting a Boolean value (Yes/No/True/False)."_s},
        {"Price", u"1"_s, com::VT_EMPTY, u"Unsupported datatype: 6."_s},
        {"Caption", u" as is "_s, com::VT_BSTR, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.text.toStdString());
        QString error;
        const com::Variant v = property(u"Widget"_s, QString::fromLatin1(c.property))->StringToVariant(c.text, error);
        EXPECT_EQ(v.vt(), c.type);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(PropertyTest, EveryDisplayTextParsesBack)
{
    auto kind = property(u"Widget"_s, u"Kind"_s);
    com::Variant values, names;
    int32_t count = 0;
    kind->GetValueList(values, names, count);
    ASSERT_EQ(count, 3);
    for (int32_t i = 0; i < count; ++i) {
        const QString text = names.arrayVal()->element(uint32_t(i)).bstrVal();
        QString error;
        EXPECT_EQ(kind->StringToVariant(text, error).i4Val(), values.arrayVal()->element(uint32_t(i)).i4Val());
        EXPECT_EQ(kind->VariantToString(values.arrayVal()->element(uint32_t(i))), text);
    }
    auto size = property(u"Widget"_s, u"Size"_s);
    QString error;
    EXPECT_EQ(size->StringToVariant(size->VariantToString(com::Variant(0.1)), error).r8Val(), 0.1);
}

TEST_F(PropertyTest, TypeNames)
{
    auto line = property(u"Widget"_s, u"Line"_s);
    line->putDataType(kxDataTypeVB);
    EXPECT_EQ(line->TypeName(), u"VB Source Code Array"_s);
    EXPECT_EQ(property(u"Widget"_s, u"Things"_s)->TypeName(), u"Collection"_s);
    EXPECT_EQ(property(u"Widget"_s, u"Kind"_s)->TypeName(), u"WidgetKind"_s);
    EXPECT_EQ(property(u"Widget"_s, u"Count"_s)->TypeName(), u"Long"_s);
    EXPECT_EQ(property(u"Widget"_s, u"Fonts"_s)->TypeName(), u"_WidgetFont Array"_s);
    EXPECT_EQ(property(u"Widget"_s, u"Children"_s)->TypeName(), u"_Widget Collection"_s);
    auto path = property(u"Widget"_s, u"Caption"_s);
    path->putDataType(7);
    EXPECT_EQ(errorOf([&] { path->TypeName(); }), com::vbErrorHResult(9));
}

TEST_F(PropertyTest, ValueLists)
{
    com::Variant values, names;
    int32_t count = -1;
    property(u"Widget"_s, u"Visible"_s)->GetValueList(values, names, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(names.arrayVal()->element(0).bstrVal(), u"Yes"_s);
    EXPECT_EQ(names.arrayVal()->element(1).bstrVal(), u"No"_s);
    EXPECT_EQ(values.arrayVal()->element(0).vt(), com::VT_I2);
    EXPECT_EQ(names.arrayVal()->count(), 3u) << "sized 0 to Count";

    com::Variant untouched(u"before"_s);
    property(u"Widget"_s, u"Size"_s)->GetValueList(untouched, names, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(untouched.bstrVal(), u"before"_s);

    property(u"Widget"_s, u"Kind"_s)->GetNameList(names, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(names.arrayVal()->element(1).bstrVal(), u"dbLong"_s);
}

TEST_F(PropertyTest, ComparingTexts)
{
    auto caption = property(u"Widget"_s, u"Caption"_s);
    auto path = property(u"Widget"_s, u"ParentName"_s);
    path->putDataType(kxDataTypeFileName);
    const struct {
        const char* what;
        std::function<void()> setUp;
        com::ComPtr<_PropertyDefinition> p;
        QString a, b;
        int32_t similarity;
        bool equal;
    } cases[] = {
        {"identical is exact", {}, caption, u"Abc"_s, u"abc"_s, kxSimilarityIdentical, false},
        {"case kept without IgnoreCase", {}, caption, u"Abc"_s, u"abc"_s, kxSimilarityFunctionallyEquivalent, false},
        {"IgnoreCase", [&] { caption->putIgnoreCase(true); }, caption, u"Abc"_s, u"abc"_s,
         kxSimilarityFunctionallyEquivalent, true},
        {"file names ignore case", {}, path, u"C:\\A.txt"_s, u"c:\\a.TXT"_s, kxSimilarityFunctionallyEquivalent, true},
        {"embedded white space", [&] { caption->putIgnoreEmbeddedWhitespace(true); }, caption, u"a b\tc"_s, u"abc"_s,
         kxSimilarityFunctionallyEquivalent, true},
        {"leading white space stays", {}, caption, u" abc"_s, u"abc"_s, kxSimilarityFunctionallyEquivalent, false},
        {"ignored characters", [&] { caption->putIgnoredChars(u"&"_s); }, caption, u"&File"_s, u"File"_s,
         kxSimilarityFunctionallyEquivalent, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setUp) c.setUp();
        QString s1, s2;
        int32_t line = 0;
        EXPECT_EQ(c.p->Compare(com::Variant(c.a), com::Variant(c.b), c.similarity, false, s1, s2, line), c.equal);
    }
}

TEST_F(PropertyTest, VisualBasicSourceComparesByItsNormalForm)
{
    auto code = property(u"Widget"_s, u"Caption"_s);
    code->putDataType(kxDataTypeVB);
    QString s1, s2;
    int32_t line = 0;
    EXPECT_TRUE(code->Compare(com::Variant(u"  x = 1\r\n"_s), com::Variant(u"X=1"_s),
                              kxSimilarityFunctionallyEquivalent, false, s1, s2, line));
    EXPECT_FALSE(code->Compare(com::Variant(u"x = \"a b\""_s), com::Variant(u"x = \"ab\""_s),
                               kxSimilarityFunctionallyEquivalent, false, s1, s2, line));
}

TEST_F(PropertyTest, SpecimensNameTheFirstDifferingLine)
{
    auto caption = property(u"Widget"_s, u"Caption"_s);
    QString s1, s2;
    int32_t line = -1;
    EXPECT_FALSE(caption->Compare(com::Variant(u"one\r\ntwo\r\nthree"_s), com::Variant(u"one\r\ntwo"_s),
                                  kxSimilarityFunctionallyEquivalent, true, s1, s2, line));
    EXPECT_EQ(line, 3);
    EXPECT_EQ(s1, u"three"_s);
    EXPECT_EQ(s2, u"<end of text>"_s);

    EXPECT_FALSE(caption->Compare(com::Variant(u"one\r\nTwo"_s), com::Variant(u"one\r\ntwo"_s),
                                  kxSimilarityIdentical, true, s1, s2, line));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(s1, u"Two"_s);
    EXPECT_EQ(s2, u"two"_s);

    EXPECT_FALSE(caption->Compare(com::Variant(u""_s), com::Variant(u"x"_s), kxSimilarityIdentical, true, s1, s2, line));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(s1, u"<end of text>"_s);
}

TEST_F(PropertyTest, ComparingOtherValues)
{
    QString s1, s2;
    int32_t line = 0;
    auto visible = property(u"Widget"_s, u"Visible"_s);
    EXPECT_TRUE(visible->Compare(com::Variant::i4(-1), com::Variant::i4(1), kxSimilarityIdentical, false, s1, s2, line));

    auto handle = property(u"Widget"_s, u"Handle"_s);
    const com::Variant big = com::Variant::integer(com::VT_UI4, 0x80000001);
    EXPECT_TRUE(handle->Compare(big, big, kxSimilarityIdentical, false, s1, s2, line));
    EXPECT_TRUE(handle->Compare(big, com::Variant::i4(static_cast<int32_t>(0x80000001u)), kxSimilarityIdentical,
                                false, s1, s2, line));

    auto kind = property(u"Widget"_s, u"Kind"_s);
    EXPECT_FALSE(kind->Compare(com::Variant::i4(4), com::Variant::i4(10), kxSimilarityIdentical, true, s1, s2, line));
    EXPECT_EQ(s1, u"4 - dbLong"_s);
    EXPECT_EQ(s2, u"10 - dbText"_s);
    EXPECT_EQ(line, 0);

    EXPECT_EQ(errorOf([&] { kind->Compare(com::Variant::null(), com::Variant::i4(1), 0, false, s1, s2, line); }),
              com::vbErrorHResult(94));
}

TEST_F(PropertyTest, TheEnumerationsAreInTheLibrarysTypeLibrary)
{
    com::ComPtr<com::ITypeLib> lib = kxlib::typeLibrary();
    for (const char* name : {"PropertyKindConstants", "DataTypeConstants", "SimilarityConstants",
                             "InterfaceTypeConstants", "IDKindConstants"}) {
        bool found = false;
        for (uint32_t i = 0; i < lib->GetTypeInfoCount() && !found; ++i) {
            QString n;
            lib->GetDocumentation(int32_t(i), &n, nullptr, nullptr, nullptr);
            found = n == QString::fromLatin1(name);
        }
        EXPECT_TRUE(found) << name;
    }
}

TEST(PropertyWhiteSpace, RemovesOnlyWhatItIsAskedTo)
{
    const struct {
        QString in, leading, embedded, trailing;
    } cases[] = {
        {u"  a\tb c\n"_s, u"a\tb c\n"_s, u"  abc\n"_s, u"  a\tb c"_s},
        {u" \t\r\n"_s, u""_s, u" \t\r\n"_s, u""_s},
        {u""_s, u""_s, u""_s, u""_s},
        {u"x\u00a0y"_s, u"x\u00a0y"_s, u"x\u00a0y"_s, u"x\u00a0y"_s},
    };
    for (const auto& c : cases) {
        QString a = c.in, b = c.in, d = c.in;
        Property::RemoveLeadingWhitespace(a);
        Property::RemoveEmbeddedWhitespace(b);
        Property::RemoveTrailingWhitespace(d);
        EXPECT_EQ(a, c.leading);
        EXPECT_EQ(b, c.embedded);
        EXPECT_EQ(d, c.trailing);
    }
}

}  // namespace
