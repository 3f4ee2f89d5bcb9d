// Running a search from its window: the figures follow every object while
// the message loop runs at most every 250 ms on the wrapping tick counter;
// Stop and Pause take effect at a yield; the views and the status line.
#include "SearchWindowFixture.h"

#include <search/ObjectSearch.h>
#include <controls/CommandButton.h>
#include <controls/StatusBar.h>
#include <controls/TextHighlighter.h>
#include <ui/RichTextBox.h>
#include <projects/Object.h>

#include <ui/Metrics.h>

#include <ui/Toolkit.h>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

namespace {

using namespace kxtest::searchwin;
using namespace kxlib;

// Runs searches through the real window and checks what it shows during and after the run. The
// Start click is synchronous: it returns when the run has ended, so whatever must happen in
// between is queued beforehand as a zero timer and fires when the run yields to the message loop.
// The first fixture replaces the tick counter with a clock that the object step moves, which makes
// the yields countable. The second, SearchWindowViewTest, has three matching objects and tests the
// views, the cell editor, the status line and the save prompt on the results.
class SearchWindowProgressTest : public SearchWindowTest {
protected:
    // Forty objects, frm00 to frm39, hold "plum" while the search looks for "apple". Nothing
    // matches, so the runs here end without references, and the object count is the figure to
    // watch.
    void SetUp() override
    {
        SearchWindowTest::SetUp();
        QJsonArray objects;
        for (int i = 0; i < 40; ++i) objects.append(text(u"frm%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"plum"_s));
        start({fx::collection(u"Forms"_s, objects)});
        search->GetCriteria()->putFindWhat(u"apple"_s);
    }
    // Each object takes 100 ms of the run's clock; the step notes what the
    // window showed of the objects inspected before the object.
    void timeObjects(frmSearch* window)
    {
        // Takes the place of the step that inspects one object and calls the real SearchObject
        // within it. The clock moves after the inspection, so the time is seen at the check before
        // the next object. It needs the open window and must be set before Start; without it the
        // clock stands still.
        root().set<Search::ObjectStepSlot>([this, window](Object* object, ISearchRun* run, PropertyFilter* filter, StringMatcher* s,
                                             NumericMatcher* n, BooleanMatcher* b, bool readOnly, int32_t& properties,
                                             int32_t& cached) {
            shownObjects << window->statisticText(1).section(u' ', -1);
            SearchObject(object, run, filter, s, n, b, readOnly, properties, cached);
            clock += 100;
        });
    }
    // Gives each message box as its title and the first line of its text, in the order shown.
    // Windows that went through the broker are left out.
    QStringList messageTexts()
    {
        QStringList out;
        for (const auto& q : asked)
            if (q.kind == ui::ModalKind::MessageBox) out << q.title + u": "_s + q.text.section(u"\r\n"_s, 0, 0);
        return out;
    }
    // Starts 200 ms before 2^32, so the low 32 bits reach zero after two objects of 100 ms. At
    // call 3 they read 100, and 100 minus the starting value, taken modulo 2^32, is still 300,
    // which is past the 250 ms limit. A signed or wider difference would go wrong here.
    int64_t clock = int64_t(0x100000000LL) - 200;
    // Declared after clock, which its lambda reads: members are destroyed in reverse order, so the
    // source goes first.
    ui::ScopedTickSource ticks{[this] { return clock; }};
    QStringList shownObjects;
};

TEST_F(SearchWindowProgressTest, TheLoopRunsEveryQuarterSecondWhileTheFiguresFollowEveryObject)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    timeObjects(window);
    emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
    // Calls 0, 3, 6, ... 39: 14 yields across the counter's wrap.
    EXPECT_EQ(window->yieldCount(), 14);
    QStringList expected;
    for (int k = 0; k < 40; ++k) expected << QString::number(k);
    // Step k sees k objects already counted, also at the calls that do not yield, so the figures
    // do not wait for the message loop. The fortieth is counted after the last step and shows in
    // the next check.
    EXPECT_EQ(shownObjects, expected);
    EXPECT_EQ(window->statisticText(1).section(u' ', -1), u"40"_s);
    EXPECT_TRUE(search->WasCompleted());
    // No reference: the message with its Help button at topic 55.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().title, u"No References Found"_s);
    EXPECT_EQ(asked.back().helpContext, 55);
    EXPECT_TRUE(asked.back().buttons.contains(u"Help"_s));
}

// Every object failed: the problems are told first (they are why nothing
// was found), then that no reference was found.
TEST_F(SearchWindowProgressTest, WhenObjectsFailedTheProblemsComeBeforeNoReferencesFound)
{
    QJsonObject content = fx::read(fixturePath);
    QJsonArray failures;
    // Makes each reading of StringValue fail, so no value is ever compared. The cast is needed
    // because 0x80040077 does not fit a positive int32_t.
    QJsonObject fail = fx::failure(u"PropertyGet"_s, static_cast<int32_t>(0x80040077), u"MSCOMCTL.OCX missing."_s);
    fail[u"property"_s] = u"StringValue"_s;
    failures.append(fail);
    content[u"failures"_s] = failures;
    fx::write(fixturePath, content);
    frmSearch* window = open();
    ASSERT_TRUE(window);
    emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
    const QStringList shown = messageTexts();
    ASSERT_EQ(shown.size(), 2) << shown.join(u"\n"_s).toStdString();
    EXPECT_TRUE(shown[0].contains(u"One or more problems were encountered while conducting the search."_s));
    EXPECT_EQ(shown[1], u"No References Found: The search was completed, but no references were found."_s);
}

TEST_F(SearchWindowProgressTest, AStopQueuedBeforeStartCancelsAtTheFirstYield)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    timeObjects(window);
    // Queued before Start, the timer cannot fire until the run first yields. That is at call 0,
    // ahead of the first object, hence the object count of 0 below.
    QTimer::singleShot(0, window, [window] { emit window->findChild<CommandButton*>(u"cmdStop"_s)->Click(); });
    emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
    EXPECT_EQ(search->ObjectCount(), 0);
    EXPECT_FALSE(search->WasCompleted());
    EXPECT_TRUE(window->criteriaBar()->Text().startsWith(u"Search aborted "_s)) << window->criteriaBar()->Text().toStdString();
    EXPECT_EQ(window->SelectedTab(), 1);
    EXPECT_EQ(messageTexts(), QStringList{u"No References Found: The search was completed, but no references were found."_s});
}

TEST_F(SearchWindowProgressTest, PauseThenStopCancelsAndReleasesPause)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    timeObjects(window);
    bool sawPaused = false;
    QTimer::singleShot(0, window, [&] {
        emit window->findChild<CommandButton*>(u"cmdPause"_s)->Click();
        // Queued from within the pause, so it fires only if the message loop goes on running while
        // the search is suspended. Stop must also lift the pause, or the Start click below would
        // not return.
        QTimer::singleShot(0, window, [&] {
            sawPaused = window->isPaused() && window->criteriaBar()->Text() == u"Search suspended..."_s &&
                        window->tool(u"Pause"_s)->checked();
            shot(window, u"search-running-paused"_s);
            emit window->findChild<CommandButton*>(u"cmdStop"_s)->Click();
        });
    });
    emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
    EXPECT_TRUE(sawPaused);
    EXPECT_FALSE(window->isPaused());
    EXPECT_FALSE(window->isSearching());
    EXPECT_FALSE(window->tool(u"Pause"_s)->checked());
    EXPECT_FALSE(search->WasCompleted());
    EXPECT_LT(search->ObjectCount(), 40);
}

TEST_F(SearchWindowProgressTest, ClosingWhileARunYieldsIsRefused)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    timeObjects(window);
    bool stillOpen = false;
    // The references captured here stay valid because Start does not return before the run has
    // ended. Visibility is read straight after close, while the run is still under way.
    QTimer::singleShot(0, window, [&] {
        window->close();
        stillOpen = window->isVisible();
    });
    emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
    EXPECT_TRUE(stillOpen);
    bool refused = false;
    // The run goes on after the refusal and adds its own closing message, so the whole record is
    // searched and not just the last question.
    for (const auto& q : asked) refused |= q.text == u"Can't close search window while search is paused or executing."_s;
    EXPECT_TRUE(refused);
}

// Three objects contain "apple", once each, and the operation is Replace, so a run leaves three
// references, all Pending until something is done with them.
class SearchWindowViewTest : public SearchWindowTest {
protected:
    void SetUp() override
    {
        SearchWindowTest::SetUp();
        start({fx::collection(u"Forms"_s, {text(u"frmA"_s, u"apple"_s), text(u"frmB"_s, u"apple tree"_s),
                                           text(u"frmC"_s, u"green apple"_s)})});
        auto criteria = search->GetCriteria();
        criteria->putOperation(kxOperationReplace);
        criteria->putFindWhat(u"apple"_s);
        criteria->putReplaceWith(u"pear"_s);
    }
    // The window open with its search run and its results tab showing; null
    // (the failure said) when it does not open or the results do not show.
    frmSearch* searched()
    {
        frmSearch* window = open();
        if (!window) return nullptr;
        emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
        EXPECT_EQ(window->SelectedTab(), 2);
        return window->SelectedTab() == 2 ? window : nullptr;
    }
};

TEST_F(SearchWindowViewTest, AViewOutsideTheListFailsAndTheDropDownSkipsEmptyViews)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    // With no references the drop-down always lands on All.
    for (int from : {0, 2, 4}) {
        window->putView(from);
        window->AdvanceView();
        EXPECT_EQ(window->View(), kxReferenceViewAll) << from;
    }
    emit window->findChild<CommandButton*>(u"cmdStart"_s)->Click();
    ASSERT_EQ(search->GetReferences()->Count(), 3);
    // Only Pending references: Pending -> All -> Pending.
    window->putView(kxReferenceViewPending);
    // The views between Pending and the end of the list hold nothing and are passed over, so the
    // step wraps round to All. From All the next view with references is Pending again.
    window->AdvanceView();
    EXPECT_EQ(window->View(), kxReferenceViewAll);
    window->AdvanceView();
    EXPECT_EQ(window->View(), kxReferenceViewPending);
    EXPECT_TRUE(window->tool(u"ViewPending"_s)->checked());
    // 5 is no view: logged by the tool's handler, nothing changes.
    EXPECT_THROW(
        {
            try {
                window->putView(5);
            } catch (const com::Error& e) {
                EXPECT_EQ(zkhandler::StripProgramContext(e.description()), u"Invalid case selector (5)."_s);
                // Thrown on so that EXPECT_THROW sees it; the inner catch is there only to check
                // the text.
                throw;
            }
        },
        com::Error);
    EXPECT_EQ(window->View(), kxReferenceViewPending);
}

TEST_F(SearchWindowViewTest, ATypedNewValueSurvivesTheReloadsThatFollow)
{
    frmSearch* window = searched();
    ASSERT_TRUE(window);
    auto refs = search->GetReferences();
    const struct {
        const char* reload;
        std::function<void()> run;
    } reloads[] = {
        {"view", [&] { window->putView(kxReferenceViewPending); }},
        {"refresh", [&] { window->ToolClick(u"RefreshView"_s); }},
        {"sort", [&] { window->Sort(false); }},
        {"show excluded", [&] { window->putShowExcludedRecords(!window->ShowExcludedRecords()); }},
    };
    int n = 0;
    for (const auto& r : reloads) {
        window->putView(kxReferenceViewAll);
        window->grid()->setBookmark(com::Variant::i4(0));
        window->grid()->setCol(3);
        ASSERT_TRUE(window->isCellEditable()) << r.reload;
        // The number makes the text different in each round, so a value left by an earlier reload
        // cannot satisfy the check.
        const QString typed = u"typed %1"_s.arg(++n);
        window->cellEditor()->box()->setFocus();
        window->cellEditor()->box()->selectAll();
        // Typed but not confirmed: no Enter and no change of cell. The reload itself has to save
        // the edit before it replaces the rows.
        QTest::keyClicks(window->cellEditor()->box(), typed);
        r.run();
        // Whatever row now stands first, the typed value reached its reference.
        bool stored = false;
        for (int i = 0; i < refs->Count(); ++i) {
            com::Variant raw;
            refs->GetNewValueRaw(i, raw);
            // The raw value is the text followed by as many stars as it has characters: "typed 1"
            // has 7, so 7 stars follow. The type is tested first because bstrVal applies to
            // strings only.
            stored |= raw.vt() == com::VT_BSTR && raw.bstrVal() == typed + QString(typed.size(), u'*');
        }
        EXPECT_TRUE(stored) << r.reload;
    }
}

TEST_F(SearchWindowViewTest, TheResultsStatusLineCountsSelectedAndExcludedRecords)
{
    frmSearch* window = searched();
    ASSERT_TRUE(window);
    auto refs = search->GetReferences();
    refs->putShowExcluded(true);
    window->putShowExcludedRecords(true);
    const struct {
        std::vector<int> selected, excluded;
        QString text;
    } cases[] = {
        {{}, {}, u"0 records selected"_s},
        {{0}, {1}, u"1 record selected, 1 record excluded"_s},
        {{0, 1}, {0, 1, 2}, u"2 records selected, 3 records excluded"_s},
    };
    for (const auto& c : cases) {
        // The cases share the same references, so selection and exclusion are both reset first. In
        // the last case records 0 and 1 are selected and excluded at once and count in both
        // figures; the excluded part is left out when it is zero.
        refs->ClearSelection();
        for (int i = 0; i < 3; ++i) refs->putIsExcluded(i, false);
        for (int i : c.excluded) refs->putIsExcluded(i, true);
        for (int i : c.selected) refs->putIsSelected(i, true);
        window->UpdateStatusBar();
        EXPECT_EQ(window->resultsBar()->Text(), c.text);
    }
}

TEST_F(SearchWindowViewTest, OnlySelectedRecordsAreDrawnSelected)
{
    frmSearch* window = searched();
    ASSERT_TRUE(window);
    auto refs = search->GetReferences();
    ASSERT_GE(refs->Count(), 2);
    ui::UnboundGrid* grid = window->grid();
    emit grid->GotFocus();  // the focused grid marks its current row
    const QColor selected = QApplication::palette().color(QPalette::Highlight);
    const auto back = [&](int row) { return grid->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    refs->ClearSelection();
    window->UpdateStatusBar();
    ASSERT_EQ(window->resultsBar()->Text(), u"0 records selected"_s);
    ASSERT_TRUE(grid->currentIndex().isValid());
    // The grid has the focus and a current row, yet no reference is selected. Being current must
    // not give a row the highlight colour, or the picture would contradict the status line.
    EXPECT_NE(back(grid->currentIndex().row()), selected);
    refs->putIsSelected(1, true);
    window->UpdateStatusBar();
    EXPECT_EQ(window->resultsBar()->Text(), u"1 record selected"_s);
    EXPECT_EQ(back(1), selected);
}

TEST_F(SearchWindowViewTest, TheSavePromptNamesTheSearch)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    window->findChild<QComboBox*>(u"cboFindWhat"_s)->setEditText(u"pear"_s);
    // Answers message boxes with 2, which is Cancel, and windows with 0. Unload returns false when
    // the prompt is cancelled.
    answer = [](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.kind == ui::ModalKind::MessageBox ? 2 : 0, {}, 0}; };
    EXPECT_FALSE(search->Unload(kxUnloadSavePrompt));  // Cancel keeps the window
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, u"Do you wish to save the new search 'Fruit'?"_s);
    EXPECT_TRUE(window->isVisible());
    // A later close asks again.
    asked.clear();
    // The cancelled attempt must leave nothing behind that would let the next one pass without
    // asking. The record was emptied first, so a size of 1 means exactly one new prompt.
    EXPECT_FALSE(search->Unload(kxUnloadSavePrompt));
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
