// The property-sheet controller with its window: who holds the sheet, what
// it shows, and how a pending edit is committed or vetoes a switch.

#include "ControlsTestSupport.h"

#include <basics/WorkspaceServices.h>
#include <controls/PropertySheet.h>
#include <sheet/SheetProperties.h>
#include <sheet/SheetProperty.h>
#include <controls/PropertyBox.h>
#include <controls/frmDropDown.h>
#include <controls/frmPropertySheet.h>
#include <controls/PropertySheetReport.h>
#include <reports/Report.h>
#include <testsupport/ReportRows.h>
#include <controls/KeyCodes.h>
#include <basics/UserGuide.h>

#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include <map>

using namespace kxlib;

namespace {

// A data source with text rows Row0..Row(n-1) and a Yes/No row "Flag"; it
// refuses values that begin with a digit.
class Source : public com::DispatchObject<Source, IPropertySheet> {
public:
    static const com::InterfaceDescription& dispatchTable() { return PropertySheetContractTable(); }

    // Runs on the first selection of a source and again on a Refresh. Both arguments must arrive
    // empty, so the sheet has to clear its title and rows before each call.
    void Format(QString& Title, com::ComPtr<_SheetProperties>& rows) override
    {
        ++formats;
        EXPECT_TRUE(Title.isEmpty());
        EXPECT_EQ(rows->Count(), 0);
        Title = title;
        for (int i = 0; i < textRows; ++i) {
            auto row = rows->Add(QStringLiteral("Row%1").arg(i));
            row->putCaption(QStringLiteral("Caption %1").arg(i));
            row->putDescription(QStringLiteral("About row %1").arg(i));
            row->putContinuousUpdates(continuous);
            // Seeds a value only when none is stored, so a second Format keeps what an edit or a
            // test put there.
            if (!values.count(row->Name())) values[row->Name()] = com::Variant(QStringLiteral("v%1").arg(i));
        }
        if (withFlag) {
            // Flag gets neither caption nor description. It comes after the text rows, so its
            // index equals textRows: 2 by default, 20 in the scrolled-list test.
            auto flag = rows->Add(QStringLiteral("Flag"));
            flag->ListItems()->Add(QStringLiteral("No"), com::Variant(false));
            flag->ListItems()->Add(QStringLiteral("Yes"), com::Variant(true));
            if (!values.count(QStringLiteral("Flag"))) values[QStringLiteral("Flag")] = com::Variant(false);
        }
    }
    // Records the incoming value before replacing it, so a test can see what the sheet handed
    // over. An unknown name makes at() throw, so each row needs an entry made by Format or by the
    // test.
    void GetValue(const QString& name, com::Variant& value) override
    {
        lastIncoming = value;
        if (!leaveValueUnset) value = values.at(name);
    }
    void InvokeBuilder(const QString&, bool, com::Variant&) override {}
    // Refuses by filling message and leaving the stored value alone. The call counter goes up for
    // refused values too.
    void SetValue(const QString& name, com::Variant value, QString& message) override
    {
        ++setValues;
        // A value that is not text becomes an empty string here and so skips the digit test:
        // Variant(true) for Flag is stored, while "9lives" is refused at its first character.
        const QString text = value.vt() == com::VT_BSTR ? value.bstrVal() : QString();
        if (!text.isEmpty() && text[0].isDigit()) {
            message = QStringLiteral("A value must not begin with a digit.");
            return;
        }
        values[name] = value;
    }

    QString title = QStringLiteral("Thing: one");
    int textRows = 2;
    bool withFlag = true;
    bool continuous = false;
    bool leaveValueUnset = false;
    // Tests read this count to prove that a source was ignored (0) or not formatted a second time
    // (still 1).
    int formats = 0;
    int setValues = 0;
    com::Variant lastIncoming;
    // The source's own store. Tests also change it directly to see whether the sheet reads the
    // value afresh.
    std::map<QString, com::Variant> values;
};

class PropertySheetTest : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        workspaceWindow = std::make_unique<QWidget>();
        Utility::SetMainForm(workspaceWindow.get());
        // Help pages can be opened (a browser is at hand); the pages asked
        // for are noted.
        services->set<kxlib::Utility::UrlOpenerSlot>([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    // The controller goes first, while the main form and the services are still in place. The main
    // form is then cleared because workspaceWindow is a fixture member and is destroyed only after
    // this method.
    void TearDown() override
    {
        sheet = nullptr;
        Utility::SetMainForm(nullptr);
        ControlTest::TearDown();
    }
    // Stands for the shown workspace window (GlobalObject.IsVisible).
    std::unique_ptr<QWidget> workspaceWindow;
    static int32_t handle(QWidget* w) { return int32_t(ui::handleOf(w)); }
    // The caller owns the widget. Destroying it while it holds the sheet counts as a release, so
    // keep it alive for as long as the sheet should stay captured.
    std::unique_ptr<QWidget> clientWindow()
    {
        auto w = std::make_unique<QWidget>();
        w->show();
        return w;
    }
    com::ComPtr<Source> source() { return com::make<Source>(); }
    // Gives the interface view of the same object, so a test can pass it to the sheet and still
    // read the counters through its own pointer.
    static com::ComPtr<IPropertySheet> as(const com::ComPtr<Source>& s) { return com::ComPtr<IPropertySheet>(s.get()); }
    // Reads the owner from the window system rather than from the controller. Going through
    // uint32_t keeps a handle with its top bit set from being sign-extended.
    ui::HWND owner() { return ui::GetWindowOwner(ui::HWND(uint32_t(sheet->hWnd()))); }
    frmPropertySheet* window() { return sheet->Window(); }
    // Types into row `index` as the user would, leaving an edit pending.
    void type(int index, const QString& text)
    {
        QPlainTextEdit* e = window()->valueEditor(index);
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    // Help requests here end in the missing-file message: the library's
    // help set is not installed beside it.
    QStringList opened;
    // The alerts shown so far, for a failure's message.
    std::string shown() const { return alerts.join(QLatin1Char('\n')).toStdString(); }

    // Made when the fixture is constructed, which is before SetUp runs.
    com::ComPtr<PropertySheet> sheet = make<PropertySheet>();
};

TEST_F(PropertySheetTest, CaptureOwnsTheSheetAndFormatsTheSource)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    EXPECT_EQ(owner(), ui::handleOf(a.get()));
    EXPECT_EQ(sheet->hWndClient(), handle(a.get()));
    EXPECT_EQ(sheet->Title(), QStringLiteral("Thing: one"));
    // Two text rows plus Flag.
    EXPECT_EQ(sheet->Properties()->Count(), 3);
    EXPECT_EQ(s->formats, 1);

    // The owner capturing again, with another source, changes nothing.
    auto other = source();
    sheet->Capture(handle(a.get()), as(other));
    EXPECT_EQ(other->formats, 0);
    EXPECT_EQ(sheet->Title(), QStringLiteral("Thing: one"));
}

// A null source is valid for Capture and leaves title, rows and description empty, whereas Refresh
// raises an error for one.
TEST_F(PropertySheetTest, CaptureWithNoSourceShowsAnEmptySheet)
{
    auto a = clientWindow();
    sheet->Capture(handle(a.get()), nullptr);
    sheet->Show(false);
    EXPECT_EQ(owner(), ui::handleOf(a.get()));
    EXPECT_TRUE(sheet->Title().isEmpty());
    EXPECT_EQ(sheet->Properties()->Count(), 0);
    EXPECT_TRUE(window()->windowTitle().isEmpty());
    EXPECT_EQ(window()->rowCount(), 0);
    EXPECT_TRUE(window()->descriptionText().isEmpty());
}

// Three cases in turn: b does not hold the sheet, so its request is ignored; a selects the source
// already shown, so formats stays at 1; a selects t, which is formatted and supplies the title.
TEST_F(PropertySheetTest, SelectObjectOnlyForTheClientAndOnlyForANewSource)
{
    auto a = clientWindow(), b = clientWindow();
    auto s = source(), t = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->SelectObject(handle(b.get()), as(t));
    EXPECT_EQ(t->formats, 0);
    sheet->SelectObject(handle(a.get()), as(s));
    EXPECT_EQ(s->formats, 1);
    t->title = QStringLiteral("Other: two");
    sheet->SelectObject(handle(a.get()), as(t));
    EXPECT_EQ(sheet->Title(), QStringLiteral("Other: two"));
}

// The owner goes from first to a to b, then back to first. The sheet must remember the owner it
// had before the first capture, not the one before the latest.
TEST_F(PropertySheetTest, ReleaseRules)
{
    auto first = clientWindow(), a = clientWindow(), b = clientWindow();
    ui::SetWindowOwner(ui::HWND(uint32_t(sheet->hWnd())), ui::handleOf(first.get()));
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    // A second client may take the sheet without a release by the first; from here on b is the
    // only client that can release it by handle.
    sheet->Capture(handle(b.get()), as(s));
    sheet->Release(handle(a.get()));  // not the owner: nothing
    EXPECT_EQ(owner(), ui::handleOf(b.get()));
    Utility::SetMainForm(nullptr);
    // Zero releases the sheet whoever holds it, but only while a main form is set. The same call
    // takes effect once the form is back.
    sheet->Release(0);  // workspace window not shown: nothing
    EXPECT_EQ(owner(), ui::handleOf(b.get()));
    Utility::SetMainForm(workspaceWindow.get());
    sheet->Release(0);
    EXPECT_EQ(owner(), ui::handleOf(first.get()));  // the owner before the first capture
    EXPECT_EQ(sheet->hWndClient(), 0);
    EXPECT_TRUE(sheet->Title().isEmpty());
    EXPECT_EQ(sheet->Properties()->Count(), 0);
}

// With no capture there is no remembered owner to restore, so Release(0) clears even an owner that
// was set by hand.
TEST_F(PropertySheetTest, ReleaseBeforeAnyCaptureLeavesNoOwner)
{
    auto a = clientWindow();
    ui::SetWindowOwner(ui::HWND(uint32_t(sheet->hWnd())), ui::handleOf(a.get()));
    sheet->Release(0);
    EXPECT_EQ(owner(), 0u);
}

// "No owner" has to be remembered as a real answer. If zero were taken to mean "not recorded yet",
// the second capture would store a, and the release would hand the sheet back to it.
TEST_F(PropertySheetTest, TheFirstOwnerIsKeptEvenWhenItWasNone)
{
    auto a = clientWindow(), b = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Capture(handle(b.get()), as(s));
    sheet->Release(0);
    EXPECT_EQ(owner(), 0u);  // not a, the owner at the second capture
}

TEST_F(PropertySheetTest, AClientDestroyedWithoutReleaseReleasesTheSheet)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(false);
    // Destroys the owning window while the sheet window is showing and still owned by it. The
    // controller must drop the client, title and rows by itself, as no Release call comes.
    a.reset();
    EXPECT_EQ(sheet->hWndClient(), 0);
    EXPECT_TRUE(sheet->Title().isEmpty());
    ASSERT_TRUE(sheet->ExistingWindow());  // the sheet window survives its owner
    EXPECT_EQ(owner(), 0u);
    EXPECT_EQ(window()->rowCount(), 0);
}

// A source other than the current one is ignored, the current one is formatted again, and a null
// one raises an error that names the method.
TEST_F(PropertySheetTest, RefreshRules)
{
    auto a = clientWindow();
    auto s = source(), t = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Refresh(as(t));
    EXPECT_EQ(t->formats, 0);
    s->title = QStringLiteral("Thing: renamed");
    sheet->Refresh(as(s));
    EXPECT_EQ(sheet->Title(), QStringLiteral("Thing: renamed"));
    try {
        sheet->Refresh(nullptr);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::HRESULT(-32751));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Invalid argument (DataSource = Nothing).")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("kxlib.PropertySheet.Refresh")));
    }
}

// Nothing has been captured, so s is not the sheet's source and there is no edit to refuse: the
// answer is true. ExistingWindow is asked because the point is that no window has been made.
TEST_F(PropertySheetTest, CommitChangesForAnotherSourceDoesNotMakeTheWindow)
{
    auto s = source();
    EXPECT_TRUE(sheet->CommitChanges(as(s)));
    EXPECT_FALSE(sheet->ExistingWindow());
}

TEST_F(PropertySheetTest, GetValueHandsTheSourceNull)
{
    auto a = clientWindow();
    auto s = source();
    s->leaveValueUnset = true;
    sheet->Capture(handle(a.get()), as(s));
    // The 5 is there to be lost. If the sheet passed the caller's value through, the source would
    // receive 5, and v would still hold 5 because this source leaves the value unset.
    com::Variant v(5);
    sheet->GetValue(QStringLiteral("Row0"), v);
    EXPECT_TRUE(s->lastIncoming.isNull());
    EXPECT_TRUE(v.isNull());
}

TEST_F(PropertySheetTest, AnAcceptedEditIsWrittenAndRowsReRead)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    // Row 2 is Flag: its stored false is shown through the list item with that value, "No".
    EXPECT_EQ(window()->row(2)->Text(), QStringLiteral("No"));
    type(0, QStringLiteral("edited"));
    EXPECT_TRUE(sheet->CommitChanges(as(s)));
    EXPECT_EQ(s->values[QStringLiteral("Row0")], com::Variant(QStringLiteral("edited")));
    EXPECT_TRUE(alerts.isEmpty());
}

// The refused text stays pending after each attempt, so the next one offers it again and adds
// another alert. The counts 1, 2 and 3 therefore depend on the order of Capture, SelectObject and
// Hide.
TEST_F(PropertySheetTest, ARefusedEditVetoesEverySwitchWithOneMessageEach)
{
    auto a = clientWindow(), b = clientWindow();
    auto s = source(), t = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    type(0, QStringLiteral("9lives"));

    sheet->Capture(handle(b.get()), as(t));
    EXPECT_EQ(owner(), ui::handleOf(a.get()));
    ASSERT_EQ(alerts.size(), 1);
    sheet->SelectObject(handle(a.get()), as(t));
    EXPECT_EQ(sheet->Title(), QStringLiteral("Thing: one"));
    EXPECT_EQ(alerts.size(), 2);
    sheet->Hide();
    EXPECT_TRUE(sheet->Visible());
    EXPECT_EQ(alerts.size(), 3);
    EXPECT_FALSE(sheet->CommitChanges(as(s)));
    EXPECT_EQ(window()->row(0)->Text(), QStringLiteral("9lives"));  // the typed text stays
    EXPECT_EQ(s->values[QStringLiteral("Row0")], com::Variant(QStringLiteral("v0")));
    // Both sources carry the same title, so this count is what shows that t was never taken up.
    EXPECT_EQ(t->formats, 0);
}

// The edit must be written before the source is let go. In the other order "kept" would have
// nowhere to go.
TEST_F(PropertySheetTest, ReleaseOffersThePendingEditFirst)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    type(0, QStringLiteral("kept"));
    sheet->Release(handle(a.get()));
    EXPECT_EQ(s->values[QStringLiteral("Row0")], com::Variant(QStringLiteral("kept")));
    EXPECT_EQ(sheet->hWndClient(), 0);
}

TEST_F(PropertySheetTest, ContinuousRowsWriteEveryChange)
{
    auto a = clientWindow();
    auto s = source();
    s->continuous = true;
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    type(0, QStringLiteral("ab"));
    EXPECT_EQ(s->values[QStringLiteral("Row0")], com::Variant(QStringLiteral("ab")));
    // One write for each key: "a", then "ab". Replacing the selected "v0" must not count as a
    // write of its own.
    EXPECT_EQ(s->setValues, 2);
    EXPECT_EQ(window()->row(0)->Text(), QStringLiteral("ab"));
}

TEST_F(PropertySheetTest, FewerRowsHideTheSurplusAndResetTheCurrentRow)
{
    auto a = clientWindow();
    auto big = source(), small = source();
    big->textRows = 5;
    small->textRows = 1;
    small->withFlag = false;
    sheet->Capture(handle(a.get()), as(big));
    sheet->Show(true);
    // Sent straight to the editor, so row 4 becomes current without the window having to be
    // active.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(window()->valueEditor(4), &in);
    EXPECT_EQ(window()->currentRow(), 4);
    EXPECT_EQ(window()->descriptionText(), QStringLiteral("Caption 4:  About row 4"));
    PropertyBox* kept = window()->row(4);
    // Goes from six rows to one while row 4 is current. The current row must fall back to 0, or it
    // would point past the last row.
    sheet->SelectObject(handle(a.get()), as(small));
    EXPECT_EQ(window()->rowCount(), 1);
    EXPECT_EQ(window()->row(4), kept);  // hidden, not destroyed
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(window()->currentRow(), 0);
    EXPECT_EQ(window()->descriptionText(), QStringLiteral("Caption 0:  About row 0"));
}

TEST_F(PropertySheetTest, RowsStayInStepWithTheScrollBarAfterAnEdit)
{
    auto a = clientWindow();
    auto s = source();
    s->textRows = 30;
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    window()->resize(350, 300);
    QScrollBar* bar = window()->scrollBar();
    // Asks whether the bar would show if the window did, so the answer does not depend on the
    // window's state on screen.
    ASSERT_TRUE(bar->isVisibleTo(window()));
    const int R = window()->rowHeight();
    bar->setValue(5);
    // The panel moves by whole rows: at bar value 5 its top is five row heights above the view.
    // Each layout must keep this relation, including the one after a commit.
    EXPECT_EQ(window()->rowPanel()->y(), -5 * R);
    type(0, QStringLiteral("new"));
    ASSERT_TRUE(sheet->CommitChanges(as(s)));  // accepted: rows re-read, layout runs
    EXPECT_EQ(window()->rowPanel()->y(), -R * bar->value());
    // A taller window lowers the maximum; the panel follows the clamped value.
    window()->resize(350, 2000);
    EXPECT_EQ(window()->rowPanel()->y(), -R * bar->value());
}

// With a single row, the plain arrow, Tab and Return keys have no row to go to and would move
// focus out, so they are consumed. Alt+Down, Ctrl+Tab and ordinary characters pass through.
TEST_F(PropertySheetTest, KeysThatWouldLeaveTheSheetAreConsumed)
{
    auto a = clientWindow();
    auto s = source();
    s->textRows = 1;
    s->withFlag = false;
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    using namespace keys;
    struct Case {
        int key;
        int shift;
        bool consumed;
    } cases[] = {
        {vbKeyUp, 0, true},          {vbKeyTab, vbShiftMask, true},    {vbKeyDown, 0, true},
        {vbKeyTab, 0, true},         {vbKeyReturn, 0, true},           {vbKeyReturn, vbShiftMask, true},
        {vbKeyDown, vbAltMask, false}, {vbKeyTab, vbCtrlMask, false}, {'A', 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(window()->ConsumesKey(0, c.key, c.shift), c.consumed) << c.key;
    // With three rows only the ends consume: Down on row 0 can move to row 1 and Down on row 2
    // cannot, while Up on row 2 has a row to go to.
    s->textRows = 3;
    sheet->Refresh(as(s));
    EXPECT_FALSE(window()->ConsumesKey(0, vbKeyDown, 0));
    EXPECT_TRUE(window()->ConsumesKey(2, vbKeyDown, 0));
    EXPECT_FALSE(window()->ConsumesKey(2, vbKeyUp, 0));
}

TEST_F(PropertySheetTest, APrintedRowReadsTheValueNow)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    // Changes the store without a Refresh, so "Yes" can appear only if PrintedRow asks the source
    // again. Flag has no caption, so its name is printed instead.
    s->values[QStringLiteral("Flag")] = com::Variant(true);
    EXPECT_EQ(frmPropertySheet::PrintedRow(sheet.get(), 2),
              (QStringList{QStringLiteral("Flag"), QStringLiteral("Yes"), QString()}));
    EXPECT_EQ(frmPropertySheet::PrintedRow(sheet.get(), 0),
              (QStringList{QStringLiteral("Caption 0"), QStringLiteral("v0"), QStringLiteral("About row 0")}));
}

TEST_F(PropertySheetTest, TheSheetsReportPrintsTheValuesOfPrintTime)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    auto r = PropertySheetReport::Create(sheet.get());
    EXPECT_EQ(r->Name(), QStringLiteral("Property Sheet"));
    EXPECT_EQ(r->Heading(), sheet->Title());
    EXPECT_EQ(kxtest::reportLayout(*r), QStringList{QStringLiteral("frmPropertySheet|") + sheet->Title() +
                                                    QStringLiteral("|Property(Property)|Value(Value)|"
                                                                   "Description(Description)")});
    // This one data object is read twice below, so the later rows show that nothing was kept from
    // the first reading.
    auto data = kxtest::dataOf(*r);
    s->values[QStringLiteral("Flag")] = com::Variant(false);
    const auto before = kxtest::sectionRows(*data, 0, 3);
    // Stops the test on a wrong count, since the next line indexes the third row.
    ASSERT_EQ(int32_t(before.size()), sheet->Properties()->Count());
    EXPECT_EQ(before[2], (QStringList{QStringLiteral("Flag"), QStringLiteral("No"), QString()}));
    // The data source changes after the report was made: the rows follow.
    s->values[QStringLiteral("Flag")] = com::Variant(true);
    const auto after = kxtest::sectionRows(*data, 0, 3);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], frmPropertySheet::PrintedRow(sheet.get(), int(i))) << "row order, three columns";
    EXPECT_EQ(after[2][1], QStringLiteral("Yes"));
    r->TearDown();
}

TEST_F(PropertySheetTest, F1OpensTheRowsHelpOrTheLibrarysOwn)
{
    auto a = clientWindow();
    auto s = source();
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    // A widget gets keyboard focus only in an active window, so the wait has to come before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    window()->valueEditor(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window()->valueEditor(0), Qt::Key_F1);
    // The row names no help file: the library's own help set beside it, at
    // the row's topic.
    EXPECT_TRUE(alerts.isEmpty()) << shown();
    ASSERT_EQ(opened.size(), 1);
    // The added slash ties the page to that folder; without it a neighbouring folder whose name
    // merely begins the same way would match.
    EXPECT_TRUE(opened[0].startsWith(make<UserGuide>()->Path() + QLatin1Char('/'))) << opened[0].toStdString();
    // F1 elsewhere in the window opens the user's guide, the same help set.
    QTest::keyClick(window(), Qt::Key_F1);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(alerts.isEmpty()) << shown();
}

TEST_F(PropertySheetTest, TheMenuCommands)
{
    auto a = clientWindow();
    auto s = source();
    // Must be cleared before Show makes the window, so that the Print command starts out disabled.
    services->set<kxlib::frmPropertySheet::PrintSlot>(nullptr);  // a root without the product's printing
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    ASSERT_NE(window()->tool(QStringLiteral("Print")), nullptr);
    EXPECT_FALSE(window()->tool(QStringLiteral("Print"))->isEnabled());  // no print hook
    EXPECT_EQ(window()->tool(QStringLiteral("Print"))->text(), QStringLiteral("&Print..."));
    frmPropertySheet* printed = nullptr;
    services->set<kxlib::frmPropertySheet::PrintSlot>([&](frmPropertySheet* w) { printed = w; });
    // Calls the handler directly, because trigger() on a disabled action does nothing. The hook
    // must receive this very window.
    window()->ToolClick(QStringLiteral("Print"));
    EXPECT_EQ(printed, window());
    // The hook refers to the local variable printed, so it must not outlive this test.
    services->set<kxlib::frmPropertySheet::PrintSlot>(nullptr);
    window()->tool(QStringLiteral("UsersGuide"))->trigger();
    EXPECT_EQ(opened.size(), 1) << "the guide beside the library";
    EXPECT_TRUE(alerts.isEmpty()) << shown();
    window()->tool(QStringLiteral("Close"))->trigger();
    // Closing only schedules the window's deletion. No event loop is running here, so the deferred
    // delete has to be delivered by hand before the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->ExistingWindow(), nullptr);
    // The controller keeps its data source and makes the window again.
    sheet->Show(true);
    EXPECT_EQ(window()->row(0)->Text(), QStringLiteral("v0"));
}

TEST_F(PropertySheetTest, ARowOpensItsListBelowItselfInAScrolledSheet)
{
    auto a = clientWindow();
    auto s = source();
    s->textRows = 20;
    sheet->Capture(handle(a.get()), as(s));
    sheet->Show(true);
    window()->resize(320, 300);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // The Flag row (the last) is locked; reaching it scrolls the sheet.
    s->values[QStringLiteral("Row3")] = com::Variant(QStringLiteral("a rather long value that runs on"));
    sheet->Refresh(as(s));
    PropertyBox* flag = window()->row(20);
    // Locked only after the Refresh, because Format fills an empty collection with new properties
    // and a lock set earlier would be lost.
    flag->Property()->putLocked(true);
    // Focus arriving at the last row must scroll it into view, which takes the bar to its maximum,
    // and must make it the current row.
    flag->textBox()->setFocus(Qt::TabFocusReason);
    QScrollBar* bar = window()->scrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(window()->rowPanel()->y(), -window()->rowHeight() * bar->value());
    EXPECT_EQ(window()->descriptionText(), QStringLiteral("Flag:  "));
    kxtest::shot(window()->grab().toImage(), QStringLiteral("propsheet-sheet-scrolled-locked"));
    // The lock stops writing, not looking: Alt+Down still opens the list.
    QTest::keyClick(flag->textBox(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(flag->droppedDown());
    QWidget* list = flag->hWndComboList();
    // The list hangs from the row's value part: to the right of the caption and overlapping the
    // row's bottom edge by one pixel, in screen coordinates.
    EXPECT_EQ(list->pos(), flag->mapToGlobal(QPoint(flag->CaptionWidth() + 3, flag->RowHeight() - 1)));
    // A composite picture of the sheet with its list open.
    QImage picture = window()->grab().toImage();
    {
        // The painter lives in its own block so that it has finished with the picture before the
        // picture is handed on.
        QPainter p(&picture);
        p.drawImage(list->mapToGlobal(QPoint()) - window()->mapToGlobal(QPoint()), list->grab().toImage());
    }
    kxtest::shot(picture, QStringLiteral("propsheet-sheet-list-open"));
    QTest::keyClick(flag->hWndComboList()->list(), Qt::Key_Down);
    QTest::keyClick(flag->hWndComboList()->list(), Qt::Key_Escape);
    EXPECT_EQ(s->setValues, 0);  // a locked row never writes
    // Back in the first row, an edited value.
    window()->valueEditor(3)->setFocus(Qt::TabFocusReason);
    // Scrolling back up stops as soon as row 3 is in view, which makes it the top row and the bar
    // value 3.
    EXPECT_EQ(bar->value(), 3);
    kxtest::shot(window()->grab().toImage(), QStringLiteral("propsheet-sheet-focused"));
}

}  // namespace
