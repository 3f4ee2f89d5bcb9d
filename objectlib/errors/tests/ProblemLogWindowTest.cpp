// The problem log window over a scripted problem log.

#include "FakeProblemLog.h"

#include <basics/WorkspaceServices.h>
#include <controls/Catalog.h>
#include <errors/ProblemLog.h>
#include <windows/problemlog/frmProblemLog.h>
#include <errors/Utility.h>

#include <Object.h>
#include <com/NoDispatch.h>
#include <os/tests/TestSupport.h>
#include <support/RegistryKey.h>
#include <ui/ListView.h>
#include <ui/ModalBroker.h>
#include <ui/RichTextBox.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace kxlib;
using namespace kxtest::problemlog;

namespace {

// Opens the problem log window over a fake log, works its commands, and checks both what the
// window shows and what reaches the log. SetUp installs the fake as the library's log before a
// window is opened, and TearDown withdraws it. Because Interact is modal, open installs a
// responder that runs the test's actions when the window's question arrives and then answers it so
// that Interact can return. The window is a shared instance that remains after it closes, so a
// test that needs a first opening deletes it beforehand.
class LogWindow : public ::testing::Test {
protected:
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(Utility::ErrorModuleBinding());
        log = com::make<FakeLog>();
        Utility::SetProblemLog(com::ComPtr<IProblemLog>(log.get()));
        Utility::SetDiagnosticMode(false);
    }
    void TearDown() override
    {
        // Drops the library's reference to the fake while the fixture's own members, the service
        // root among them, still exist.
        Utility::SetProblemLog(nullptr);
    }
    // Opens the window; `inside` acts on it while it is open.
    void open(const std::function<void(frmProblemLog&)>& inside)
    {
        // Questions raised by the actions inside, such as the file question of Save As, come to
        // this same responder and are answered by their kind.
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window) inside(*frmProblemLog::instance());
            ui::ModalAnswer a;
            // A file question is answered with 1 and the path in saveAnswer; the others get their
            // default result.
            a.result = q.kind == ui::ModalKind::SaveFile ? 1 : q.defaultResult;
            a.text = saveAnswer;
            return a;
        });
        frmProblemLog::instance()->Interact();
    }
    kxtest::RegistryRoot registry;
    com::ComPtr<FakeLog> log;
    QString saveAnswer;
};

TEST_F(LogWindow, TheFirstOpenLeavesHalfTheWindowToTheProblemPane)
{
    delete frmProblemLog::instance();  // a window never opened before
    log->add(u"Task one"_s, u"A problem"_s, 2);
    log->add(u"Task two"_s, u"Another problem"_s);
    struct Layout {
        QRect tasks, tabs;
        int inside = 0;
    };
    // Both rectangles are relative to their parent widget, whose height is taken too, so the three
    // can be compared directly.
    auto measure = [](frmProblemLog& w) {
        return Layout{w.tasks()->geometry(), w.tabs()->geometry(), w.tasks()->parentWidget()->height()};
    };
    Layout first, resized;
    open([&](frmProblemLog& w) {
        w.show();
        first = measure(w);
        // Pictures are saved only when this environment variable names a folder; the checks do not
        // depend on it.
        if (const QString dir = qEnvironmentVariable("KX_SHOTS"); !dir.isEmpty())
            w.grab().save(dir + u"/problem-log.png"_s);
        // Sized away and back: the layout a resize makes.
        w.resize(w.size() + QSize(0, 40));
        w.resize(w.size() - QSize(0, 40));
        resized = measure(w);
        w.hide();
    });
    SCOPED_TRACE(u"inside %1, tasks %2..%3, tabs %4..%5"_s.arg(first.inside)
                     .arg(first.tasks.top())
                     .arg(first.tasks.bottom())
                     .arg(first.tabs.top())
                     .arg(first.tabs.bottom())
                     .toStdString());
    EXPECT_LT(first.tasks.bottom(), first.tabs.top());
    EXPECT_LE(first.tabs.bottom(), first.inside);
    // The task list must stay below half of the height and the tabs above a third: at 600 pixels,
    // under 300 and over 200.
    EXPECT_LT(first.tasks.height(), first.inside / 2);
    EXPECT_GT(first.tabs.height(), first.inside / 3);
    // The opening layout must equal the one after resizing, so the first opening may not show a
    // provisional arrangement.
    EXPECT_EQ(first.tasks, resized.tasks);
    EXPECT_EQ(first.tabs, resized.tabs);
}

TEST_F(LogWindow, TheDescriptionPaneGetsTheExactDocument)
{
    log->add(u"Open c:\\db.mdb"_s, u"Path c:\\db {x}\r\nline 2\r\n\r\nPROGRAM CONTEXT:\r\nkxlib.A.B.1  (4.0.2116)"_s);
    open([&](frmProblemLog& w) {
        // Backslashes and braces are escaped and each line break becomes a par command. The text
        // is cut before the context heading, so the procedure line never reaches the pane.
        EXPECT_EQ(w.descriptionRtf(),
                  u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss MS Sans Serif;}\\f0\\fs16{\\colortbl;\\red0\\green0\\blue0;"
                  u"\\red0\\green0\\blue128;}Path c:\\\\db \\{x\\}\\par line 2\\par\\page}"_s);
        EXPECT_EQ(w.problemText()->Text(), u"Path c:\\db {x}\r\nline 2\r\n"_s);
        EXPECT_TRUE(w.problemText()->Locked());
        EXPECT_EQ(w.windowTitle(), u"Problem Log"_s);
        const QString dir = qEnvironmentVariable("KX_SHOTS");
        if (!dir.isEmpty()) w.grab().save(dir + u"/window-problem-log.png"_s);
    });
}

TEST_F(LogWindow, NewEntriesAreBoldAndClosingMarksThemReviewed)
{
    auto first = log->add(u"A task"_s, u"a"_s);
    auto second = log->add(u"B task"_s, u"b"_s);
    // Marked as reviewed beforehand, so only the first entry may appear in bold.
    second->reviewed = true;
    open([&](frmProblemLog& w) {
        ASSERT_EQ(w.tasks()->ItemCount(), 2);
        EXPECT_TRUE(w.tasks()->topLevelItem(0)->font(0).bold());
        EXPECT_FALSE(w.tasks()->topLevelItem(1)->font(0).bold());
        EXPECT_EQ(w.tasks()->currentItem(), w.tasks()->topLevelItem(0));
    });
    // Checked after open has returned, because the mark is set by closing the window.
    EXPECT_TRUE(first->reviewed);
    // The placement was saved.
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(Utility::ProductInfo()->PerUserSettingsKey() + u"\\Problem Log"_s);
    EXPECT_TRUE(key->Exists());
}

TEST_F(LogWindow, AnEleventhSolutionCanBeCarriedOutFromItsMenuCommand)
{
    auto entry = log->add(u"Many"_s, u"x"_s, 12);
    log->add(u"Next"_s, u"y"_s);
    open([&](frmProblemLog& w) {
        EXPECT_EQ(w.solutions()->Items()->Count(), 12);
        EXPECT_TRUE(w.tabs()->isTabEnabled(1));
        // Command names count from 0, so the eleventh of the twelve solutions is number 10 in the
        // name, the text and the list.
        QAction* eleventh = w.tool(u"Solution10"_s);
        ASSERT_TRUE(eleventh);
        EXPECT_EQ(eleventh->text(), u"Fix 10"_s);
        EXPECT_TRUE(w.popup()->actions().contains(eleventh));
        eleventh->trigger();
        EXPECT_EQ(entry->solutions[10].implemented, 1);
        // The problem left the log and the list; the next one is selected.
        ASSERT_EQ(w.tasks()->ItemCount(), 1);
        EXPECT_EQ(w.tasks()->currentItem()->text(0), u"Next"_s);
        EXPECT_EQ(w.tabs()->currentIndex(), 0);
    });
    EXPECT_EQ(log->Count(), 1);
}

TEST_F(LogWindow, UnavailableOrFailingSolutionsLeaveTheProblem)
{
    auto entry = log->add(u"One"_s, u"x"_s, 2);
    // An unavailable solution gets no menu command, while one that does not work is offered and
    // can be tried.
    entry->solutions[0].can = false;
    entry->solutions[1].works = false;
    open([&](frmProblemLog& w) {
        EXPECT_EQ(w.popup()->actions().size(), 1);  // only the available one
        // The remaining command keeps the number of its solution, 1, although it is the only one
        // in the menu.
        w.Toolkit_ToolClick(u"Solution1"_s);
        // The solution was carried out once but did not succeed, so its problem stays in the list.
        EXPECT_EQ(entry->solutions[1].implemented, 1);
        EXPECT_EQ(w.tasks()->ItemCount(), 1);
    });
}

TEST_F(LogWindow, CommandsFollowTheLogAndThePrintHook)
{
    open([&](frmProblemLog& w) {
        EXPECT_FALSE(w.tool(u"Clear"_s)->isEnabled());
        EXPECT_FALSE(w.tool(u"Print"_s)->isEnabled());
        EXPECT_TRUE(w.tool(u"SaveAs"_s)->isEnabled());
        EXPECT_FALSE(w.tabs()->isTabEnabled(1));
        EXPECT_TRUE(w.descriptionRtf().isEmpty());
    });
    int printed = 0;
    // Installed between the two openings, so the second opening must work out the state of its
    // commands again.
    services->set<kxlib::frmProblemLog::PrintSlot>([&] { ++printed; });
    log->add(u"T"_s, u"d"_s);
    open([&](frmProblemLog& w) {
        EXPECT_TRUE(w.tool(u"Print"_s)->isEnabled());
        w.tool(u"Print"_s)->trigger();
        EXPECT_EQ(printed, 1);
        w.tool(u"Clear"_s)->trigger();
        EXPECT_EQ(log->Count(), 0);
        EXPECT_EQ(w.tasks()->ItemCount(), 0);
        EXPECT_FALSE(w.tool(u"Clear"_s)->isEnabled());
    });
}

TEST_F(LogWindow, SaveAsWritesTheLogAndRemembersTheFolder)
{
    QTemporaryDir dir;
    saveAnswer = dir.path() + u"/mylog.htm"_s;
    log->add(u"T"_s, u"d"_s);
    open([&](frmProblemLog& w) { w.tool(u"SaveAs"_s)->trigger(); });
    EXPECT_EQ(log->savedTo, saveAnswer);
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(Utility::ProductInfo()->PerUserSettingsKey() + u"\\Problem Log"_s);
    key->putMode(zkcom::zkKeyModeRead);
    // Only the folder of the chosen file is remembered, without the file name.
    EXPECT_EQ(key->ReadString(u"Folder"_s, {}), dir.path());
}

TEST_F(LogWindow, ASecondInteractRefreshesTheOpenWindow)
{
    log->add(u"First"_s, u"a"_s);
    frmProblemLog* w = frmProblemLog::instance();
    open([&](frmProblemLog&) {});
    // Leaves the window visible outside a modal call, the state in which Interact should refresh
    // it.
    w->show();
    ASSERT_TRUE(w->isVisible());
    log->add(u"Second"_s, u"b"_s);
    int modal = 0;
    {
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            // Counts window questions only; the comparison adds 1 or 0.
            modal += q.kind == ui::ModalKind::Window;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        // Any log's Interact reaches the library's window hook.
        make<kxlib::ProblemLog>()->Interact();
    }
    EXPECT_EQ(modal, 0);  // not shown a second time
    // Interact was called on a new log, yet the window lists both entries of the fake, which is
    // still the library's log.
    EXPECT_EQ(w->tasks()->ItemCount(), 2);
    // The shared window remains after this test, so it is hidden again here.
    w->hide();
}

}  // namespace
