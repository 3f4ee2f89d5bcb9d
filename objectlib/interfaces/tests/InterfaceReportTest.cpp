// The interface report and the interface diagnostics report over interfaces
// of the fixture library kxifx: their layouts, the rows of every section as
// the report engine reads them, the order of an enumeration's members and
// the cells left empty or marked.

#include "DocumentFixture.h"

#include <basics/ValueText.h>
#include <interfaces/Class.h>
#include <interfaces/InterfaceDiagnosticsReport.h>
#include <interfaces/InterfaceReport.h>
#include <interfaces/Property.h>
#include <reports/Report.h>

#include <testsupport/ReportRows.h>
#include <testsupport/ScopedLocale.h>

#include <os/tests/TestSupport.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

namespace kxtest {
namespace {

using kxlib::Report;

class InterfaceReportTest : public DocumentTest {
protected:
    // A report reads the current printer, which needs the application.
    void SetUp() override
    {
        ::kxtest::app();
        DocumentTest::SetUp();
    }
    com::ComPtr<Report> report(kxlib::_InterfaceDocument* doc) { return kxlib::InterfaceReport::Create(doc); }
    std::vector<QStringList> rows(const com::ComPtr<Report>& r, int32_t section, int columns)
    {
        return sectionRows(*r->DataSource(), section, columns);
    }
    // The row of a property ("Class.Property") in the properties section.
    static QStringList rowOf(const std::vector<QStringList>& rows, const QString& label)
    {
        for (const QStringList& row : rows)
            if (row.value(0) == label) return row;
        return {u"<missing "_s + label + u">"_s};
    }
};

TEST_F(InterfaceReportTest, TheLayoutIsFixedByCreate)
{
    auto doc = configured(u"Demo"_s);
    auto r = report(doc.get());
    EXPECT_EQ(r->Name(), u"Interface Report"_s);
    EXPECT_EQ(r->Heading(), u"Interface: Demo"_s);
    EXPECT_EQ(r->DefaultOrientation(), kxlib::kxOrientationLandscape);
    EXPECT_EQ(reportLayout(*r), (QStringList{
                                    u"Interface|Interface: Demo|Property(Property)!|Value(Value)"_s,
                                    u"Classes|Classes|Name(Name)!|Description(Description)|Identifier(Object Identifier)"_s,
                                    u"Properties|Properties|Name(Name)!|DataType(DataType)!|Updatable(Updatable)!|"
                                    u"Description(Description)|Notes(Notes)"_s,
                                }));
    r->TearDown();
}

TEST_F(InterfaceReportTest, TheSummaryListsTheDocumentsPropertiesInOrder)
{
    const ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    auto doc = configured(u"Demo"_s);
    doc->putPublisherName(u"Dravonix"_s);
    const QString notes = u"Line one\r\n"_s + QString(1200, u'n');
    doc->putNotes(notes);
    doc->Save();
    auto r = report(doc.get());
    const auto summary = rows(r, 0, 2);
    EXPECT_EQ(namesOf(summary), (QStringList{u"Name"_s, u"Version"_s, u"Type"_s, u"Description"_s, u"TypeLib GUID"_s,
                                             u"TypeLib Path"_s, u"Publisher Name"_s, u"Publisher URL"_s,
                                             u"Support URL"_s, u"Support E-Mail"_s, u"Support Phone"_s,
                                             u"Support Policy"_s, u"Copyright Notice"_s, u"Notes"_s, u"Size"_s,
                                             u"Format"_s, u"Created"_s, u"Modified"_s, u"Updatable"_s,
                                             u"Checksum"_s}));
    EXPECT_EQ(valueOf(summary, u"Name"_s), u"Demo"_s);
    EXPECT_EQ(valueOf(summary, u"Version"_s), QString::number(doc->Version()));
    EXPECT_EQ(valueOf(summary, u"Type"_s),
              doc->InterfaceType() == kxlib::kxInterfaceTypePlatform ? u"Platform"_s : u"Component"_s);
    EXPECT_EQ(valueOf(summary, u"TypeLib GUID"_s), doc->GUID());
    EXPECT_EQ(valueOf(summary, u"TypeLib Path"_s), doc->TypeLib()->Path());
    EXPECT_EQ(valueOf(summary, u"Publisher Name"_s), u"Dravonix"_s);
    EXPECT_EQ(valueOf(summary, u"Notes"_s), notes);
    ASSERT_GT(doc->Size(), 999) << "a size the locale groups";
    EXPECT_EQ(valueOf(summary, u"Size"_s), QLocale().toString(doc->Size()) + u" bytes"_s);
    EXPECT_TRUE(valueOf(summary, u"Size"_s).contains(u'.')) << "grouped as de-DE groups";
    EXPECT_EQ(valueOf(summary, u"Created"_s), kxlib::Utility::FormatGeneralDate(doc->CreationTime().value));
    EXPECT_EQ(valueOf(summary, u"Updatable"_s), doc->IsUpdatable() ? u"Yes"_s : u"No"_s);
    EXPECT_EQ(valueOf(summary, u"Checksum"_s), QString::number(doc->Checksum()));
    r->TearDown();
}

TEST_F(InterfaceReportTest, ALibraryThatIsNotRegisteredIsNotInstalled)
{
    auto doc = configured(u"Demo"_s);
    libraries.clear();  // GetTypeLib now finds no library of its GUID
    auto reloaded = reopened(u"Demo"_s);
    auto r = report(reloaded.get());
    EXPECT_EQ(valueOf(rows(r, 0, 2), u"TypeLib Path"_s), u"<not installed>"_s);
    r->TearDown();
}

TEST_F(InterfaceReportTest, ClassesShowTheirIdentifierOrNone)
{
    auto doc = configured(u"Demo"_s);
    auto classes = doc->Classes();
    auto r = report(doc.get());
    const auto listed = rows(r, 1, 3);
    ASSERT_EQ(int32_t(listed.size()), classes->Count());
    bool sawNone = false, sawIdentifier = false;
    for (int32_t i = 0; i < classes->Count(); ++i) {
        auto c = classes->Item(com::Variant::i4(i)).as<kxlib::_ClassDefinition>();
        EXPECT_EQ(listed[size_t(i)][0], c->Name());
        EXPECT_EQ(listed[size_t(i)][1], c->Description());
        if (c->Identifier().isEmpty()) {
            EXPECT_EQ(listed[size_t(i)][2], u"<none>"_s) << c->Name().toStdString();
            sawNone = true;
        } else {
            EXPECT_EQ(listed[size_t(i)][2], c->Identifier());
            sawIdentifier = true;
        }
    }
    EXPECT_TRUE(sawNone && sawIdentifier) << "the fixture has classes of both kinds";
    r->TearDown();
}

TEST_F(InterfaceReportTest, AnEnumerationListsItsMembersByTheTextOfTheirValues)
{
    auto doc = configured(u"Demo"_s);
    auto r = report(doc.get());
    const auto properties = rows(r, 2, 5);
    // Negative values first, -1 before -2; 100000000 (nine digits) before
    // 99999999; the rest by ascending value whatever the declaration order.
    EXPECT_EQ(rowOf(properties, u"Widget.Rank"_s).value(1),
              u"WidgetRank\r\n  -1 - rkBelow\r\n  -2 - rkFarBelow\r\n  0 - rkZero\r\n  1 - rkOne\r\n  2 - rkTwo"
              u"\r\n  100000000 - rkBeyond\r\n  99999999 - rkTop"_s);
    EXPECT_EQ(rowOf(properties, u"Widget.Kind"_s).value(1),
              u"WidgetKind\r\n  1 - dbBoolean\r\n  4 - dbLong\r\n  10 - dbText"_s);
    EXPECT_EQ(rowOf(properties, u"Widget.Caption"_s).value(1), u"String"_s) << "no enumeration, no lines";
    r->TearDown();
}

TEST_F(InterfaceReportTest, OnlyValuesAndArraysSayWhetherTheyAreUpdatable)
{
    auto doc = configured(u"Demo"_s);
    auto r = report(doc.get());
    const auto properties = rows(r, 2, 5);
    ASSERT_FALSE(properties.empty());
    auto classes = doc->Classes();
    size_t row = 0;
    for (int32_t c = 0; c < classes->Count(); ++c) {
        auto list = classes->Item(com::Variant::i4(c))->Properties();
        for (int32_t p = 0; p < list->Count(); ++p, ++row) {
            auto property = list->Item(com::Variant::i4(p)).as<kxlib::_PropertyDefinition>();
            ASSERT_LT(row, properties.size());
            const QStringList& cells = properties[row];
            EXPECT_EQ(cells[0], property->Parent()->Name() + u"."_s + property->Name()) << "class and property order";
            const int32_t kind = property->Kind();
            const QString expected = kind == kxlib::kxPropertyKindValue || kind == kxlib::kxPropertyKindArray
                                         ? (property->IsUpdatable() ? u"Yes"_s : u"No"_s)
                                         : QString();
            EXPECT_EQ(cells[2], expected) << cells[0].toStdString();
        }
    }
    EXPECT_EQ(row, properties.size());
    EXPECT_EQ(rowOf(properties, u"Widget.Font"_s).value(2), QString()) << "an object";
    EXPECT_EQ(rowOf(properties, u"Widget.Children"_s).value(2), QString()) << "a collection";
    r->TearDown();
}

TEST_F(InterfaceReportTest, AnInterfaceWithoutClassesHasNoClassOrPropertyRows)
{
    auto doc = added(u"Empty"_s);
    doc->putGUID(kxifxGuidText());
    auto r = report(doc.get());
    EXPECT_TRUE(rows(r, 1, 3).empty());
    EXPECT_TRUE(rows(r, 2, 5).empty());
    EXPECT_EQ(rows(r, 0, 2).size(), 20u);
    r->TearDown();
}

TEST_F(InterfaceReportTest, AnUnknownSectionLeavesTheCountAsPassed)
{
    auto doc = configured(u"Demo"_s);
    auto r = report(doc.get());
    auto data = r->DataSource();
    for (int32_t section : {3, -1, 99}) {
        int32_t count = 7;
        data->BeforeSection(section, false);
        data->GetRowCount(section, count);
        EXPECT_EQ(count, 7) << section;
        data->AfterSection(section);
    }
    r->TearDown();
}

TEST_F(InterfaceReportTest, EverySectionIsBuiltAfreshAndGivesTheSameRowsAgain)
{
    auto doc = configured(u"Demo"_s);
    auto r = report(doc.get());
    auto data = r->DataSource();
    // Two BeforeSection calls without an AfterSection, rows read out of
    // order and twice: the texts stay those of the first reading.
    const auto first = rows(r, 2, 5);
    data->BeforeSection(2, false);
    data->BeforeSection(2, false);
    int32_t count = 0;
    data->GetRowCount(2, count);
    ASSERT_EQ(size_t(count), first.size());
    com::Variant buffer = reportRowBuffer();
    for (int32_t i = count - 1; i >= 0; --i) {
        data->GetRowData(2, i, buffer);
        EXPECT_EQ(reportRowCells(buffer, 5), first[size_t(i)]);
    }
    r->TearDown();
}

// ---- diagnostics ------------------------------------------------------------

class InterfaceDiagnosticsTest : public InterfaceReportTest {
protected:
    com::ComPtr<Report> diagnostics(kxlib::_InterfaceDocument* doc)
    {
        return kxlib::InterfaceDiagnosticsReport::Create(doc);
    }
    static QStringList rowOf(const std::vector<QStringList>& rows, const QString& first)
    {
        for (const QStringList& row : rows)
            if (row.value(0).compare(first, Qt::CaseInsensitive) == 0) return row;
        return {u"<missing "_s + first + u">"_s};
    }
    static com::ComPtr<kxlib::_PropertyDefinition> propertyOf(kxlib::_InterfaceDocument* doc, const QString& cls,
                                                              const QString& name)
    {
        auto c = doc->Classes()->Item(com::Variant(cls));
        return c->Properties()->Item(com::Variant(name)).as<kxlib::_PropertyDefinition>();
    }
};

TEST_F(InterfaceDiagnosticsTest, TheLayoutIsFixedByCreate)
{
    auto doc = configured(u"Demo"_s);
    auto r = diagnostics(doc.get());
    EXPECT_EQ(r->Name(), u"Interface Diagnostics Report"_s);
    EXPECT_EQ(r->Heading(), u"Demo Interface Diagnostics"_s);
    EXPECT_EQ(r->DefaultOrientation(), kxlib::kxOrientationPortrait);
    EXPECT_EQ(reportLayout(*r),
              (QStringList{
                  u"PropertySummary|Property Summary|Property(Property)|ExcludedFrom(Excluded From)|"
                  u"IncludedIn(Included In  (Benign Errors))"_s,
                  u"ProgIDs|Programmatic ID's|Name(ProgID)|ClassName(Class)"_s,
                  u"CLSIDs|Class ID's|CLSID(CLSID)|Class(Class)"_s,
                  u"IIDs|Interface ID's|IID(IID)|Name(Name)|Class(Class)"_s,
                  u"Limitations|Limitations|Property(Property)|Limitation(Limitation)"_s,
                  u"Notes|Notes|Item(Item)|Note(Note)"_s,
                  u"Scripts|Scripts|Property(Property)|ReadScript(Read Script)|WriteScript(Write Script)|"
                  u"CountScript(Count Script)"_s,
                  u"VerificationWaivers|Verification Waivers|Property(Property)|IgnoreCase(Ignore Case)|"
                  u"IgnoreLeadingWhitespace(Ignore Leading Whitespace)|"
                  u"IgnoreEmbeddedWhitespace(Ignore Embedded Whitespace)|"
                  u"IgnoreTrailingWhitespace(Ignore Trailing Whitespace)|IgnoredChars(Ignored Chars)"_s,
              }));
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, TheSummarySaysWhoLeavesAMemberOutAndWhoIncludesIt)
{
    auto doc = configured(u"Demo"_s);
    // Title is a member of TwinA and TwinB (and the other _Shared classes):
    // taken out of both twins, it is excluded from them, in ascending order.
    for (const QString& twin : {u"TwinB"_s, u"TwinA"_s}) {
        auto properties = doc->Classes()->Item(com::Variant(twin))->Properties();
        properties->Remove(com::Variant(u"Title"_s));
    }
    auto caption = propertyOf(doc.get(), u"Widget"_s, u"Caption"_s);
    caption->putBenignErrors(u"438, 91"_s);
    auto r = diagnostics(doc.get());
    const auto summary = rows(r, 0, 3);
    const QStringList title = rowOf(summary, u"Title"_s);
    EXPECT_EQ(title.value(1), u"TwinA\r\nTwinB"_s);
    EXPECT_FALSE(title.value(2).contains(u"Twin"_s));
    EXPECT_EQ(rowOf(summary, u"Caption"_s).value(1), QString()) << "every class that has it includes it";
    ASSERT_FALSE(caption->BenignErrors().isEmpty());
    EXPECT_EQ(rowOf(summary, u"Caption"_s).value(2), u"Widget  ("_s + caption->BenignErrors() + u")"_s);
    EXPECT_EQ(rowOf(summary, u"Id"_s).value(2).split(u"\r\n"_s).contains(u"Widget"_s), true)
        << "no benign errors: the class's name alone";
    // Rows in ascending order of the member names, case ignored.
    QStringList names = namesOf(summary);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names.count(u"Title"_s), 1) << "one row per member name";
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, AMemberNoClassIncludesHasAnEmptyIncludedIn)
{
    auto doc = configured(u"Demo"_s);
    doc->Classes()->Item(com::Variant(u"Widget"_s))->Properties()->Remove(com::Variant(u"Caption"_s));
    auto r = diagnostics(doc.get());
    const QStringList caption = rowOf(rows(r, 0, 3), u"Caption"_s);
    EXPECT_EQ(caption.value(1), u"Widget"_s);
    EXPECT_EQ(caption.value(2), QString());
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, IdentifiersOfThisInterfaceAreListedByKind)
{
    auto doc = configured(u"Demo"_s);
    index->Refresh();
    auto r = diagnostics(doc.get());
    const auto progIds = rows(r, 1, 2);
    const auto classIds = rows(r, 2, 2);
    const auto interfaceIds = rows(r, 3, 3);
    EXPECT_FALSE(classIds.empty());
    for (const auto& row : classIds) EXPECT_TRUE(row[0].startsWith(u'{')) << row[0].toStdString();
    const QStringList widgetClsid = rowOf(classIds, kxifxGuid(40).toString());
    EXPECT_EQ(widgetClsid.value(1), u"Widget"_s);
    // The interface id of _Widget, named in the registry; a missing key
    // leaves the name empty.
    const QString iid = kxifxGuid(21).toString();
    reg::writeString(u"HKEY_CLASSES_ROOT\\Interface\\"_s + iid, QString(), u"_Widget"_s);
    const auto named = rows(r, 3, 3);
    EXPECT_EQ(rowOf(named, iid), (QStringList{iid, u"_Widget"_s, u"Widget"_s}));
    // An interface id whose key is missing has no name.
    const QString plain = kxifxGuid(26).toString();
    ASSERT_EQ(rowOf(named, plain).size(), 3);
    reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\Interface\\"_s + plain);
    EXPECT_EQ(rowOf(rows(r, 3, 3), plain), (QStringList{plain, QString(), u"Plain"_s}));
    EXPECT_EQ(named.size(), interfaceIds.size());
    for (const auto& row : progIds) EXPECT_TRUE(doc->Classes()->Item(com::Variant(row[1]))) << row[1].toStdString();
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, IdentifiersOfAnotherInterfaceAreLeftOut)
{
    auto mine = configured(u"Mine"_s);
    auto other = configured(u"Other"_s);
    index->Refresh();
    auto r = diagnostics(mine.get());
    auto ids = r->DataSource();
    for (int32_t section : {1, 2, 3}) {
        ids->BeforeSection(section, false);
        int32_t count = 0;
        ids->GetRowCount(section, count);
        com::Variant buffer = reportRowBuffer();
        for (int32_t i = 0; i < count; ++i) {
            ids->GetRowData(section, i, buffer);
            const QString className = reportRowCells(buffer, section == 3 ? 3 : 2).last();
            auto cls = mine->Classes()->Item(com::Variant(className));
            EXPECT_TRUE(cls) << className.toStdString();
        }
        ids->AfterSection(section);
    }
    // Each class id leads to one class of one of the two interfaces: the
    // two reports list every class id of the index between them.
    auto r2 = diagnostics(other.get());
    int32_t classIds = 0;
    for (int32_t i = 0; i < index->Count(); ++i)
        if (index->Item(com::Variant::i4(i)).as<kxlib::_ClassIdentifier>()->Kind().toInt() == kxlib::kxIDKindClassID)
            ++classIds;
    EXPECT_GT(classIds, 0);
    EXPECT_EQ(int32_t(rows(r, 2, 2).size() + rows(r2, 2, 2).size()), classIds);
    r->TearDown();
    r2->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, APropertyWithALimitationANoteAndScriptsIsListedThrice)
{
    auto doc = configured(u"Demo"_s);
    doc->putNotes(u"About Demo"_s);
    auto caption = propertyOf(doc.get(), u"Widget"_s, u"Caption"_s);
    caption->putLimitations(u"Only 255 characters"_s);
    caption->putNotes(u"A note"_s);
    caption->putReadScript(u"Value = Object.Caption"_s);
    caption->putCountScript(u"Count = 1"_s);
    auto r = diagnostics(doc.get());
    EXPECT_EQ(rows(r, 4, 2), (std::vector<QStringList>{{u"Widget.Caption"_s, u"Only 255 characters"_s}}));
    EXPECT_EQ(rows(r, 5, 2), (std::vector<QStringList>{{u"Demo Interface"_s, u"About Demo"_s},
                                                       {u"Demo.Widget.Caption Property"_s, u"A note"_s}}));
    EXPECT_EQ(rows(r, 6, 4), (std::vector<QStringList>{
                                 {u"Widget.Caption"_s, u"Value = Object.Caption"_s, QString(), u"Count = 1"_s}}));
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, NotesOfAClassComeBeforeThoseOfItsProperties)
{
    auto doc = configured(u"Demo"_s);
    doc->Classes()->Item(com::Variant(u"Widget"_s)).as<kxlib::_ClassDefinition>()->putNotes(u"Class note"_s);
    propertyOf(doc.get(), u"Widget"_s, u"Id"_s)->putNotes(u"Id note"_s);
    auto r = diagnostics(doc.get());
    EXPECT_EQ(rows(r, 5, 2), (std::vector<QStringList>{{u"Demo.Widget Class"_s, u"Class note"_s},
                                                       {u"Demo.Widget.Id Property"_s, u"Id note"_s}}));
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, WaiversAreListedForPlainStringsOnly)
{
    auto doc = configured(u"Demo"_s);
    auto caption = propertyOf(doc.get(), u"Widget"_s, u"Caption"_s);
    caption->putIgnoreCase(true);
    caption->putIgnoredChars(u"-_"_s);
    auto id = propertyOf(doc.get(), u"Widget"_s, u"Id"_s);
    id->putIgnoreTrailingWhitespace(true);
    id->putDataType(kxlib::kxDataTypeFileName);  // a file name: never listed
    auto count = propertyOf(doc.get(), u"Widget"_s, u"Count"_s);
    count->putIgnoreCase(true);  // no string: never listed
    auto r = diagnostics(doc.get());
    EXPECT_EQ(rows(r, 7, 6), (std::vector<QStringList>{
                                 {u"Widget.Caption"_s, u"Yes"_s, QString(), QString(), QString(), u"-_"_s}}));
    r->TearDown();
}

TEST_F(InterfaceDiagnosticsTest, AnInterfaceWithoutNotesHasAnEmptyNotesSection)
{
    auto doc = configured(u"Demo"_s);
    auto r = diagnostics(doc.get());
    EXPECT_TRUE(rows(r, 5, 2).empty());
    int32_t count = 3;
    r->DataSource()->GetRowCount(8, count);
    EXPECT_EQ(count, 3) << "no section 8";
    r->TearDown();
}

}  // namespace
}  // namespace kxtest
