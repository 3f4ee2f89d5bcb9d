// A popup hook inside a running Access (both versions), installed as a
// driver does on the instance's thread: it answers the rename question
// with its default button (nothing renamed, 2501) and never sees the
// product's own boxes; its hooks go when the instance ends. The windows
// the main window owns are its popups alone.

#include "AppTestSupport.h"

#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/RunningObjectTable.h"
#include "os/EventPump.h"
#include "os/HostInstance.h"
#include "os/PeekRecords.h"
#include "os/Process.h"
#include "ui/MessageBox.h"
#include "ui/ModalBroker.h"
#include "ui/WindowHook.h"

#include <testsupport/StartedPrograms.h>

#include <QFileInfo>
#include <QtEndian>

using namespace acctest;
using com::Variant;

namespace {

// What the hook saw: created popups and windows refused activation.
struct HookLog {
    QStringList popups;  // class names of the popups it pressed Enter on
    int created = 0;
    int refused = 0;
};

int32_t peekLong(int32_t address)
{
    QByteArray bytes;
    return os::readPeekRecord(address, 4, &bytes) ? qFromLittleEndian<int32_t>(bytes.constData()) : 0;
}

// The driver's rule: Enter for every new popup (its style read from the
// creation record), no activation for other windows.
ui::HOOKPROC noPopups(HookLog* log)
{
    return [log](int code, ui::WPARAM w, ui::LPARAM l) -> ui::LRESULT {
        if (code == ui::HCBT_CREATEWND) {
            ++log->created;
            const uint32_t style = uint32_t(peekLong(peekLong(int32_t(l)) + 32));
            if (style & ui::WS_POPUP) {
                log->popups << ui::GetClassName(ui::HWND(w));
                ui::PostMessage(ui::HWND(w), ui::WM_KEYDOWN, ui::VK_RETURN, 0);
            }
            return 0;
        }
        if (code == ui::HCBT_ACTIVATE && !(uint32_t(ui::GetWindowLong(ui::HWND(w), ui::GWL_STYLE)) & ui::WS_POPUP)) {
            ++log->refused;
            return 1;
        }
        return 0;
    };
}

class InstanceHook : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kxtest::registerServer(QStringLiteral(KX_ACCESS_PLUGIN)));
        m_broker = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            asked << q.text;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        kxtest::endHostInstances();
    }
    // Starts Access on a new database and returns its Application once the
    // database's running-object entry is there.
    com::ComPtr<com::IDispatch> startOn(const QString& name)
    {
        const QString mdb = folder.database(name, GetParam() == 9 ? jet::Format::Jet4 : jet::Format::Jet3);
        launch(mdb);
        auto found = kxtest::waitForRunning(mdb);
        return found ? found.as<com::IDispatch>() : nullptr;
    }

    os::PROCESS_INFORMATION launch(const QString& mdb)
    {
        const QString program = QFileInfo(QStringLiteral(KX_ACCESS_PLUGIN)).absolutePath()
                                + (GetParam() == 9 ? u"/Office/MSACCESS.EXE"_s : u"/Office97/MSACCESS.EXE"_s);
        os::PROCESS_INFORMATION pi{};
        EXPECT_TRUE(os::CreateProcess(u"\"%1\" \"%2\""_s.arg(program, mdb), os::SW_SHOWMINIMIZED, &pi));
        pid = pi.dwProcessId;
        return pi;
    }
    // The top-level windows that `owner` owns, in z-order, as a driver
    // collects them before it posts WM_CLOSE to each.
    static std::vector<ui::HWND> ownedBy(ui::HWND owner)
    {
        std::vector<ui::HWND> out;
        for (ui::HWND w = ui::GetWindow(owner, ui::GW_HWNDFIRST); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
            if (ui::GetWindow(w, ui::GW_OWNER) == owner) out.push_back(w);
        return out;
    }
    ui::HWND mainWindow() const
    {
        const ui::HWND first = ui::GetWindow(ui::GetDesktopWindow(), ui::GW_CHILD);
        for (ui::HWND w = first; w; w = ui::GetWindow(w, ui::GW_HWNDNEXT)) {
            os::DWORD owner = 0;
            ui::GetWindowThreadProcessId(w, &owner);
            if (owner == pid && ui::GetClassName(w) == u"OMain"_s) return w;
        }
        return 0;
    }

    // Stores "Form1" and "Form2"; returns DoCmd.
    static Variant twoForms(com::IDispatch* application)
    {
        const Variant doCmd = com::getProperty(application, u"DoCmd"_s);
        for (int i = 0; i < 2; ++i) {
            const Variant form = com::call(application, u"CreateForm"_s);
            com::call(doCmd.dispatchVal(), u"Close"_s, 2, com::getProperty(form.dispatchVal(), u"Name"_s), 1);
        }
        return doCmd;
    }

    Folder folder;
    os::DWORD pid = 0;
    QStringList asked;

private:
    std::unique_ptr<ui::ModalBroker::Scoped> m_broker;
};

}  // namespace

TEST_P(InstanceHook, AnswersTheRenameQuestionButNeverTheProductsBoxes)
{
    const auto application = startOn(u"Hook.mdb"_s);
    ASSERT_TRUE(application);
    const Variant doCmd = twoForms(application.get());

    HookLog log;
    ui::HHOOK hook = 0;
    {
        // As a driver inside Access installs it: on the thread it runs on.
        os::HostInstanceScope scope(pid);
        hook = ui::SetWindowsHookEx(ui::WH_CBT, noPopups(&log), nullptr, os::GetCurrentThreadId());
    }
    ASSERT_NE(hook, 0u);

    EXPECT_EQ(errorOf([&] { com::call(doCmd.dispatchVal(), u"Rename"_s, u"form2"_s, 2, u"Form1"_s); }), 2501);
    EXPECT_EQ(log.popups, QStringList{u"#32770"_s});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u"; "_s).toStdString();  // answered by the Enter key
    for (const QString& name : {u"Form1"_s, u"Form2"_s})
        EXPECT_EQ(errorOf([&] { com::call(doCmd.dispatchVal(), u"OpenForm"_s, name, 1); }), 0) << name.toStdString();

    // The product's own box goes to the user (here the broker), unseen by the hook.
    const int created = log.created;
    EXPECT_EQ(ui::MsgBox(u"Replace the text?"_s, ui::vbYesNo | ui::vbQuestion, u"Kestrix"_s), ui::vbYes);
    EXPECT_EQ(asked, QStringList{u"Replace the text?"_s});
    EXPECT_EQ(log.created, created);

    // The hook goes with the instance.
    com::call(application.get(), u"Quit"_s, 2);
    EXPECT_FALSE(ui::hasCbtHooks(pid));
    EXPECT_FALSE(ui::UnhookWindowsHookEx(hook));
}

TEST_P(InstanceHook, WithoutAHookTheQuestionGoesToTheUser)
{
    const auto application = startOn(u"NoHook.mdb"_s);
    ASSERT_TRUE(application);
    const Variant doCmd = twoForms(application.get());
    EXPECT_EQ(errorOf([&] { com::call(doCmd.dispatchVal(), u"Rename"_s, u"Form2"_s, 2, u"Form1"_s); }), 2501);
    EXPECT_EQ(asked, QStringList{u"Do you want to replace the existing form 'Form2'?"_s});
}

TEST_P(InstanceHook, OnlyItsPopupsAreOwnedByTheMainWindowAndTakeWMClose)
{
    const QString mdb = folder.database(u"Secret.mdb"_s, GetParam() == 9 ? jet::Format::Jet4 : jet::Format::Jet3);
    {
        jet::OpenOptions exclusive;
        exclusive.exclusive = true;
        jet::JetFile::open(mdb, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35, exclusive)
            ->newPassword({}, u"s3cret"_s);
    }
    const os::PROCESS_INFORMATION pi = launch(mdb);
    const ui::HWND main = mainWindow();
    ASSERT_NE(main, 0u);
    std::vector<ui::HWND> owned;
    for (int i = 0; i < 300 && owned.empty(); ++i, os::Sleep(10)) owned = ownedBy(main);
    // The password popup alone: not the code editor, not the MDI windows.
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(ui::GetWindowText(owned[0]), u"Password Required"_s);
    EXPECT_TRUE(uint32_t(ui::GetWindowLong(owned[0], ui::GWL_STYLE)) & ui::WS_POPUP);
    for (ui::HWND w : owned) ui::PostMessage(w, ui::WM_CLOSE, 0, 0);
    os::Sleep(0);
    os::DWORD code = 0;
    ASSERT_TRUE(os::GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 1u);  // the popup was cancelled: no password, no database
    os::CloseHandle(pi.hProcess);
    if (pi.hThread) os::CloseHandle(pi.hThread);
}

INSTANTIATE_TEST_SUITE_P(Versions, InstanceHook, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });
