// GlobalUtility: processes, running objects and servers.
//
// CreateProcess is tried on the stand-in fixture host of the os tests
// (libkxfixturehost.so in the build's bin folder): an in-process host
// instance that shows an optional logon dialog and registers a document
// object in the running-object table after a delay.

#include "TestSupport.h"

#include <support/GlobalUtility.h>

#include <com/LateBound.h>
#include <com/Module.h>
#include <com/RunningObjectTable.h>
#include <os/EventPump.h>
#include <os/HostInstance.h>
#include <os/Process.h>
#include <registry/Registry.h>
#include <ui/Keyboard.h>
#include <ui/Window.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;
using zktest::Probe;

namespace {

constexpr com::HRESULT systemError(uint32_t code) { return com::hr(0x80070000u + code); }

const QString kHostProgram = QStringLiteral("C:\\Program Files\\Fixture\\FIXTURE.EXE");

// The folder of the build's libraries: where this test program lies.
QString binFolder()
{
    const QString fromEnv = qEnvironmentVariable("KX_BIN_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// A registry root of the test's own.
class RegistryRoot {
public:
    RegistryRoot()
    {
        EXPECT_TRUE(m_dir.isValid());
        qputenv("KESTRIX_REGISTRY", QFile::encodeName(m_dir.path()));
    }
    ~RegistryRoot() { qunsetenv("KESTRIX_REGISTRY"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

class GlobalUtilityProcessesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (os::DWORD pid : os::runningHostInstances())
            if (auto instance = os::findHostInstance(pid)) instance->exit(0);
        for (ui::HWND w : m_windows) ui::DestroyWindow(w);
        os::Sleep(0);
        zktest::clearErrorInfo();
    }

    // Registers the fixture host; false (the test is skipped) when it has not been built.
    bool fixtureHost()
    {
        const QString plugin = QDir(binFolder()).filePath(QStringLiteral("libkxfixturehost.so"));
        if (!QFileInfo::exists(plugin)) return false;
        os::StandInProgram p;
        p.name = QStringLiteral("Fixture");
        p.path = kHostProgram;
        p.plugin = plugin;
        EXPECT_EQ(os::registerStandInProgram(p), 0);
        return true;
    }

    static QString hostCommand(const QString& args) { return QStringLiteral("\"%1\" %2").arg(kHostProgram, args); }

    static QString prop(const com::ComPtr<com::IDispatch>& doc, const char* name)
    {
        return com::vb::CStr(com::getProperty(doc.get(), QString::fromLatin1(name)));
    }

    // A logon dialog of our own process, of the shape a started program's
    // logon has; it records every message its fields receive.
    ui::HWND impostor()
    {
        ui::WindowDescription dlg;
        dlg.className = QStringLiteral("ImpostorLogon");
        dlg.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE;
        const ui::HWND w = ui::createWindow(dlg);
        m_windows.push_back(w);
        for (ui::DWORD style : {ui::DWORD(0), ui::ES_PASSWORD}) {
            ui::WindowDescription field;
            field.className = QStringLiteral("Edit");
            field.style = ui::WS_CHILD | ui::WS_VISIBLE | style;
            field.parent = w;
            field.handler = [this](ui::HWND, ui::UINT msg, ui::WPARAM, ui::LPARAM) { m_impostorMessages.push_back(msg); };
            ui::createWindow(field);
        }
        return w;
    }

    RegistryRoot m_registry;
    com::ComPtr<GlobalUtility> g = com::make<GlobalUtility>();
    std::vector<ui::HWND> m_windows;
    std::vector<ui::UINT> m_impostorMessages;
};

#define NEED_FIXTURE_HOST()                                                                      \
    if (!fixtureHost()) GTEST_SKIP() << "libkxfixturehost.so is not built in " << binFolder().toStdString()

}  // namespace

TEST_F(GlobalUtilityProcessesTest, CreateProcessReturnsTheDocumentOnceRegistered)
{
    NEED_FIXTURE_HOST();
    const QString doc = QStringLiteral("C:\\Data\\Orders.mdb");
    // The document name compares without regard to case.
    com::ComPtr<com::IDispatch> found = g->CreateProcess(hostCommand(QStringLiteral("/delay:150 \"%1\"").arg(doc)),
                                                         doc.toLower(), QString(), QString(), ui::VK_SHIFT, true, 5000);
    ASSERT_TRUE(found);
    EXPECT_EQ(prop(found, "FullName"), doc);
    // The host saw the held key and the show state asked for.
    EXPECT_EQ(prop(found, "ShiftAtStart"), QStringLiteral("True"));
    EXPECT_EQ(prop(found, "ShowState"), QStringLiteral("2"));
    // The key is released when the member returns.
    EXPECT_GE(ui::GetAsyncKeyState(ui::VK_SHIFT), 0);

    // Not minimized, no key.
    found = g->CreateProcess(hostCommand(QStringLiteral("/delay:0 second.doc")), QStringLiteral("second.doc"),
                             QString(), QString(), 0, false, 5000);
    ASSERT_TRUE(found);
    EXPECT_EQ(prop(found, "ShiftAtStart"), QStringLiteral("False"));
    EXPECT_EQ(prop(found, "ShowState"), QStringLiteral("1"));
}

TEST_F(GlobalUtilityProcessesTest, ShortTimeoutsGiveNothing)
{
    NEED_FIXTURE_HOST();
    // The document is registered during the first pass, but that pass uses
    // up the whole time: Nothing, also for no time at all.
    for (int32_t timeout : {50, 10, 0, -100}) {
        const QString doc = QStringLiteral("quick%1.doc").arg(timeout);
        EXPECT_FALSE(g->CreateProcess(hostCommand(QStringLiteral("/delay:0 ") + doc), doc, QString(), QString(), 0,
                                      false, timeout))
            << timeout;
        // The program runs on, and its document is there by now.
        EXPECT_TRUE(g->GetFile(doc)) << timeout;
    }
    // A document that never appears: Nothing once the time is up, while the
    // program still runs without it.
    const QList<os::DWORD> before = os::runningHostInstances();
    EXPECT_FALSE(g->CreateProcess(hostCommand(QStringLiteral("/delay:100000 slow.doc")), QStringLiteral("slow.doc"),
                                  QString(), QString(), 0, false, 300));
    const QList<os::DWORD> after = os::runningHostInstances();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](os::DWORD pid) { return !before.contains(pid); }))
        << "the slow program is still running";
    EXPECT_FALSE(g->GetFile(QStringLiteral("slow.doc")));
}

TEST_F(GlobalUtilityProcessesTest, LogonIsTypedIntoTheStartedProgramsDialogOnly)
{
    NEED_FIXTURE_HOST();
    impostor();
    com::ComPtr<com::IDispatch> found =
        g->CreateProcess(hostCommand(QStringLiteral("/logon /delay:0 secured.mdb")), QStringLiteral("secured.mdb"),
                         QStringLiteral("Admin"), QStringLiteral("s3cr\u00e9t"), 0, false, 5000);
    ASSERT_TRUE(found);
    EXPECT_EQ(prop(found, "UserName"), QStringLiteral("Admin"));
    EXPECT_EQ(prop(found, "Password"), QStringLiteral("s3cr\u00e9t"));
    EXPECT_TRUE(m_impostorMessages.empty());

    // A password without a user name: only the password and Enter.
    found = g->CreateProcess(hostCommand(QStringLiteral("/logon /delay:0 second.mdb")), QStringLiteral("second.mdb"),
                             QString(), QStringLiteral("pw"), 0, false, 5000);
    ASSERT_TRUE(found);
    EXPECT_EQ(prop(found, "UserName"), QString());
    EXPECT_EQ(prop(found, "Password"), QStringLiteral("pw"));
}

TEST_F(GlobalUtilityProcessesTest, ALogonDialogIsTypedIntoAtMostOncePerCall)
{
    NEED_FIXTURE_HOST();
    // Logon dialogs of the started program, opened on its behalf while the
    // member waits: a new one each time the last one has received its Enter
    // key. Only the first may be typed into.
    struct State {
        QList<os::DWORD> before = os::runningHostInstances();
        bool calling = true;
        std::vector<ui::HWND> dialogs;
        std::vector<std::shared_ptr<std::vector<ui::UINT>>> received;
    };
    auto state = std::make_shared<State>();
    auto openLogon = [state](os::DWORD pid) {
        ui::WindowDescription dlg;
        dlg.className = QStringLiteral("ReopenedLogon");
        dlg.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE;
        dlg.processId = pid;
        const ui::HWND w = ui::createWindow(dlg);
        auto messages = std::make_shared<std::vector<ui::UINT>>();
        for (ui::DWORD style : {ui::DWORD(0), ui::ES_PASSWORD}) {
            ui::WindowDescription field;
            field.className = QStringLiteral("Edit");
            field.style = ui::WS_CHILD | ui::WS_VISIBLE | style;
            field.parent = w;
            field.handler = [messages](ui::HWND, ui::UINT msg, ui::WPARAM, ui::LPARAM) { messages->push_back(msg); };
            ui::createWindow(field);
        }
        state->dialogs.push_back(w);
        state->received.push_back(messages);
    };
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [state, openLogon, weak = std::weak_ptr<std::function<void()>>(tick)] {
        if (!state->calling) return;
        os::DWORD pid = 0;
        for (os::DWORD p : os::runningHostInstances())
            if (!state->before.contains(p)) pid = p;
        const bool answered = !state->received.empty() &&
                              std::count(state->received.back()->begin(), state->received.back()->end(),
                                         ui::UINT(ui::WM_KEYDOWN)) > 0;
        if (pid && state->dialogs.size() < 3 && (state->dialogs.empty() || answered)) {
            if (!state->dialogs.empty()) ui::DestroyWindow(state->dialogs.back());
            openLogon(pid);
        }
        if (auto next = weak.lock()) os::postDelayed(0, 10, *next);
    };
    os::postDelayed(0, 0, *tick);

    EXPECT_FALSE(g->CreateProcess(hostCommand(QStringLiteral("/delay:100000 reopened.doc")),
                                  QStringLiteral("reopened.doc"), QStringLiteral("Admin"), QStringLiteral("pw"), 0,
                                  false, 500));
    state->calling = false;
    os::Sleep(30);  // what was posted arrives
    ASSERT_GE(state->dialogs.size(), 2u);
    for (ui::HWND w : state->dialogs) ui::DestroyWindow(w);

    // The first dialog: five characters of the name, two of the password
    // and the Enter key; the dialog that opened again: nothing.
    const std::vector<ui::UINT>& first = *state->received[0];
    EXPECT_EQ(std::count(first.begin(), first.end(), ui::UINT(0x0102)), 7);
    EXPECT_EQ(std::count(first.begin(), first.end(), ui::UINT(ui::WM_KEYDOWN)), 1);
    for (size_t i = 1; i < state->received.size(); ++i) EXPECT_TRUE(state->received[i]->empty()) << i;
}

TEST_F(GlobalUtilityProcessesTest, ADialogOfAnotherProcessReceivesNothing)
{
    NEED_FIXTURE_HOST();
    impostor();
    // The started program shows no logon; ours has the same shape.
    EXPECT_TRUE(g->CreateProcess(hostCommand(QStringLiteral("/delay:200 plain.doc")), QStringLiteral("plain.doc"),
                                 QStringLiteral("Admin"), QStringLiteral("secret"), 0, false, 5000));
    os::Sleep(20);
    EXPECT_TRUE(m_impostorMessages.empty());
}

TEST_F(GlobalUtilityProcessesTest, WithoutAPasswordNothingIsTyped)
{
    NEED_FIXTURE_HOST();
    // The logon waits for ever: nothing is typed although a user name is given.
    EXPECT_FALSE(g->CreateProcess(hostCommand(QStringLiteral("/logon /delay:0 locked.mdb")), QStringLiteral("locked.mdb"),
                                  QStringLiteral("Admin"), QString(), 0, false, 200));
    os::Sleep(20);
    bool sawLogon = false;
    for (ui::HWND w = ui::GetWindow(ui::GetDesktopWindow(), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT)) {
        if (ui::GetClassName(w) != QLatin1String("FixtureLogon")) continue;
        sawLogon = true;
        for (ui::HWND c = ui::GetWindow(w, ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT)) {
            if (ui::GetClassName(c) == QLatin1String("Edit")) {
                EXPECT_EQ(ui::GetWindowText(c), QString());
            }
        }
    }
    EXPECT_TRUE(sawLogon);
}

TEST_F(GlobalUtilityProcessesTest, InvalidKeyStartsNothing)
{
    for (int32_t key : {255, -1}) {
        const auto before = os::runningHostInstances().size();
        const com::Error e = errorOf([&] {
            g->CreateProcess(hostCommand(QStringLiteral("x.doc")), QStringLiteral("x.doc"), QString(), QString(), key,
                             false, 100);
        });
        EXPECT_EQ(e.number(), messageError(1005)) << key;
        EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid argument."),
                                           QStringLiteral("GlobalUtility"), QStringLiteral("CreateProcess")));
        EXPECT_EQ(os::runningHostInstances().size(), before);
    }
}

TEST_F(GlobalUtilityProcessesTest, AFailedStartRaisesTheSystemErrorAndReleasesTheKey)
{
    const com::Error e = errorOf([&] {
        g->CreateProcess(QStringLiteral("/no/such/folder/program"), QStringLiteral("x.doc"), QString(), QString(),
                         ui::VK_SHIFT, false, 1000);
    });
    EXPECT_EQ(e.number(), systemError(3));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("The system cannot find the path specified.")));
    EXPECT_GE(ui::GetAsyncKeyState(ui::VK_SHIFT), 0);
}

TEST_F(GlobalUtilityProcessesTest, AProgramThatEndsGivesNothingUnlessItsDocumentIsThere)
{
    // An hour's time-out: a wait for it would end the test program first.
    EXPECT_FALSE(g->CreateProcess(QStringLiteral("/bin/true"), QStringLiteral("nobody.doc"), QString(), QString(), 0,
                                  false, 3600000));

    // Another process registered the document already: it is returned.
    auto probe = com::make<Probe>();
    const int32_t number = g->RegisterFile(QStringLiteral("published.doc"), static_cast<com::IDispatch*>(probe.get()));
    com::ComPtr<com::IDispatch> found = g->CreateProcess(QStringLiteral("/bin/true"), QStringLiteral("PUBLISHED.DOC"),
                                                         QString(), QString(), 0, false, 20000);
    EXPECT_TRUE(com::sameObject(found.get(), static_cast<com::IDispatch*>(probe.get())));
    g->UnregisterFile(number);
}

TEST_F(GlobalUtilityProcessesTest, RunningObjectRegistrations)
{
    const int before = Probe::live();
    int32_t first = 0, second = 0;
    {
        auto a = com::make<Probe>();
        auto b = com::make<Probe>();
        first = g->RegisterFile(QStringLiteral("C:\\Data\\Doc.mdb"), static_cast<com::IDispatch*>(a.get()));
        second = g->RegisterFile(QStringLiteral("C:\\Data\\Doc.mdb"), static_cast<com::IDispatch*>(b.get()));
        EXPECT_NE(first, second);
        // Looked up without regard to case: the earlier registration.
        EXPECT_TRUE(com::sameObject(g->GetFile(QStringLiteral("c:\\data\\DOC.MDB")).get(),
                                    static_cast<com::IDispatch*>(a.get())));
    }
    // The table keeps the objects alive.
    EXPECT_EQ(Probe::live(), before + 2);
    g->UnregisterFile(first);
    EXPECT_TRUE(g->GetFile(QStringLiteral("C:\\Data\\Doc.mdb")));
    g->UnregisterFile(second);
    EXPECT_EQ(Probe::live(), before);
    EXPECT_FALSE(g->GetFile(QStringLiteral("C:\\Data\\Doc.mdb")));

    // A number withdrawn already: the table's status.
    const com::Error e = errorOf([&] { g->UnregisterFile(second); });
    EXPECT_EQ(e.number(), com::E_INVALIDARG);
    EXPECT_TRUE(e.description().contains(QStringLiteral("zkcom.GlobalUtility.UnregisterFile.")));

    EXPECT_FALSE(g->GetFile(QString()));
    EXPECT_FALSE(g->GetFile(QStringLiteral("")));
    EXPECT_EQ(errorOf([&] { g->RegisterFile(QString(), nullptr); }).number(), messageError(1005));
}

TEST_F(GlobalUtilityProcessesTest, GetFileOfAnObjectWithoutDispatchRaises)
{
    class Plain : public com::Object {};
    auto plain = com::make<Plain>();
    const int32_t number = g->RegisterFile(QStringLiteral("plain"), plain.get());
    EXPECT_EQ(errorOf([&] { g->GetFile(QStringLiteral("plain")); }).number(), com::E_NOINTERFACE);
    g->UnregisterFile(number);
}

TEST_F(GlobalUtilityProcessesTest, RegisterAndUnregisterServer)
{
    const QString library = com::modulePath(reinterpret_cast<const void*>(&zkcom::messageText));
    ASSERT_FALSE(library.isEmpty());
    EXPECT_EQ(g->RegisterServer(library), com::S_OK);
    EXPECT_TRUE(reg::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\zkcom.GlobalUtility")));
    EXPECT_EQ(g->GetServerPath(QStringLiteral("zkcom.GlobalUtility")), library);
    EXPECT_EQ(g->UnregisterServer(library), com::S_OK);
    EXPECT_FALSE(reg::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\zkcom.GlobalUtility")));

    // A failing registration is returned, not raised.
    QFile hive(QDir(m_registry.path()).filePath(QStringLiteral("HKEY_CLASSES_ROOT.hive")));
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    hive.write("damaged\n");
    hive.close();
    EXPECT_TRUE(com::FAILED(g->RegisterServer(library)));
}

TEST_F(GlobalUtilityProcessesTest, ServerFailuresDifferBetweenRegisterAndUnregister)
{
    // A library of ours without the entry points.
    const QString noEntries = QDir(binFolder()).filePath(QStringLiteral("libkxplat_registry.so"));
    ASSERT_TRUE(QFileInfo::exists(noEntries));
    const QString missing = QDir(binFolder()).filePath(QStringLiteral("libnothing-here.so"));

    com::Error e = errorOf([&] { g->RegisterServer(noEntries); });
    EXPECT_EQ(e.number(), systemError(127));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("The specified procedure could not be found.")));
    EXPECT_EQ(errorOf([&] { g->RegisterServer(missing); }).number(), systemError(126));

    e = errorOf([&] { g->UnregisterServer(noEntries); });
    EXPECT_EQ(e.number(), messageError(1007));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("There is no description for this error.")));
    e = errorOf([&] { g->UnregisterServer(missing); });
    EXPECT_EQ(e.number(), messageError(1006));
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("File not found."),
                                       QStringLiteral("GlobalUtility"), QStringLiteral("UnregisterServer")));

    EXPECT_EQ(errorOf([&] { g->RegisterServer(QString()); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { g->UnregisterServer(QString()); }).number(), messageError(1005));
}

TEST_F(GlobalUtilityProcessesTest, GetServerPath)
{
    const QString root = QStringLiteral("HKEY_CLASSES_ROOT\\");
    auto progId = [&](const QString& name, const QString& clsid) {
        ASSERT_EQ(reg::writeString(root + name + QStringLiteral("\\CLSID"), QString(), clsid), 0);
    };
    const QString inproc = QStringLiteral("{11111111-0000-0000-0000-000000000001}");
    const QString local = QStringLiteral("{11111111-0000-0000-0000-000000000002}");
    const QString expand = QStringLiteral("{11111111-0000-0000-0000-000000000003}");
    const QString wrongType = QStringLiteral("{11111111-0000-0000-0000-000000000004}");
    const QString both = QStringLiteral("{11111111-0000-0000-0000-000000000005}");
    progId(QStringLiteral("Test.Inproc"), inproc);
    progId(QStringLiteral("Test.Local"), local);
    progId(QStringLiteral("Test.Expand"), expand);
    progId(QStringLiteral("Test.WrongType"), wrongType);
    progId(QStringLiteral("Test.Both"), both);
    progId(QStringLiteral("Test.LongId"), inproc + QStringLiteral("x"));
    progId(QStringLiteral("Test.NoServer"), QStringLiteral("{11111111-0000-0000-0000-000000000009}"));
    const QString clsid = root + QStringLiteral("CLSID\\");
    ASSERT_EQ(reg::writeString(clsid + inproc + QStringLiteral("\\InprocServer32"), QString(), QStringLiteral("/opt/k/libin.so")), 0);
    ASSERT_EQ(reg::writeString(clsid + local + QStringLiteral("\\LocalServer32"), QString(),
                               QStringLiteral("C:\\Program Files\\Office\\MSACCESS.EXE /Automation")),
              0);
    ASSERT_EQ(reg::writeString(clsid + expand + QStringLiteral("\\InprocServer32"), QString(),
                               QStringLiteral("%KX_TEST_SERVER_HOME%/lib/x.so"), reg::REG_EXPAND_SZ),
              0);
    ASSERT_EQ(reg::writeDword(clsid + wrongType + QStringLiteral("\\InprocServer32"), QString(), 7), 0);
    ASSERT_EQ(reg::writeString(clsid + both + QStringLiteral("\\InprocServer32"), QString(), QStringLiteral("in.so")), 0);
    ASSERT_EQ(reg::writeString(clsid + both + QStringLiteral("\\LocalServer32"), QString(), QStringLiteral("out.exe")), 0);
    qputenv("KX_TEST_SERVER_HOME", "/home/kx");

    const struct {
        const char* progId;
        QString path;
    } cases[] = {
        {"Test.Inproc", QStringLiteral("/opt/k/libin.so")},
        {"test.inproc", QStringLiteral("/opt/k/libin.so")},
        // A local server's text as registered, switches included.
        {"Test.Local", QStringLiteral("C:\\Program Files\\Office\\MSACCESS.EXE /Automation")},
        {"Test.Expand", QStringLiteral("/home/kx/lib/x.so")},
        {"Test.Both", QStringLiteral("in.so")},
        // A class id longer than 38 characters counts as missing.
        {"Test.LongId", QString()},
        {"Test.NoServer", QString()},
        {"Not.Registered", QString()},
        // A class id is no ProgID.
        {"{11111111-0000-0000-0000-000000000001}", QString()},
        {"", QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(g->GetServerPath(QString::fromLatin1(c.progId)), c.path) << c.progId;

    const com::Error e = errorOf([&] { g->GetServerPath(QStringLiteral("Test.WrongType")); });
    EXPECT_EQ(e.number(), messageError(3001));
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid case selector"),
                                       QStringLiteral("GlobalUtility"), QStringLiteral("GetServerPath")));
    EXPECT_EQ(errorOf([&] { g->GetServerPath(QString()); }).number(), messageError(1005));
    qunsetenv("KX_TEST_SERVER_HOME");
}
