// The launcher's start-up and its hidden form, driven in the test process:
// the installer warning, the single-instance check, the workspace's
// creation and the poll that ends the program.

#include <launcher/Form1.h>
#include <launcher/Utility.h>

#include <com/DispatchObject.h>
#include <com/RequestPending.h>
#include <com/TypeLibBuilder.h>
#include <os/Installer.h>
#include <os/tests/TestSupport.h>
#include <registry/Registry.h>
#include <TestPlatform.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>

#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

using namespace Qt::StringLiterals;
using kxmain40::Form1;
namespace Utility = kxmain40::Utility;

namespace {

// A workspace that answers IsVisible from a flag and may fail.
struct _FakeWorkspace : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{5B0C7E21-9D3A-4F61-8C2E-1A7F3B9D0E42}"_s);
        return id;
    }
    virtual void Interact(int32_t hWndParent) = 0;
    virtual bool IsVisible() = 0;
};

struct Script {
    int created = 0;
    int released = 0;
    int32_t owner = 0;
    bool visible = true;
    bool failInteract = false;
    bool failVisible = false;
};

class FakeWorkspace : public com::DispatchObject<FakeWorkspace, _FakeWorkspace> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_FakeWorkspace>(u"_FakeWorkspace"_s)
                                      .method(u"Interact"_s, 1, &_FakeWorkspace::Interact, {"hWndParent"})
                                      .propget(u"IsVisible"_s, 2, &_FakeWorkspace::IsVisible);
        return table;
    }
    explicit FakeWorkspace(Script* s) : m_script(s) { ++s->created; }
    ~FakeWorkspace() override { ++m_script->released; }
    void Interact(int32_t hWndParent) override
    {
        if (m_script->failInteract) throw com::Error(com::E_FAIL, u"The window could not be shown."_s);
        m_script->owner = hWndParent;
    }
    bool IsVisible() override
    {
        if (m_script->failVisible) throw com::Error(com::E_FAIL, u"gone"_s);
        return m_script->visible;
    }

private:
    Script* m_script;
};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        Utility::SetWorkspaceFactory([this] { return com::ComPtr<com::IDispatch>(com::make<FakeWorkspace>(&script)); });
        installFeature(3);
    }
    void TearDown() override
    {
        if (Form1* form = Form1::instance()) delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Utility::SetWorkspaceFactory({});
    }
    void installFeature(int32_t state)
    {
        QFile(lib.filePath(u"libkxlib40.so"_s)).open(QIODevice::WriteOnly);
        ASSERT_EQ(os::installerAddProduct(QString::fromLatin1(kxmain40::kProductCode), u"Kestrix"_s, u"Kestrix"_s,
                                          state, lib.filePath(u"libkxlib40.so"_s)),
                  0u);
    }
    // Runs Main, answering every message box with `answer` and noting it.
    int start(int answer = ui::vbOK)
    {
        ui::ModalBroker::Scoped responder([&, answer](const ui::ModalQuestion& q) {
            asked.push_back(q);
            return ui::ModalAnswer{answer, {}, 0};
        });
        return Utility::Main(u"/nologo \"any thing\""_s);
    }

    Script script;
    QTemporaryDir lib;
    std::vector<ui::ModalQuestion> asked;
};

}  // namespace

TEST(LauncherTexts, EveryInstallerAnswerButLocalAndSourceNamesItsState)
{
    const struct {
        int32_t state;
        const char* text;
    } cases[] = {
        {3, ""},
        {4, ""},
        {1, "INSTALLSTATE_ADVERTISED"},
        {2, "INSTALLSTATE_ABSENT"},
        {-1, "INSTALLSTATE_UNKNOWN"},
        {-6, "INSTALLSTATE_BADCONFIG"},
        {-2, "-2 (undocumented install state)"},
        {0, "0 (undocumented install state)"},
        {5, "5 (undocumented install state)"},
        {-2147483647 - 1, "-2147483648 (undocumented install state)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::InstallStateText(c.state), QString::fromLatin1(c.text)) << c.state;
    EXPECT_EQ(Utility::InstallWarning(u"INSTALLSTATE_ABSENT"_s),
              u"This software installation may be damaged or incomplete.\r\n\r\nMsiUseFeature returned:  "
              u"INSTALLSTATE_ABSENT\r\n\r\nOK to continue?"_s);
}

TEST(LauncherTexts, ARuntimeErrorShowsVbNumbersPlainAndOtherCodesWithTheirHexForm)
{
    EXPECT_EQ(Utility::RuntimeErrorText(com::Error(com::hr(0x800A01ADu), u"ActiveX component can't create object"_s)),
              u"Run-time error '429':\r\n\r\nActiveX component can't create object"_s);
    EXPECT_EQ(Utility::RuntimeErrorText(com::Error(com::E_FAIL, u"Unspecified"_s)),
              u"Run-time error '-2147467259 (80004005)':\r\n\r\nUnspecified"_s);
}

TEST_F(LauncherTest, LocalAndSourceFeaturesStartWithoutAQuestion)
{
    for (int32_t state : {3, 4}) {
        SCOPED_TRACE(state);
        installFeature(state);
        ASSERT_EQ(start(), Utility::kRunning);
        EXPECT_TRUE(asked.empty());
        ASSERT_TRUE(Form1::instance());
        EXPECT_FALSE(Form1::instance()->isVisible()) << "the form is loaded, never shown";
        EXPECT_EQ(script.owner, int32_t(ui::handleOf(Form1::instance()))) << "the workspace is owned by the form";
        EXPECT_EQ(Form1::instance()->timer()->interval(), 500);
        EXPECT_TRUE(Form1::instance()->timer()->isActive());
        delete Form1::instance();
    }
    EXPECT_EQ(script.created, 2);
    EXPECT_EQ(script.released, 2);
    EXPECT_EQ(com::RequestPendingCaption(), u"Kestrix 4.0"_s);
    EXPECT_EQ(com::RequestPendingText(), Utility::RequestPendingText());
    EXPECT_TRUE(com::RequestPendingText().contains(u"requested operation.\r\n\r\nPlease be patient.\r\n\r\nNote: If"_s));
    EXPECT_EQ(ui::applicationTitle(), u"kxmain40"_s);
}

TEST_F(LauncherTest, ADamagedInstallationWarnsAndCancelEndsWithoutAWorkspace)
{
    const struct {
        int32_t stored;
        bool removeKeyFile;
        const char* text;
    } cases[] = {
        {1, false, "INSTALLSTATE_ADVERTISED"}, {2, false, "INSTALLSTATE_ABSENT"},
        {3, true, "INSTALLSTATE_ABSENT"},      {-6, false, "INSTALLSTATE_BADCONFIG"},
        {-2, false, "-2 (undocumented install state)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        installFeature(c.stored);
        if (c.removeKeyFile) QFile::remove(lib.filePath(u"libkxlib40.so"_s));
        asked.clear();
        EXPECT_EQ(start(ui::vbCancel), 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, u"Kestrix"_s);
        EXPECT_EQ(asked[0].style, ui::vbOKCancel | ui::vbExclamation);
        EXPECT_EQ(asked[0].defaultResult, ui::vbOK);
        EXPECT_EQ(asked[0].text, Utility::InstallWarning(QString::fromLatin1(c.text)));
        EXPECT_FALSE(Form1::instance());
        EXPECT_EQ(script.created, 0);
    }
    // No entry at all: unknown; OK goes on.
    reg::deleteKeyTree(os::installerProductsKey());
    asked.clear();
    EXPECT_EQ(start(ui::vbOK), Utility::kRunning);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, Utility::InstallWarning(u"INSTALLSTATE_UNKNOWN"_s));
    EXPECT_EQ(script.created, 1);
}

TEST_F(LauncherTest, AShownWorkspaceWindowIsRestoredAndRaisedAndNothingElseHappens)
{
    installFeature(2);  // would ask, if the check came first
    ui::WindowDescription d;
    d.className = u"KXLIB::FRMWORKSPACE"_s;  // the class and caption compare case-blind
    d.text = u"kestrix 4.0 (sr-1)"_s;
    d.style = ui::WS_VISIBLE | ui::WS_MINIMIZE;
    ui::WindowDescription o;
    o.className = u"Other"_s;
    o.text = u"x"_s;
    const ui::HWND other = ui::createWindow(o);
    const ui::HWND shown = ui::createWindow(d);
    ui::SetWindowPos(other, ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(asked.empty()) << "no installer question";
    EXPECT_EQ(script.created, 0);
    EXPECT_FALSE(Form1::instance());
    EXPECT_FALSE(ui::GetWindowLong(shown, ui::GWL_STYLE) & ui::WS_MINIMIZE) << "restored";
    EXPECT_EQ(ui::GetWindow(ui::GetDesktopWindow(), ui::GW_CHILD), shown) << "in front";

    // Another caption is another program: the start goes on.
    ui::SetWindowText(shown, u"Kestrix 4.0"_s);
    installFeature(3);
    EXPECT_EQ(start(), Utility::kRunning);
    EXPECT_EQ(script.created, 1);
    ui::DestroyWindow(shown);
    ui::DestroyWindow(other);
}

TEST_F(LauncherTest, AFailureToCreateOrShowTheWorkspaceIsReportedAndEndsWithOne)
{
    Utility::SetWorkspaceFactory([]() -> com::ComPtr<com::IDispatch> {
        throw com::Error(com::hr(0x800A01ADu), u"ActiveX component can't create object"_s);
    });
    EXPECT_EQ(start(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Run-time error '429':\r\n\r\nActiveX component can't create object"_s);
    EXPECT_EQ(asked[0].title, u"kxmain40"_s) << "the program's own title";
    EXPECT_EQ(asked[0].style, ui::vbOKOnly | ui::vbCritical);
    EXPECT_FALSE(Form1::instance());

    Utility::SetWorkspaceFactory([this] { return com::ComPtr<com::IDispatch>(com::make<FakeWorkspace>(&script)); });
    script.failInteract = true;
    asked.clear();
    EXPECT_EQ(start(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.endsWith(u"The window could not be shown."_s)) << asked[0].text.toStdString();
    EXPECT_FALSE(Form1::instance());
    EXPECT_EQ(script.created, 1);
    EXPECT_EQ(script.released, 1);
}

TEST_F(LauncherTest, TheFormEndsAtTheFirstTickAfterTheWindowWentOrTheReadFailed)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        script = Script{};
        ASSERT_EQ(start(), Utility::kRunning);
        Form1* form = Form1::instance();
        QSignalSpy unloaded(form, &Form1::unloaded);
        form->Timer1_Timer();
        form->Timer1_Timer();
        EXPECT_EQ(unloaded.count(), 0);
        EXPECT_EQ(script.released, 0) << "the workspace is held while its window shows";
        if (failing)
            script.failVisible = true;
        else
            script.visible = false;
        form->Timer1_Timer();
        EXPECT_EQ(unloaded.count(), 1);
        EXPECT_EQ(script.released, 1) << "released during the tick";
        EXPECT_FALSE(Form1::instance());
        QPointer<Form1> gone(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(gone);
    }
}

TEST_F(LauncherTest, TheTimerItselfDrivesThePoll)
{
    ASSERT_EQ(start(), Utility::kRunning);
    Form1* form = Form1::instance();
    QSignalSpy unloaded(form, &Form1::unloaded);
    script.visible = false;
    // The next timeout of the 500 ms timer ends it.
    EXPECT_TRUE(unloaded.wait(5000));
    EXPECT_EQ(script.released, 1);
}

// With the object library itself, registered in the test's registry.
class LauncherWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        platform.emplace();
        ASSERT_EQ(os::installerAddProduct(QString::fromLatin1(kxmain40::kProductCode), u"Kestrix"_s, u"Kestrix"_s,
                                          os::INSTALLSTATE_LOCAL, kxtestdrv::TestPlatform::libraryPath(u"kxlib40"_s)),
                  0u);
    }
    void TearDown() override
    {
        if (Form1* form = Form1::instance()) delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform.reset();
    }
    // Starts with the start-up dialog answered by the button named.
    int start(const char* button)
    {
        ui::ModalBroker::Scoped responder([&, button](const ui::ModalQuestion& q) {
            ++dialogs;
            EXPECT_TRUE(q.dialog) << q.text.toStdString();
            if (!q.dialog) return ui::ModalAnswer{q.defaultResult, {}, 0};
            EXPECT_EQ(q.dialog->objectName(), u"frmSplash"_s);
            QMetaObject::invokeMethod(q.dialog->findChild<QWidget*>(QString::fromLatin1(button)), "Click");
            return ui::ModalAnswer{q.dialog->result(), {}, 0};
        });
        return Utility::Main(QString());
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    int dialogs = 0;
};

TEST_F(LauncherWorkspaceTest, CancelInTheStartupDialogEndsTheProgramAtTheFirstTick)
{
    ASSERT_EQ(start("cmdCancel"), Utility::kRunning);
    EXPECT_EQ(dialogs, 1);
    Form1* form = Form1::instance();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->holdsWorkspace());
    EXPECT_FALSE(ui::FindWindow(QString(), QString::fromLatin1(kxmain40::kWindowCaption))) << "no workspace window";
    QSignalSpy unloaded(form, &Form1::unloaded);
    form->Timer1_Timer();
    EXPECT_EQ(unloaded.count(), 1);
}

TEST_F(LauncherWorkspaceTest, StartShowsTheWindowAndClosingItEndsTheProgram)
{
    ASSERT_EQ(start("cmdStart"), Utility::kRunning);
    Form1* form = Form1::instance();
    ASSERT_TRUE(form);
    const ui::HWND window = ui::FindWindow(QString(), QString::fromLatin1(kxmain40::kWindowCaption));
    ASSERT_TRUE(window);
    EXPECT_TRUE(ui::widgetOf(window)->isVisible());
    QSignalSpy unloaded(form, &Form1::unloaded);
    form->Timer1_Timer();
    EXPECT_EQ(unloaded.count(), 0);

    // A second start in the same session finds the window and ends (once
    // the window is the workspace window's own class).
    if (ui::GetClassName(window) == QString::fromLatin1(kxmain40::kWindowClass)) {
        EXPECT_EQ(start("cmdStart"), 0);
        EXPECT_EQ(dialogs, 1) << "no start-up dialog the second time";
        EXPECT_EQ(Form1::instance(), form);
    } else {
        std::cerr << "note: the workspace window is of class " << ui::GetClassName(window).toStdString()
                  << "; the second start is not tried\n";
    }

    ASSERT_TRUE(ui::PostMessage(window, ui::WM_CLOSE, 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::IsWindow(window) || !ui::widgetOf(window)->isVisible(); }, 5000));
    form->Timer1_Timer();
    EXPECT_EQ(unloaded.count(), 1);
    reg::DWORD width = 0;
    EXPECT_TRUE(reg::readDword(u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0\\Workspace Window"_s,
                               u"WindowWidth"_s, &width))
        << "the placement is saved";
}
