// The report model: sections, columns and their selection, the pages and
// their keys, the report's printer values, the stored setup and the
// printer configuration.

#include "ReportTestSupport.h"

#include <testsupport/Raised.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

using namespace kxlib;
using kxtest::errorOf;

namespace {

class ReportModelTest : public kxtest::ReportTest {};

TEST_F(ReportModelTest, RecordSelectionFlagsAndWhatTheSourceReceives)
{
    struct Case {
        std::vector<std::pair<int, bool>> puts;  // 0: SupportsRecordSelection, 1: SelectedRecordsOnly
        bool supports, only, sourceGets;
    };
    const Case cases[] = {
        {{{0, true}}, true, true, true},
        {{{0, true}, {0, false}}, false, false, false},
        {{{1, true}}, false, true, false},  // the source still gets False
        {{{0, true}, {1, false}}, true, false, false},
    };
    for (const Case& c : cases) {
        auto data = make<kxtest::TableData>();
        data->rows = {{{u"a"_s}}};
        com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"A"_s}});
        com::ComPtr<_Section> s = report->Sections()->Item(com::Variant(0));
        for (auto [which, value] : c.puts) {
            if (which == 0) s->putSupportsRecordSelection(value);
            else s->putSelectedRecordsOnly(value);
        }
        EXPECT_EQ(s->SupportsRecordSelection(), c.supports);
        EXPECT_EQ(s->SelectedRecordsOnly(), c.only);
        report->Format(nullptr);
        EXPECT_EQ(data->lastSelectedOnly, c.sourceGets);
        report->TearDown();
    }
}

TEST_F(ReportModelTest, SelectedColumnsKeepIndexOrderWithoutDuplicates)
{
    com::ComPtr<Report> report = make<Report>();
    com::ComPtr<_Section> s = report->Sections()->Add(u"Results"_s);
    for (const char* n : {"a", "b", "c", "d"}) s->Columns()->Add(QString::fromLatin1(n));
    EXPECT_EQ(s->Columns()->Item(2)->Index(), 2);
    com::ComPtr<_SelectedColumns> sel = s->SelectedColumns();
    sel->Add(s->Columns()->Item(3).get());
    sel->Add(s->Columns()->Item(1).get());
    sel->Add(s->Columns()->Item(2).get());
    sel->Add(s->Columns()->Item(1).get());
    ASSERT_EQ(sel->Count(), 3);
    EXPECT_EQ(sel->Item(0)->Index(), 1);
    EXPECT_EQ(sel->Item(1)->Index(), 2);
    EXPECT_EQ(sel->Item(2)->Index(), 3);
    EXPECT_EQ(sel->Find(u"A"_s).get(), nullptr);
    EXPECT_EQ(sel->Find(u"C"_s)->Index(), 2) << "names match without regard to case";
    sel->Remove(com::Variant(u"missing"_s));
    sel->Remove(com::Variant(7));
    EXPECT_EQ(sel->Count(), 3) << "what is not selected is ignored";
    sel->Remove(com::Variant(0));
    EXPECT_EQ(sel->Item(0)->Index(), 2);
    sel->Remove(com::Variant(u"d"_s));
    EXPECT_EQ(sel->Count(), 1);
    sel->Clear();
    EXPECT_EQ(sel->Count(), 0);
}

TEST_F(ReportModelTest, KeyedCollectionsFindByNameOrPositionAndRaise)
{
    com::ComPtr<Report> report = make<Report>();
    com::ComPtr<_Sections> sections = report->Sections();
    sections->Add(u"Criteria"_s);
    com::ComPtr<_Section> results = sections->Add(u"Results"_s);
    EXPECT_EQ(sections->Item(com::Variant(u"results"_s)).get(), results.get());
    EXPECT_EQ(sections->Item(com::Variant(1)).get(), results.get());
    EXPECT_EQ(sections->Find(u"RESULTS"_s).get(), results.get());
    EXPECT_NE(errorOf([&] { sections->Add(u"results"_s); }), 0) << "duplicate key";
    EXPECT_NE(errorOf([&] { sections->Find(u"Other"_s); }), 0) << "missing key";
    EXPECT_EQ(errorOf([&] { sections->Item(com::Variant(2)); }), com::vbErrorHResult(9));
    results->putName(u"Renamed"_s);
    EXPECT_EQ(sections->Find(u"Results"_s).get(), results.get()) << "a new name does not re-key";
    com::ComPtr<_Columns> columns = results->Columns();
    columns->Add(u"Name"_s);
    EXPECT_NE(errorOf([&] { columns->Add(u"NAME"_s); }), 0);
    EXPECT_NE(errorOf([&] { columns->Find(u"Value"_s); }), 0);
    EXPECT_EQ(errorOf([&] { columns->Item(1); }), com::vbErrorHResult(9));
}

TEST_F(ReportModelTest, PagesAreKeyedByNumberAndTornDownOnce)
{
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {});
    report->TearDown();
    report->TearDown();  // never formatted: nothing
    com::ComPtr<_Pages> pages = report->Pages();
    com::ComPtr<_Page> page = pages->Add(report.get(), 2, 3, 4);
    EXPECT_EQ(page->PageNo(), 1);
    EXPECT_EQ(pages->Item(com::Variant(u"Page000001"_s)).get(), page.get());
    EXPECT_EQ(pages->Item(com::Variant(0)).get(), page.get());
    EXPECT_EQ(page->SectionIndex(), 2);
    EXPECT_EQ(page->RowIndex(), 3);
    EXPECT_EQ(page->LineIndex(), 4);
    report->TearDown();
    report->TearDown();
    EXPECT_EQ(errorOf([&] { pages->Count(); }), com::vbErrorHResult(91));
    EXPECT_EQ(errorOf([&] { pages->Add(report.get(), 0, 0, 1); }), com::vbErrorHResult(91));
    kxtest::RecordingPicture picture(QSize(100, 100));
    EXPECT_EQ(errorOf([&] { page->Render(&picture, com::Variant::date(40000)); }), com::vbErrorHResult(91));
}

TEST_F(ReportModelTest, PrinterValuesAtCreation)
{
    {
        com::ComPtr<Report> report = make<Report>();
        EXPECT_EQ(report->DeviceName(), QString());
        EXPECT_EQ(report->Port(), QString());
        EXPECT_EQ(report->PaperSize(), 0);
        EXPECT_EQ(report->PaperBin(), 0);
        EXPECT_EQ(report->Orientation(), kxOrientationPortrait);
    }
    ui::PrinterDevice laser{u"Laser"_s, u"LPT1:"_s, {}, {}, {1, 9}, 9, 600, 0, false};
    ui::Printer::Scoped one(QList<ui::PrinterDevice>{laser});
    ui::Printer::setOrientation(ui::kOrientationLandscape);
    com::ComPtr<Report> report = make<Report>();
    EXPECT_EQ(report->DeviceName(), u"Laser"_s);
    EXPECT_EQ(report->Port(), u"LPT1:"_s);
    EXPECT_EQ(report->PaperSize(), 9);
    EXPECT_EQ(report->PaperBin(), 7);
    EXPECT_EQ(report->Orientation(), kxOrientationPortrait) << "portrait whatever the printer's orientation";
}

class SetupTest : public kxtest::ReportTest {
protected:
    QString key(const QString& name) const
    {
        return Utility::ProductInfo()->PerUserSettingsKey() + u"\\"_s + name + u"\\Print Setup"_s;
    }
    QString readString(const QString& name, const QString& value)
    {
        QString out = u"<none>"_s;
        reg::readString(key(name), value, &out);
        return out;
    }
};

TEST_F(SetupTest, SelectionStateChoosesColumns)
{
    struct Case {
        QString state;
        QString selected;  // one letter per selected column
    };
    const Case cases[] = {{u""_s, u"abc"_s}, {u"10"_s, u"ac"_s}, {u"x0"_s, u"ac"_s}, {u"000"_s, u""_s}, {u"0"_s, u"bc"_s}};
    for (const Case& c : cases) {
        auto data = make<kxtest::TableData>();
        com::ComPtr<Report> report = make<Report>();
        report->Initialize(u"Chosen"_s, data.get());
        com::ComPtr<_Section> s = report->Sections()->Add(u"S"_s);
        for (const char* n : {"a", "b", "c"}) s->Columns()->Add(QString::fromLatin1(n));
        reg::writeString(key(u"Chosen"_s), u"SelectionState"_s, c.state);
        // A column chosen before LoadSetup is dropped by a "0".
        s->SelectedColumns()->Add(s->Columns()->Item(1).get());
        report->LoadSetup();
        QString got;
        for (int32_t i = 0; i < s->SelectedColumns()->Count(); ++i) got += s->SelectedColumns()->Item(i)->Name();
        EXPECT_EQ(got, c.selected) << c.state.toStdString();
    }
}

TEST_F(SetupTest, NewReportTakesItsDefaultsAndSavesOnlyWhatDiffers)
{
    ui::PrinterDevice laser{u"Laser"_s, u"LPT1:"_s, {}, {}, {1, 9}, 1, 600, 0, false};
    ui::Printer::Scoped one(QList<ui::PrinterDevice>{laser});
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = make<Report>();
    report->Initialize(u"Saved Report"_s, data.get());
    report->putDefaultOrientation(kxOrientationLandscape);
    report->putDefaultLeftMargin(1440);
    report->putDefaultFontName(u"Courier New"_s);
    for (const char* sec : {"One", "Two"}) {
        com::ComPtr<_Section> s = report->Sections()->Add(QString::fromLatin1(sec));
        s->Columns()->Add(u"a"_s);
        s->Columns()->Add(u"b"_s);
    }
    report->LoadSetup();
    EXPECT_EQ(report->Orientation(), kxOrientationLandscape);
    EXPECT_EQ(report->LeftMargin(), 1440);
    EXPECT_EQ(report->FontName(), u"Courier New"_s);
    EXPECT_EQ(report->DeviceName(), u"Laser"_s);
    EXPECT_EQ(report->Sections()->Item(com::Variant(1))->SelectedColumns()->Count(), 2);

    report->SaveSetup();
    EXPECT_EQ(readString(u"Saved Report"_s, u"SelectionState"_s), u"1111"_s);
    for (const char* v : {"DeviceName", "Port", "FontName", "SectionHeadingFontName"})
        EXPECT_EQ(readString(u"Saved Report"_s, QString::fromLatin1(v)), u"<none>"_s) << v;
    uint32_t dword = 0;
    EXPECT_FALSE(reg::readDword(key(u"Saved Report"_s), u"Orientation"_s, &dword));
    EXPECT_FALSE(reg::readDword(key(u"Saved Report"_s), u"PaperSize"_s, &dword));

    report->Sections()->Item(com::Variant(1))->SelectedColumns()->Remove(com::Variant(u"b"_s));
    report->putTopMargin(1000);
    report->putPaperSize(9);
    report->SaveSetup();
    EXPECT_EQ(readString(u"Saved Report"_s, u"SelectionState"_s), u"1110"_s);
    ASSERT_TRUE(reg::readDword(key(u"Saved Report"_s), u"TopMargin"_s, &dword));
    EXPECT_EQ(dword, 1000u);
    ASSERT_TRUE(reg::readDword(key(u"Saved Report"_s), u"PaperSize"_s, &dword));
    EXPECT_EQ(dword, 9u);

    // A report of the same name restores it.
    com::ComPtr<Report> again = make<Report>();
    again->Initialize(u"Saved Report"_s, data.get());
    for (const char* sec : {"One", "Two"}) {
        com::ComPtr<_Section> s = again->Sections()->Add(QString::fromLatin1(sec));
        s->Columns()->Add(u"a"_s);
        s->Columns()->Add(u"b"_s);
    }
    again->LoadSetup();
    EXPECT_EQ(again->TopMargin(), 1000);
    EXPECT_EQ(again->PaperSize(), 9);
    EXPECT_EQ(again->Sections()->Item(com::Variant(1))->SelectedColumns()->Count(), 1);
}

TEST_F(SetupTest, SavingNeedsAWorkingPrinter)
{
    auto data = make<kxtest::TableData>();
    com::ComPtr<Report> report = kxtest::makeReport(data.get(), {{u"A"_s}}, u"No Printer"_s);
    EXPECT_NE(errorOf([&] { report->SaveSetup(); }), 0);
}

TEST_F(SetupTest, ConfigurePrinterMatchesDeviceAndPortExactly)
{
    const ui::PrinterDevice a{u"Laser"_s, u"LPT1:"_s, {}, {}, {1, 5, 9}, 1, 600, 0, false};
    const ui::PrinterDevice b{u"Laser"_s, u"LPT2:"_s, {}, {}, {1, 5, 9}, 1, 600, 0, false};
    struct Case {
        QString device, port;
        QString current;  // port of the current printer afterwards
        int paper;
    };
    const Case cases[] = {
        {u"Laser"_s, u"LPT2:"_s, u"LPT2:"_s, 5},
        {u"Laser"_s, u"LPT3:"_s, u"LPT1:"_s, 1},  // device matches, port does not
        {u"laser"_s, u"LPT2:"_s, u"LPT1:"_s, 1},  // case-sensitive
    };
    for (const Case& c : cases) {
        ui::Printer::Scoped two(QList<ui::PrinterDevice>{a, b});
        com::ComPtr<Report> report = make<Report>();
        report->putDeviceName(c.device);
        report->putPort(c.port);
        report->putPaperSize(5);
        report->putPaperBin(15);
        report->putOrientation(kxOrientationLandscape);
        report->ConfigurePrinter();
        EXPECT_EQ(ui::Printer::current()->portName, c.current) << c.port.toStdString();
        EXPECT_EQ(ui::Printer::paperSize(), c.paper);
        EXPECT_EQ(ui::Printer::orientation(), c.paper == 5 ? 2 : 1);
    }
}

}  // namespace

namespace {

TEST_F(ReportModelTest, ReportAndTextColumnAreCreatableByClientsThroughAutomation)
{
    com::ComPtr<com::IDispatch> report = createObject(u"Report"_s);
    ASSERT_TRUE(report);
    com::putProperty(report.get(), u"Heading"_s, u"Late"_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(report.get(), u"Heading"_s)), u"Late"_s);
    EXPECT_EQ(com::vb::CLng(com::getProperty(report.get(), u"DefaultFontSize"_s)), 8);
    EXPECT_EQ(com::vb::CLng(com::getProperty(report.get(), u"LeftMargin"_s)), 720);
    com::ComPtr<com::IDispatch> column = createObject(u"TextColumn"_s);
    ASSERT_TRUE(column);
    com::call(column.get(), u"CastOff"_s, 1440, u"a\rb"_s);
    EXPECT_EQ(com::vb::CLng(com::getProperty(column.get(), u"LineCount"_s)), 2);
}

}  // namespace
