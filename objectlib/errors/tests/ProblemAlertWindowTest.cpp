// The problem alert window: its answers, its solutions and its texts.

#include <basics/WorkspaceServices.h>
#include <controls/Catalog.h>
#include <controls/CommandButton.h>
#include <errors/ProblemLog.h>
#include <errors/Solutions.h>
#include <windows/problemalert/frmProblemAlert.h>
#include <errors/Utility.h>

#include <Object.h>
#include <com/NoDispatch.h>
#include <os/tests/TestSupport.h>
#include <ui/Cursor.h>
#include <ui/ModalBroker.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

class FakeSolution : public com::Object, public com::NoDispatch<ISolution> {
public:
    QString name, description;
    bool can = true, result = true;
    int implemented = 0;
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    QString Name() override { return name; }
    QString Description() override { return description; }
    bool CanImplement() override { return can; }
    bool Implement() override
    {
        ++implemented;
        return result;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == ISolution::iid() || iid == com::IDispatch::iid()) return static_cast<ISolution*>(this);
        return Object::queryInterface(iid);
    }
};

class FakeProblem : public com::Object, public com::NoDispatch<IProblem> {
public:
    QString description;
    com::ComPtr<ISolutions> solutions;
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    void GetParameters(QStringList&) override {}
    void SetParameters(const QStringList&) override {}
    QString Task() override { return u"Open the project"_s; }
    QString Description() override { return description; }
    com::ComPtr<ISolutions> Solutions() override { return solutions; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == IProblem::iid() || iid == com::IDispatch::iid()) return static_cast<IProblem*>(this);
        return Object::queryInterface(iid);
    }
};

class AlertWindow : public ::testing::Test {
protected:
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(Utility::ErrorModuleBinding());
        Utility::SetProblemLog(make<kxlib::ProblemLog>());
        Utility::SetDiagnosticMode(false);
        problem = com::make<FakeProblem>();
        problem->description = u"The file <b>x.mdb</b> is locked.\r\n\r\nPROGRAM CONTEXT:\r\nkxlib.A.B.1  (4.0.2116)"_s;
    }
    void TearDown() override
    {
        Utility::SetDiagnosticMode(false);
        Utility::SetProblemLog(nullptr);
    }
    com::ComPtr<FakeSolution> solution(const QString& name, bool can = true, bool result = true)
    {
        com::ComPtr<FakeSolution> s = com::make<FakeSolution>();
        s->name = name;
        s->description = u"Does "_s + name;
        s->can = can;
        s->result = result;
        return s;
    }
    void withSolutions(std::initializer_list<com::ComPtr<FakeSolution>> list)
    {
        auto all = make<Solutions>();
        for (const auto& s : list) all->Add(s.get());
        problem->solutions = com::ComPtr<ISolutions>(all.get());
    }
    // Shows the alert; `inside` acts on the open window.
    void run(bool canRetry, const std::function<void(frmProblemAlert&)>& inside)
    {
        frmProblemAlert alert;
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window) {
                pointerMeanwhile = ui::MousePointer();
                inside(alert);
            }
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? alert.result() : q.defaultResult, {}, 0};
        });
        alert.Interact(problem.get(), canRetry, abort, retry);
    }
    static void click(frmProblemAlert& a, const char* name) { emit a.button(QString::fromLatin1(name))->Click(); }

    kxtest::RegistryRoot registry;
    com::ComPtr<FakeProblem> problem;
    bool abort = true, retry = true;
    int pointerMeanwhile = -1;
};

TEST_F(AlertWindow, OKIsTheDefaultButtonAndTheTextBoxHasItsScrollBar)
{
    const struct {
        Qt::Key key;
        bool toButton;  // sent to the focused button, else to the window
    } keys[] = {{Qt::Key_Return, true}, {Qt::Key_Return, false}, {Qt::Key_Escape, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        QString focused;
        bool drawnAsDefault = false, stillOpen = true, scrollBar = false;
        int result = -1;
        run(false, [&](frmProblemAlert& a) {
            a.show();
            focused = a.focusWidget() ? a.focusWidget()->objectName() : QString();
            drawnAsDefault = a.button(u"cmdOK"_s)->DisplayAsDefault();
            // The bar shows even for a short text, as the text box's design has it.
            scrollBar = a.problemText()->verticalScrollBar()->isVisible();
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
            QApplication::sendEvent(k.toButton && a.focusWidget() ? a.focusWidget() : static_cast<QWidget*>(&a), &press);
            stillOpen = a.isVisible();
            result = a.result();
            a.hide();
        });
        EXPECT_EQ(focused, u"cmdOK"_s);
        EXPECT_TRUE(drawnAsDefault);
        EXPECT_TRUE(scrollBar);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(abort);
        EXPECT_FALSE(retry);
    }
}

TEST_F(AlertWindow, TheButtonsGiveTheirAnswers)
{
    const struct {
        const char* button;
        bool diagnostic, abort, retry;
    } cases[] = {{"cmdOK", false, false, false},
                 {"cmdRetry", false, false, true},
                 {"cmdAbort", true, true, false},
                 {nullptr, false, false, false}};  // closed otherwise
    for (const auto& c : cases) {
        Utility::SetDiagnosticMode(c.diagnostic);
        ui::SetMousePointer(ui::vbHourglass);
        run(true, [&](frmProblemAlert& a) {
            EXPECT_EQ(a.button(u"cmdAbort"_s)->isHidden(), !c.diagnostic);
            if (c.button) click(a, c.button);
        });
        EXPECT_EQ(abort, c.abort) << (c.button ? c.button : "closed");
        EXPECT_EQ(retry, c.retry) << (c.button ? c.button : "closed");
        EXPECT_EQ(pointerMeanwhile, ui::vbDefault);
        EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
        ui::SetMousePointer(ui::vbDefault);
    }
}

TEST_F(AlertWindow, TheTextIsPlainAndLosesItsTrailOutsideDiagnosticMode)
{
    run(false, [&](frmProblemAlert& a) {
        EXPECT_EQ(a.problemText()->toPlainText(), u"The file <b>x.mdb</b> is locked."_s);
        EXPECT_FALSE(a.button(u"cmdRetry"_s)->Enabled());
        EXPECT_FALSE(a.tabs()->isTabEnabled(1));  // no solutions object
        EXPECT_EQ(a.windowTitle(), u"Problem Alert"_s);
        const QString dir = qEnvironmentVariable("KX_SHOTS");
        if (!dir.isEmpty()) a.grab().save(dir + u"/window-problem-alert.png"_s);
    });
    Utility::SetDiagnosticMode(true);
    run(false, [&](frmProblemAlert& a) {
        EXPECT_TRUE(a.problemText()->toPlainText().contains(u"PROGRAM CONTEXT:"_s));
    });
}

TEST_F(AlertWindow, ASuccessfulSolutionReportsAndClosesTheSolutionsTab)
{
    auto first = solution(u"Close the other program"_s);
    auto second = solution(u"Not now"_s, false);
    withSolutions({first, second});
    Utility::SetDiagnosticMode(true);
    run(false, [&](frmProblemAlert& a) {
        ASSERT_TRUE(a.tabs()->isTabEnabled(1));
        ASSERT_EQ(a.solutions()->Items()->Count(), 2);
        EXPECT_FALSE(a.solutions()->Items()->Item(com::Variant(u"1"_s))->IsAvailable());
        a.tabs()->setCurrentIndex(1);
        emit a.solutions()->ItemSelected(a.solutions()->Items()->Item(com::Variant(u"0"_s)).get());
        EXPECT_EQ(first->implemented, 1);
        EXPECT_EQ(a.tabs()->currentIndex(), 0);
        EXPECT_FALSE(a.tabs()->isTabEnabled(1));
        EXPECT_EQ(a.problemText()->toPlainText(),
                  u"The solution 'Close the other program' was successfully implemented.\n\nClick the Retry button "
                  u"to try the operation again."_s);
        // Retry disabled: Abort stays enabled.
        EXPECT_TRUE(a.button(u"cmdAbort"_s)->Enabled());
        click(a, "cmdOK");
    });
    run(true, [&](frmProblemAlert& a) {
        emit a.solutions()->ItemSelected(a.solutions()->Items()->Item(com::Variant(u"0"_s)).get());
        EXPECT_FALSE(a.button(u"cmdAbort"_s)->Enabled());
        click(a, "cmdRetry");
    });
    EXPECT_TRUE(retry);
}

TEST_F(AlertWindow, AFailedSolutionChangesNothingAndAnEmptyListLeavesTheTabOn)
{
    auto failing = solution(u"Try"_s, true, false);
    withSolutions({failing});
    run(false, [&](frmProblemAlert& a) {
        emit a.solutions()->ItemSelected(a.solutions()->Items()->Item(com::Variant(0)).get());
        EXPECT_TRUE(a.tabs()->isTabEnabled(1));
        EXPECT_EQ(a.problemText()->toPlainText(), u"The file <b>x.mdb</b> is locked."_s);
    });
    withSolutions({});
    run(false, [&](frmProblemAlert& a) {
        EXPECT_TRUE(a.tabs()->isTabEnabled(1));
        EXPECT_EQ(a.solutions()->Items()->Count(), 0);
    });
}

TEST_F(AlertWindow, TheLibraryShowsThisWindowForALoggedProblem)
{
    services->set<kxlib::ProblemAlert::FactorySlot>({});
    auto alert = ProblemAlert::Create();
    EXPECT_NE(dynamic_cast<frmProblemAlert*>(alert.get()), nullptr);
}

}  // namespace
