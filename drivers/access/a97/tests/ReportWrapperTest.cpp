// The Access 97 report wrapper, asked of the companion library inside the
// Access the project started: hidden design view and its module, the
// default printer it needs, a report or module the user has open, the
// source-control status around the opening, the rename, the description,
// and what the 97 interface lacks.

#include "DesignFixture97.h"

#include <base/Library.h>
#include <forms/FormRows.h>

#include <com/TypeInfo.h>
#include <ui/Printer.h>

using namespace ac80test;
using namespace kxac80;

namespace {

using forms::DesignKind;

const QStringList kCode = {u"Option Compare Database"_s, u"Sub Summary()"_s, u"    Debug.Print \"Customer\""_s,
                           u"End Sub"_s};
// The last three lines of kCode joined by CR LF. A procedure's text leaves out the Option line
// above it and has no line break at its end.
const QString kTextOfSummary = u"Sub Summary()\r\n    Debug.Print \"Customer\"\r\nEnd Sub"_s;

// Works one report wrapper made by the companion and compares what it says with what Access shows.
// SetMode() drives it: Read or Update opens the report and its module hidden in design view, and
// Idle closes them again, saving only after Update. The fixture saves rptSales with a module and
// rptPlain without one, and keeps the wrapper of rptSales in `w`. Tests open reports through DoCmd
// to play the user, then check that the wrapper leaves these as they were.
class ReportWrapper97 : public DesignFixture {
protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here before its Access is used.
        if (HasFatalFailure()) return;
        make(u"Report"_s, u"rptSales"_s, kCode);
        make(u"Report"_s, u"rptPlain"_s);
        w = wrapper(u"Report"_s, u"rptSales"_s);
        ASSERT_TRUE(w);
    }
    // The same wrapper is reached in three ways: through the driver's interface here, through its
    // implementing class in report(), and by property name on `w`, as a late-bound caller would.
    com::ComPtr<kxdrv::IObject> object() const { return driverObject(w.get()); }
    forms::Report& report() const { return classOf<DesignKind::Report>(w); }
    bool reportOpen(const QString& name = u"rptSales"_s) const { return isOpen(u"Reports"_s, name); }
    // Access names a report's module after the report, so rptSales has Report_rptSales.
    bool moduleOpen(const QString& name = u"rptSales"_s) const { return isOpen(u"Modules"_s, u"Report_"_s + name); }
    // A negative parameter stands for a document with no status at all: -1 becomes nullopt, while
    // 4099 stays 4099. It can then be compared directly with what sccStatus() returns.
    static std::optional<int> status(int s) { return s >= 0 ? std::optional<int>(s) : std::nullopt; }

    // A default printer for every test (the machine may have none).
    ui::Printer::Scoped printer{QList<ui::PrinterDevice>{ui::Printer::pdfFile()}};
    Ptr w;
};

TEST_F(ReportWrapper97, TheCompanionMakesItAndItOpensHiddenInDesignWithItsModule)
{
    EXPECT_EQ(object()->Name(), u"rptSales"_s);
    EXPECT_EQ(report().mode(), kxdrv::kxModeIdle);
    object()->SetMode(kxdrv::kxModeIdle);
    // While Idle nothing is open in design, so design properties such as Caption raise an error.
    EXPECT_NE(numberOf([&] { com::getProperty(w.get(), u"Caption"_s); }), 0);

    object()->SetMode(kxdrv::kxModeRead);
    ASSERT_TRUE(reportOpen());
    // Open but not visible: the user must not see the report appear, which the next line checks on
    // the window as well.
    EXPECT_FALSE(vb::CBool(com::getProperty(openObject(u"Reports"_s, u"rptSales"_s).get(), u"Visible"_s)));
    EXPECT_FALSE(windowShown(u"Report"_s, u"rptSales"_s));
    EXPECT_TRUE(moduleOpen());
    EXPECT_TRUE(report().hookInstalled());
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Caption"_s)), u"Customer"_s);
    EXPECT_EQ(textOf(w, u"Summary"_s), kTextOfSummary);
    EXPECT_GT(vb::CLng(com::getProperty(obj(com::getProperty(w.get(), u"Sections"_s)).get(), u"Count"_s)), 0);
    EXPECT_EQ(vb::CLng(com::getProperty(obj(com::getProperty(w.get(), u"GroupLevels"_s)).get(), u"Count"_s)), 0);
    // Read then Idle: nothing is saved.
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(reportOpen());
    EXPECT_FALSE(moduleOpen());
    EXPECT_FALSE(report().hookInstalled());
    EXPECT_EQ(savedCaption(w), u"Customer"_s);

    // Update then Idle saves the report and its module.
    object()->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    com::putProperty(procedure(w, u"Summary"_s).get(), u"Text"_s,
                     u"Sub Summary()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(savedCaption(w), u"Client"_s);
    // Opened once more because the procedure's text can be read only from the open module. This
    // proves that the module was saved and not just the caption.
    object()->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(textOf(w, u"Summary"_s), u"Sub Summary()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    object()->SetMode(kxdrv::kxModeIdle);

    QString description;
    // A value outside the known modes is refused with an error of its own and is not taken as
    // Idle.
    EXPECT_EQ(numberOf([&] { object()->SetMode(kxdrv::ModeConstants(7)); }, &description), -32753);
    EXPECT_EQ(description, u"Invalid case selector (7)."_s);

    // Without a module: no procedures, no module opened.
    const auto plain = wrapper(u"Report"_s, u"rptPlain"_s);
    // A report without code must not be given a module merely because it is being read; Access
    // would create one if it were asked for.
    driverObject(plain.get())->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(vb::CLng(com::getProperty(obj(com::getProperty(plain.get(), u"Procedures"_s)).get(), u"Count"_s)), 0);
    EXPECT_FALSE(moduleOpen(u"rptPlain"_s));
    driverObject(plain.get())->SetMode(kxdrv::kxModeIdle);
}

// Access 97 opens no report in design without a default printer: refused
// before anything is opened or any status is touched.
TEST_F(ReportWrapper97, WithoutADefaultPrinterTheReportIsRefusedAndNothingOpens)
{
    // A status is set beforehand so that a refusal coming too late, after the status had been
    // switched for opening, would show.
    underSourceControl(u"Reports"_s, u"rptSales"_s, 1);
    // Covers the fixture's printer with an empty list until the end of the test.
    ui::Printer::Scoped none{QList<ui::PrinterDevice>{}};
    // Both modes run on the same wrapper, so the second pass also shows that the first refusal
    // left it Idle and ready for another request.
    for (const auto mode : {kxdrv::kxModeRead, kxdrv::kxModeUpdate}) {
        QString description;
        EXPECT_EQ(numberOf([&] { object()->SetMode(mode); }, &description), -32767);
        EXPECT_EQ(description, u"Couldn't open the report in design view. \r\n Access 97 will not permit this report "
                               u"to be inspected unless a default printer is present on your system."_s);
        EXPECT_EQ(report().mode(), kxdrv::kxModeIdle);
        EXPECT_FALSE(report().hookInstalled());
        EXPECT_FALSE(reportOpen());
        EXPECT_FALSE(moduleOpen());
        EXPECT_EQ(sccStatus(u"Reports"_s, u"rptSales"_s), 1);
    }
}

// What the user has open in Access is used as it is for Read and left
// open, and refused for Update.
TEST_F(ReportWrapper97, WhatTheUserHasOpenIsUsedForReadAndRefusedForUpdate)
{
    const QString reportOpenText = u"Couldn't save changes safely because the report was already open."_s;
    struct Case {
        const char* what;
        bool report;
        bool module;
        kxdrv::ModeConstants mode;
        QString refusal;
    } const cases[] = {
        {"report, Read", true, false, kxdrv::kxModeRead, {}},
        {"report, Update", true, false, kxdrv::kxModeUpdate, reportOpenText},
        // Access opens a report's module with its report: the report's
        // refusal comes first.
        {"module, Read", false, true, kxdrv::kxModeRead, {}},
        {"module, Update", false, true, kxdrv::kxModeUpdate, reportOpenText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.report) com::call(doCmd().get(), u"OpenReport"_s, u"rptSales"_s, Variant::i4(1));
        if (c.module) com::call(doCmd().get(), u"OpenModule"_s, u"Report_rptSales"_s);
        // The state is recorded and not taken from the case, because Access may open more than it
        // was asked for: opening the module brings its report along.
        const bool reportBefore = reportOpen(), moduleBefore = moduleOpen();
        const bool shownBefore = windowShown(u"Report"_s, u"rptSales"_s);
        QString description;
        EXPECT_EQ(numberOf([&] { object()->SetMode(c.mode); }, &description), c.refusal.isEmpty() ? 0 : -32767);
        EXPECT_EQ(description, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(report().mode(), c.mode);
            EXPECT_EQ(textOf(w, u"Summary"_s), kTextOfSummary);
            // The user's report is neither reopened nor hidden.
            EXPECT_EQ(windowShown(u"Report"_s, u"rptSales"_s), shownBefore);
        }
        // Goes back to Idle after a refusal too, where the mode is Idle already and nothing may be
        // closed.
        object()->SetMode(kxdrv::kxModeIdle);
        EXPECT_FALSE(report().hookInstalled());
        EXPECT_EQ(reportOpen(), reportBefore);
        EXPECT_EQ(moduleOpen(), moduleBefore);
        // Closes what the case opened as the user, so that the next case starts with neither the
        // module nor the report open.
        com::call(doCmd().get(), u"Close"_s, Variant::i4(5), u"Report_rptSales"_s, Variant::i4(2));
        com::call(doCmd().get(), u"Close"_s, Variant::i4(3), u"rptSales"_s, Variant::i4(2));
    }
}

TEST_F(ReportWrapper97, TheUsersOpenReportSurvivesARequestFailingAtCurrentDb)
{
    // A complete Update cycle first, so that the wrapper remembers a report it opened and closed
    // itself. If that memory were still used in the failing request below, the user's report would
    // be taken for the wrapper's own and closed.
    object()->SetMode(kxdrv::kxModeUpdate);
    object()->SetMode(kxdrv::kxModeIdle);
    ASSERT_FALSE(report().objectWasOpen());
    com::call(doCmd().get(), u"OpenReport"_s, u"rptSales"_s, Variant::i4(1));
    // An unsaved caption serves as a mark: closing and reopening the report would lose it, even if
    // a report of that name were open at the end.
    com::putProperty(openObject(u"Reports"_s, u"rptSales"_s).get(), u"Caption"_s, u"The user's"_s);
    hideDatabase();
    EXPECT_NE(numberOf([&] { object()->SetMode(kxdrv::kxModeUpdate); }), 0);
    // Restored before the checks, which ask the same Access about its open reports.
    restoreDatabase();
    EXPECT_EQ(report().mode(), kxdrv::kxModeIdle);
    EXPECT_FALSE(report().hookInstalled());
    ASSERT_TRUE(reportOpen());
    EXPECT_EQ(vb::CStr(com::getProperty(openObject(u"Reports"_s, u"rptSales"_s).get(), u"Caption"_s)), u"The user's"_s);
}

// Repeats the source-control test for several starting statuses; the parameter is the status, or a
// negative number for none.
class ReportWrapper97Scc : public ReportWrapper97, public ::testing::WithParamInterface<int> {};

// Under source control the report's own document reads 4099 only while
// the report opens; a refused request leaves it as it was.
TEST_P(ReportWrapper97Scc, TheReportOpensForReplacementsAndKeepsItsStatus)
{
    underSourceControl(u"Reports"_s, u"rptSales"_s, GetParam());
    // A second report with a status of its own shows that only the document being opened is
    // touched.
    underSourceControl(u"Reports"_s, u"rptPlain"_s, 1);
    object()->SetMode(kxdrv::kxModeUpdate);
    // Checked while the report is still open for Update: the status is put back as soon as the
    // opening is done and does not wait for Idle.
    EXPECT_EQ(sccStatus(u"Reports"_s, u"rptSales"_s), status(GetParam()));
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(sccStatus(u"Reports"_s, u"rptSales"_s), status(GetParam()));
    EXPECT_EQ(sccStatus(u"Reports"_s, u"rptPlain"_s), 1);
    EXPECT_EQ(savedCaption(w), u"Client"_s);
    // (The user's own opening of a report not checked out shows Access's
    // notice.)
    answerAccess();
    com::call(doCmd().get(), u"OpenReport"_s, u"rptSales"_s, Variant::i4(1));
    // Refused because the user has the report open, and the status must read the same after this
    // path as after a successful one.
    EXPECT_EQ(numberOf([&] { object()->SetMode(kxdrv::kxModeUpdate); }), -32767);
    EXPECT_EQ(sccStatus(u"Reports"_s, u"rptSales"_s), status(GetParam()));
}

// No status, 1, 4099 and 4097 (0x1001). With 4099 the starting value equals the one used during
// opening, so restoring must not remove or change it.
INSTANTIATE_TEST_SUITE_P(Statuses, ReportWrapper97Scc, ::testing::Values(-1, 1, 4099, 0x1001));

TEST_F(ReportWrapper97, ARenameReopensForUpdateUnderTheNewName)
{
    object()->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    // Setting the name on an open wrapper saves and closes the report, renames it and opens it
    // again for Update, along with its module, which takes the new name too.
    com::putProperty(w.get(), u"Name"_s, u"rptClients"_s);
    EXPECT_EQ(object()->Name(), u"rptClients"_s);
    EXPECT_EQ(report().mode(), kxdrv::kxModeUpdate);
    EXPECT_TRUE(reportOpen(u"rptClients"_s));
    EXPECT_TRUE(moduleOpen(u"rptClients"_s));
    EXPECT_FALSE(reportOpen());
    // The rename saved the report first.
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Caption"_s)), u"Client"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(reportOpen(u"rptClients"_s));

    // Shows a Relationships window in the running Access, the condition under which a rename is
    // refused.
    const ui::HWND relationships = actest::showAccessWindow(app.get(), os::runningHostInstances().front(),
                                                            u"OSysRel"_s, u"Relationships"_s);
    QString description;
    EXPECT_EQ(numberOf([&] { com::putProperty(w.get(), u"Name"_s, u"rptSales"_s); }, &description), -32767);
    EXPECT_EQ(description, u"Can't rename this object while the Relationships window is open. To save this "
                           u"replacement, you will need to switch to your Access session and close the "
                           u"Relationships window."_s);
    EXPECT_EQ(object()->Name(), u"rptClients"_s);
    // The wrapper was Idle before this request. After the refusal it keeps the name rptClients but
    // is in Update, so a caller has to set Idle again to close the report.
    EXPECT_EQ(report().mode(), kxdrv::kxModeUpdate);
    ui::DestroyWindow(relationships);
}

TEST_F(ReportWrapper97, TheDescriptionIsTheReportDocumentsAndAnEmptyOneRemovesIt)
{
    // Counts the property itself in the document, from index 0 as DAO collections do. The wrapper
    // reads a missing description and an empty one alike, so only this count shows that the
    // property was removed.
    const auto descriptionProperties = [&] {
        int n = 0;
        const auto props = obj(com::getProperty(document(u"Reports"_s, u"rptSales"_s).get(), u"Properties"_s));
        for (int i = 0; i < vb::CLng(com::getProperty(props.get(), u"Count"_s)); ++i)
            if (vb::CStr(com::getProperty(obj(com::getProperty(props.get(), u"Item"_s, Variant::i4(i))).get(),
                                          u"Name"_s)) == u"Description"_s)
                ++n;
        return n;
    };
    // Read while the wrapper is Idle: the description belongs to the saved document, so the report
    // need not be opened, unlike for Caption.
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Description"_s)), QString());
    com::putProperty(w.get(), u"Description"_s, u"Customer sales"_s);
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Description"_s)), u"Customer sales"_s);
    EXPECT_EQ(descriptionProperties(), 1);
    com::putProperty(w.get(), u"Description"_s, QString());
    EXPECT_EQ(descriptionProperties(), 0);
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Description"_s)), QString());
}

// Uses no fixture, as the property table and the type library can be examined without starting
// Access.
TEST(ReportInterface97, HasTheThirtyFourReportPropertiesAndNoneOfAccess2000s)
{
    ASSERT_EQ(forms::reportRows().size(), 34u);
    EXPECT_EQ(QString::fromUtf16(forms::reportRows().front().name), u"Caption"_s);
    EXPECT_EQ(QString::fromUtf16(forms::reportRows().back().name), u"Width"_s);
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(typeLibrary()->GetTypeInfoOfGuid(forms::_DesignOf<DesignKind::Report>::iid(), info.put()), com::S_OK);
    struct Case {
        QString name;
        bool present;
    } const cases[] = {{u"GroupLevels"_s, true}, {u"OnNoData"_s, true}, {u"PicturePages"_s, true},
                       {u"InputParameters"_s, false}, {u"ServerFilter"_s, false}};
    for (const Case& c : cases) {
        com::MEMBERID id = 0;
        // The lookup succeeds only for a name that the interface has, so comparing its result with
        // `present` checks both the names that must exist and those that must not.
        EXPECT_EQ(info->GetIDsOfNames(&c.name, 1, &id) == com::S_OK, c.present) << qPrintable(c.name);
    }
}

}  // namespace
