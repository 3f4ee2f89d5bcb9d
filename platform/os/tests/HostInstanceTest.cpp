#include "TestSupport.h"
#include "com/LateBound.h"
#include "com/RunningObjectTable.h"
#include "os/EventPump.h"
#include "os/HostInstance.h"
#include "os/Library.h"
#include "os/Process.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"
#include "ui/WindowHook.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace os;

namespace {

const QString kProgram = QStringLiteral("C:\\Program Files\\Fixture\\FIXTURE.EXE");

class HostInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        StandInProgram p;
        p.name = QStringLiteral("Fixture");
        p.path = kProgram;
        p.plugin = QStringLiteral(KX_FIXTURE_HOST);
        ASSERT_EQ(registerStandInProgram(p), 0);
    }

    void TearDown() override
    {
        for (DWORD pid : runningHostInstances())
            if (auto inst = findHostInstance(pid)) inst->exit(0);
    }

    // Starts the fixture with the given arguments.
    PROCESS_INFORMATION start(const QString& args)
    {
        PROCESS_INFORMATION pi;
        EXPECT_TRUE(CreateProcess(QStringLiteral("\"%1\" %2").arg(kProgram, args), SW_SHOWMINIMIZED, &pi))
            << GetLastError();
        if (pi.hThread) CloseHandle(pi.hThread);
        return pi;
    }

    // The document object registered under `name`, waiting up to `ms`.
    static com::ComPtr<com::IUnknown> waitForDocument(const QString& name, int ms = 3000)
    {
        com::ComPtr<com::IRunningObjectTable> rot;
        com::ComPtr<com::IMoniker> moniker;
        EXPECT_EQ(com::GetRunningObjectTable(0, rot.put()), com::S_OK);
        EXPECT_EQ(com::CreateFileMoniker(name, moniker.put()), com::S_OK);
        com::ComPtr<com::IUnknown> obj;
        QElapsedTimer t;
        t.start();
        while (com::FAILED(rot->GetObject(moniker.get(), obj.put())) && t.elapsed() < ms) os::Sleep(20);
        return obj;
    }

    static QString prop(const com::ComPtr<com::IUnknown>& doc, const char* name)
    {
        auto disp = doc.as<com::IDispatch>();
        return disp ? com::vb::CStr(com::getProperty(disp.get(), QString::fromLatin1(name))) : QString();
    }

    static DWORD waitForExit(HANDLE h, int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        DWORD code = STILL_ACTIVE;
        while (GetExitCodeProcess(h, &code) && code == STILL_ACTIVE && t.elapsed() < ms) os::Sleep(10);
        return code;
    }

    // Walks the top-level windows as a starter that types a logon does:
    // popup + caption + system menu, of process `pid`, with a password child.
    struct Logon {
        ui::HWND dialog = 0, name = 0, password = 0;
    };
    static Logon findLogon(DWORD pid)
    {
        Logon found;
        for (ui::HWND w = ui::GetWindow(ui::GetDesktopWindow(), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT)) {
            const DWORD style = DWORD(ui::GetWindowLong(w, ui::GWL_STYLE));
            DWORD owner = 0;
            ui::GetWindowThreadProcessId(w, &owner);
            if ((style & 0x80C80000u) != 0x80C80000u || owner != pid) continue;
            Logon l{w, 0, 0};
            for (ui::HWND c = ui::GetWindow(w, ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT)) {
                if (ui::GetWindowLong(c, ui::GWL_STYLE) & ui::ES_PASSWORD) l.password = c;
                else l.name = c;
            }
            if (l.password) return l;
        }
        return found;
    }

    static void type(ui::HWND w, const QString& text)
    {
        for (QChar ch : text) ASSERT_TRUE(ui::PostMessage(w, ui::WM_CHAR, ch.unicode(), 0));
    }

    kxtest::RegistryRoot m_registry;
};

}  // namespace

TEST_F(HostInstanceTest, MatchesRegisteredProgramsByPathOrFileName)
{
    StandInProgram bare;
    bare.name = QStringLiteral("Bare");
    bare.path = QStringLiteral("vb6.exe");
    bare.plugin = QStringLiteral("/x/libvb.so");
    ASSERT_EQ(registerStandInProgram(bare), 0);

    const struct {
        QString program;
        QString match;
    } cases[] = {
        {kProgram, QStringLiteral("Fixture")},
        {QStringLiteral("c:/program files/fixture/fixture.exe"), QStringLiteral("Fixture")},
        {QStringLiteral("D:\\Program Files\\Fixture\\FIXTURE.EXE"), QString()},
        {QStringLiteral("FIXTURE.EXE"), QString()},
        {QStringLiteral("VB6.EXE"), QStringLiteral("Bare")},
        {QStringLiteral("C:\\VB\\vb6.exe"), QStringLiteral("Bare")},
        {QStringLiteral("/usr/bin/vb6.exe"), QStringLiteral("Bare")},
        {QStringLiteral("vb6"), QString()},
    };
    for (const auto& c : cases) {
        StandInProgram found;
        EXPECT_EQ(findStandInProgram(c.program, &found), !c.match.isEmpty()) << qPrintable(c.program);
        if (!c.match.isEmpty()) {
            EXPECT_EQ(found.name, c.match);
        }
    }
    StandInProgram found;
    ASSERT_TRUE(findStandInProgram(QStringLiteral("vb6.exe"), &found));
    EXPECT_EQ(found.plugin, QStringLiteral("/x/libvb.so"));
    EXPECT_EQ(found.entry, QStringLiteral("KxStartHost"));
    EXPECT_EQ(unregisterStandInProgram(QStringLiteral("Bare")), 0);
    EXPECT_FALSE(findStandInProgram(QStringLiteral("vb6.exe"), nullptr));
}

TEST_F(HostInstanceTest, LogonIsTypedThroughPostedMessagesAndTheDocumentAppears)
{
    // Our own dialog of the same shape must be told apart by its process id.
    QDialog own;
    own.setWindowTitle(QStringLiteral("Own logon"));
    auto* layout = new QVBoxLayout(&own);
    auto* ownName = new QLineEdit(&own);
    auto* ownPassword = new QLineEdit(&own);
    ownPassword->setEchoMode(QLineEdit::Password);
    layout->addWidget(ownName);
    layout->addWidget(ownPassword);
    own.show();

    const QString doc = QStringLiteral("C:\\Data\\Orders.mdb");
    const PROCESS_INFORMATION pi = start(QStringLiteral("/logon /delay:30 /exitcode:7 \"%1\"").arg(doc));
    ASSERT_NE(pi.hProcess, 0u);
    EXPECT_GE(pi.dwProcessId, FIRST_PSEUDO_PID);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    const Logon mine = findLogon(GetCurrentProcessId());
    EXPECT_EQ(mine.dialog, ui::handleOf(&own));
    EXPECT_EQ(mine.password, ui::handleOf(ownPassword));

    const Logon logon = findLogon(pi.dwProcessId);
    ASSERT_NE(logon.dialog, 0u);
    ASSERT_NE(logon.name, 0u);
    EXPECT_NE(logon.dialog, mine.dialog);
    EXPECT_EQ(ui::GetClassName(logon.name), QStringLiteral("Edit"));
    EXPECT_EQ(ui::GetWindowText(logon.dialog), QStringLiteral("Logon"));
    EXPECT_NE(ui::GetWindow(logon.dialog, ui::GW_OWNER), 0u);

    type(logon.name, QStringLiteral("Admin"));
    type(logon.password, QStringLiteral("s3cr\u00e9t"));
    ASSERT_TRUE(ui::PostMessage(logon.password, ui::WM_KEYDOWN, ui::VK_RETURN, 0));
    // Posted, not sent: nothing happened yet.
    EXPECT_EQ(ui::GetWindowText(logon.name), QString());
    EXPECT_FALSE(waitForDocument(doc, 0));

    const auto document = waitForDocument(doc);
    ASSERT_TRUE(document);
    EXPECT_EQ(prop(document, "UserName"), QStringLiteral("Admin"));
    EXPECT_EQ(prop(document, "Password"), QStringLiteral("s3cr\u00e9t"));
    EXPECT_EQ(prop(document, "FullName"), doc);
    EXPECT_EQ(prop(document, "ShowState"), QStringLiteral("2"));
    EXPECT_FALSE(ui::IsWindow(logon.dialog));  // the logon closed after Enter
    // Nothing reached our own dialog.
    EXPECT_TRUE(ownName->text().isEmpty());
    EXPECT_TRUE(ownPassword->text().isEmpty());

    // WM_CLOSE to the main window ends the instance with its exit code.
    ui::HWND main = 0;
    for (ui::HWND w = ui::GetWindow(ui::GetDesktopWindow(), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
        if (ui::GetClassName(w) == QLatin1String("FixtureHostMain")) {
            DWORD pid = 0;
            ui::GetWindowThreadProcessId(w, &pid);
            if (pid == pi.dwProcessId) main = w;
        }
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(ui::PostMessage(main, ui::WM_CLOSE, 0, 0));
    EXPECT_EQ(waitForExit(pi.hProcess), 7u);
    EXPECT_FALSE(ui::IsWindow(main));
    EXPECT_FALSE(findHostInstance(pi.dwProcessId));
    EXPECT_FALSE(waitForDocument(doc, 0));  // withdrawn when the host ended
    EXPECT_TRUE(CloseHandle(pi.hProcess));
}

TEST_F(HostInstanceTest, HeldShiftKeyIsSeenAtStart)
{
    ui::keybd_event(ui::VK_SHIFT, 0, 0, 0);
    const PROCESS_INFORMATION held = start(QStringLiteral("/delay:0 held.doc"));
    ui::keybd_event(ui::VK_SHIFT, 0, ui::KEYEVENTF_KEYUP, 0);
    const PROCESS_INFORMATION free = start(QStringLiteral("/delay:0 free.doc"));
    EXPECT_NE(held.dwProcessId, free.dwProcessId);
    EXPECT_EQ(prop(waitForDocument(QStringLiteral("held.doc")), "ShiftAtStart"), QStringLiteral("True"));
    EXPECT_EQ(prop(waitForDocument(QStringLiteral("free.doc")), "ShiftAtStart"), QStringLiteral("False"));
    CloseHandle(held.hProcess);
    CloseHandle(free.hProcess);
}

TEST_F(HostInstanceTest, TerminateEndsTheInstanceAndDropsItsWindowsAndWork)
{
    const PROCESS_INFORMATION pi = start(QStringLiteral("/logon doc.mdb"));
    const Logon logon = findLogon(pi.dwProcessId);
    ASSERT_NE(logon.password, 0u);
    type(logon.password, QStringLiteral("x"));
    const int pending = pendingWork();
    EXPECT_GE(pending, 1);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 9));
    EXPECT_LT(pendingWork(), pending);  // the instance's posted messages are gone
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 9u);
    EXPECT_FALSE(ui::IsWindow(logon.dialog));
    EXPECT_FALSE(ui::IsWindow(logon.password));
    EXPECT_FALSE(ui::PostMessage(logon.password, ui::WM_CHAR, 'y', 0));
    os::Sleep(0);
    EXPECT_TRUE(CloseHandle(pi.hProcess));
}

TEST_F(HostInstanceTest, ATerminatedHostWithdrawsItsDocument)
{
    const PROCESS_INFORMATION pi = start(QStringLiteral("/delay:0 published.doc"));
    ASSERT_TRUE(waitForDocument(QStringLiteral("published.doc")));
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 1));
    EXPECT_FALSE(waitForDocument(QStringLiteral("published.doc"), 0));
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));  // ended already
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(pi.hProcess));
}

TEST_F(HostInstanceTest, StartFailuresOfAStandInGiveWin32Codes)
{
    PROCESS_INFORMATION pi;
    // The plug-in refuses a bad argument: its code is the start's error.
    EXPECT_FALSE(CreateProcess(QStringLiteral("\"%1\" /bogus").arg(kProgram), SW_SHOWNORMAL, &pi));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    StandInProgram p;
    p.name = QStringLiteral("Missing");
    p.path = QStringLiteral("missing.exe");
    p.plugin = QStringLiteral("/no/such/libhost.so");
    ASSERT_EQ(registerStandInProgram(p), 0);
    EXPECT_FALSE(CreateProcess(QStringLiteral("missing.exe"), SW_SHOWNORMAL, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    p.name = QStringLiteral("NoEntry");
    p.path = QStringLiteral("noentry.exe");
    p.plugin = QStringLiteral(KX_FIXTURE_HOST);
    p.entry = QStringLiteral("NoSuchEntry");
    ASSERT_EQ(registerStandInProgram(p), 0);
    EXPECT_FALSE(CreateProcess(QStringLiteral("noentry.exe"), SW_SHOWNORMAL, &pi));
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(runningHostInstances().isEmpty());
}

TEST_F(HostInstanceTest, TakesOnlyThePluginsOwnStartFunction)
{
    // The library itself starts (and refuses with its own code)...
    StandInProgram dependency;
    dependency.name = QStringLiteral("Dependency");
    dependency.path = QStringLiteral("dependency.exe");
    dependency.plugin = QStringLiteral(KX_ENTRY_DEPENDENCY);
    ASSERT_EQ(registerStandInProgram(dependency), 0);
    PROCESS_INFORMATION pi;
    EXPECT_FALSE(CreateProcess(QStringLiteral("dependency.exe"), SW_SHOWNORMAL, &pi));
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);

    // ...but a plug-in that only links it has no start function.
    StandInProgram borrower;
    borrower.name = QStringLiteral("Borrower");
    borrower.path = QStringLiteral("borrower.exe");
    borrower.plugin = QStringLiteral(KX_NO_ENTRY_HOST);
    ASSERT_EQ(registerStandInProgram(borrower), 0);
    EXPECT_FALSE(CreateProcess(QStringLiteral("borrower.exe"), SW_SHOWNORMAL, &pi));
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(runningHostInstances().isEmpty());
}

TEST_F(HostInstanceTest, AnInstancesCodeRunsOnItsPseudoThreadAndItsHooksEndWithIt)
{
    const PROCESS_INFORMATION pi = start(QStringLiteral("/logon doc.mdb"));
    const DWORD own = GetCurrentThreadId();
    EXPECT_NE(own, pi.dwProcessId);
    ui::HHOOK hook = 0;
    {
        HostInstanceScope scope(pi.dwProcessId);
        EXPECT_EQ(GetCurrentThreadId(), pi.dwProcessId);
        {
            HostInstanceScope outside(0);  // no instance: the real thread again
            EXPECT_EQ(GetCurrentThreadId(), own);
        }
        EXPECT_EQ(GetCurrentThreadId(), pi.dwProcessId);
        hook = ui::SetWindowsHookEx(ui::WH_CBT, [](int, ui::WPARAM, ui::LPARAM) -> ui::LRESULT { return 0; },
                                    nullptr, GetCurrentThreadId());
    }
    EXPECT_EQ(GetCurrentThreadId(), own);
    ASSERT_NE(hook, 0u);
    EXPECT_TRUE(ui::hasCbtHooks(pi.dwProcessId));
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 1));
    EXPECT_FALSE(ui::hasCbtHooks(pi.dwProcessId));
    EXPECT_FALSE(ui::UnhookWindowsHookEx(hook));  // gone with the instance
    EXPECT_TRUE(CloseHandle(pi.hProcess));
}

// The modules of an instance: its program is the plug-in, inside its scope.
TEST_F(HostInstanceTest, TheProgramIsTheInstancesPluginByFileNameOrPath)
{
    void* plugin = loadLibrary(QStringLiteral(KX_FIXTURE_HOST));
    ASSERT_TRUE(plugin);
    const PROCESS_INFORMATION pi = start(QStringLiteral("doc.fix"));
    const struct {
        QString name;
        bool found;
    } cases[] = {
        {QStringLiteral("fixture.exe"), true},
        {QStringLiteral("FIXTURE.EXE"), true},
        {QStringLiteral("C:/program files/fixture/Fixture.exe"), true},
        {kProgram, true},
        {QString(), true},                   // the program itself
        {QStringLiteral("fixture"), false},  // taken as fixture.dll
        {QStringLiteral("msaccess.exe"), false},
        {QStringLiteral("D:\\Fixture\\FIXTURE.EXE"), false},  // another folder
        {QStringLiteral("Files\\Fixture\\FIXTURE.EXE"), false},
    };
    HostInstanceScope scope(pi.dwProcessId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SetLastError(0);
        EXPECT_EQ(GetModuleHandle(c.name), c.found ? plugin : nullptr);
        if (!c.found) {
            EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        }
    }
}

TEST_F(HostInstanceTest, OutsideAnInstanceOrAfterItsEndNoProgramIsLoaded)
{
    const PROCESS_INFORMATION pi = start(QStringLiteral("doc.fix"));
    EXPECT_EQ(GetModuleHandle(QStringLiteral("fixture.exe")), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 0));
    HostInstanceScope scope(pi.dwProcessId);
    EXPECT_EQ(GetModuleHandle(QStringLiteral("fixture.exe")), nullptr);
}

TEST_F(HostInstanceTest, ExportsByOrdinalAreThePluginsOwn)
{
    const PROCESS_INFORMATION pi = start(QStringLiteral("doc.fix"));
    HMODULE module = nullptr;
    {
        HostInstanceScope scope(pi.dwProcessId);
        module = GetModuleHandle(QStringLiteral("fixture.exe"));
    }
    ASSERT_TRUE(module);
    auto seven = reinterpret_cast<int32_t (*)()>(GetProcAddress(module, 7));
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven(), 42);
    EXPECT_EQ(GetProcAddress(module, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(nullptr, 7), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
