// What happens around an attached Access: an Access that holds the file
// exclusively gives the project its own database; the user closing the
// database or ending Access; the windows Access owns at the attach; a start
// that Access never answers and one that ends at once; and the add-in
// loaded by an Access that is not 2000.

#include "AcTestSupport.h"

#include <Dispatcher.h>

#include <com/DispatchObject.h>
#include <os/Process.h>
#include <support/GlobalUtility.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>

#include <JetFile.h>
#include <Workgroup.h>

#include <sqlite3.h>

using namespace actest;
using namespace kxac90;

namespace {

class Lifecycle : public AcTest {
protected:
    Lifecycle()
    {
        const auto driver = com::make<Driver>();
        com::ComPtr<com::IDispatch> log;
        driver->Initialize(1, log);
        quietLog();
    }
    // An Access of the user's on `file`, with `switches` after the file.
    com::ComPtr<com::IDispatch> startOwnAccess(const QString& file, const QString& switches = {})
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        QString commandLine = u'"' + Utility::Access9EXEPath() + u"\" "_s + os::QuoteArgument(file);
        if (!switches.isEmpty()) commandLine += u' ' + switches;
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
    static ui::HWND mainWindow(com::IDispatch* app)
    {
        return ui::HWND(vb::CLng(com::getProperty(app, u"hWndAccessApp"_s)));
    }
    static os::DWORD processOf(ui::HWND hwnd)
    {
        os::DWORD pid = 0;
        ui::GetWindowThreadProcessId(hwnd, &pid);
        return pid;
    }
};

TEST_F(Lifecycle, AnAccessHoldingTheFileExclusivelyGivesItsOwnDatabase)
{
    const QString file = database(u"Held.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto own = startOwnAccess(file, u"/excl"_s);
    ASSERT_TRUE(own);
    const auto p = project(params(file));
    // The probe is refused (70): the project takes Access's database.
    const auto db = p->Database();
    ASSERT_TRUE(db) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(p->dispatcher());
    EXPECT_FALSE(p->startedAccess());
    EXPECT_TRUE(p->IsLocked());
    EXPECT_EQ(vb::CStr(com::getProperty(db.get(), u"Name"_s)), file);
    EXPECT_EQ(p->DatabaseUser(), u"Admin"_s);
    EXPECT_EQ(p->GetCollection(u"Tables"_s)->EnumObjects().section(u'\t', 0, 0), u"Orders"_s);
    EXPECT_TRUE(loggedTasks().isEmpty()) << loggedDescriptions().join(u'\n').toStdString();
    // The user's Access keeps running with its file.
    p->Deactivate();
    ASSERT_EQ(os::runningHostInstances().size(), 1);
    EXPECT_EQ(vb::CStr(com::getProperty(obj(com::call(own.get(), u"CurrentDb"_s)).get(), u"Name"_s)), file);
    p->TearDown();
}

TEST_F(Lifecycle, TheUserClosingTheDatabaseMakesTheProjectLetGoAndStartAgain)
{
    const QString file = database(u"Closed.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const auto p = project(params(file));
    ASSERT_TRUE(p->AccessApp());
    EXPECT_FALSE(p->startedAccess());

    com::call(own.get(), u"CloseCurrentDatabase"_s);
    EXPECT_FALSE(p->AccessAppIsLoaded());
    EXPECT_FALSE(p->dispatcher());
    EXPECT_FALSE(p->accessActivated());
    // The next use starts an Access of the project's own.
    ASSERT_TRUE(p->AccessApp()) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(p->startedAccess());
    EXPECT_EQ(os::runningHostInstances().size(), 2);
    p->Deactivate();
    EXPECT_EQ(os::runningHostInstances().size(), 1);
    p->TearDown();
}

TEST_F(Lifecycle, TheUserEndingAccessFailsOneCallThenTheProjectStartsAgain)
{
    const QString file = database(u"Ended.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const os::DWORD pid = processOf(mainWindow(own.get()));
    const auto p = project(params(file));
    ASSERT_TRUE(p->AccessApp());

    ASSERT_TRUE(os::findHostInstance(pid));
    os::findHostInstance(pid)->exit(0);
    // The lost connection reaches the caller once the instance is cleared.
    EXPECT_NE(numberOf([&] { p->AccessApp(); }), 0);
    EXPECT_FALSE(p->dispatcher());
    EXPECT_FALSE(p->accessActivated());
    // The call after it starts Access anew.
    ASSERT_TRUE(p->AccessApp()) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(p->startedAccess());
    p->Deactivate();
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    p->TearDown();
}

TEST_F(Lifecycle, TheWindowsAccessOwnsAreClosedAtTheAttachAndItsMainWindowMinimised)
{
    const QString file = database(u"Owned.mdb"_s);
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const ui::HWND main = mainWindow(own.get());
    ui::ShowWindow(main, ui::SW_RESTORE);
    const os::DWORD pid = processOf(main);
    std::vector<QString> closed;
    auto window = [&](const QString& text, ui::HWND owner) {
        ui::WindowDescription d;
        d.className = u"#32770"_s;
        d.text = text;
        d.style = 0x80000000u;  // WS_POPUP
        d.owner = owner;
        d.processId = pid;
        d.handler = [&closed, text](ui::HWND hwnd, ui::UINT message, ui::WPARAM, ui::LPARAM) {
            if (message == ui::WM_CLOSE) {
                closed.push_back(text);
                ui::DestroyWindow(hwnd);
            }
        };
        return ui::createWindow(d);
    };
    const ui::HWND first = window(u"first"_s, main);
    const ui::HWND second = window(u"second"_s, main);
    const ui::HWND alone = window(u"alone"_s, 0);

    const auto p = project(params(file));
    ASSERT_TRUE(p->AccessApp());
    ui::WaitPumping(50);
    EXPECT_FALSE(ui::IsWindow(first));
    EXPECT_FALSE(ui::IsWindow(second));
    EXPECT_TRUE(ui::IsWindow(alone));
    // Closed in the order of the windows from the top of the z-order.
    EXPECT_EQ(closed, (std::vector<QString>{u"second"_s, u"first"_s}));
    EXPECT_TRUE(ui::IsIconic(main));
    p->Deactivate();
    ui::DestroyWindow(alone);
    p->TearDown();
}

// The workgroup's Admin given a password, so that an Access that logs on
// as Admin without one waits in its Logon popup.
void protectAdmin(const QString& workgroup)
{
    const auto file = jet::JetFile::openAs(workgroup, jet::Format::Workgroup, false);
    const QByteArray sql = "UPDATE MSysAccounts SET Password = '" + jet::Workgroup::digest(u"secret"_s).toUtf8()
                           + "' WHERE Name = 'Admin'";
    ASSERT_EQ(sqlite3_exec(file->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(Lifecycle, AnAccessThatNeverOffersTheFileIsGivenUpAfterTenSeconds)
{
    // An Access project: Access is started at once, logs on as Admin
    // without a password and waits for an answer to its Logon popup.
    const QString temporary = database(u"kxtemp.mdb"_s);
    const auto own = startOwnAccess(temporary);
    ASSERT_TRUE(own);
    com::call(own.get(), u"CloseCurrentDatabase"_s);
    const QString adp = path(u"Slow.adp"_s);
    com::call(own.get(), u"NewAccessProject"_s, adp, u"PROVIDER=SQLOLEDB.1;DATA SOURCE=(local)"_s);
    com::call(own.get(), u"Quit"_s, 2);
    const QString workgroup = path(u"guarded.mdw"_s);
    ASSERT_TRUE(QFile::copy(AcTest::workgroup(), workgroup));
    protectAdmin(workgroup);
    const QString registered = AcTest::workgroup();
    reg::writeString(QString::fromUtf16(kBuild.workgroupKey), u"SystemDB"_s, workgroup);

    Params pp = params(adp);
    pp.type = u"Project"_s;
    const auto p = project(pp);
    const int64_t start = ui::tickMilliseconds();
    QString description;
    EXPECT_EQ(numberOf([&] { p->AccessApp(); }, &description), -32767);
    const int64_t waited = ui::tickMilliseconds() - start;
    reg::writeString(QString::fromUtf16(kBuild.workgroupKey), u"SystemDB"_s, registered);
    EXPECT_EQ(description, u"Unable to start and/or communicate with Access 2000"_s);
    EXPECT_GE(waited, 9900);
    // A start that failed with an error is not marked as tried: the next
    // call tries again. The Access that did not answer keeps running,
    // minimised, waiting for its logon.
    EXPECT_FALSE(p->accessActivated());
    EXPECT_FALSE(p->dispatcher());
    EXPECT_EQ(os::runningHostInstances().size(), 1);
    p->TearDown();
}

TEST_F(Lifecycle, AnAccessThatEndsAtOnceIsGivenUpAtOnce)
{
    // Access refuses a database file it cannot open (here: not a database)
    // and ends; the start does not wait out its ten seconds.
    const QString adp = path(u"Broken.adp"_s);
    {
        QFile f(adp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an Access project");
    }
    Params pp = params(adp);
    pp.type = u"Project"_s;
    const auto p = project(pp);
    QStringList messages;
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        messages << q.text;
        ui::ModalAnswer a;
        a.result = q.defaultResult;
        return a;
    });
    const int64_t start = ui::tickMilliseconds();
    QString description;
    EXPECT_EQ(numberOf([&] { p->AccessApp(); }, &description), -32767);
    EXPECT_EQ(description, u"Unable to start and/or communicate with Access 2000"_s);
    EXPECT_EQ(messages, QStringList{u"Unrecognized database format '"_s + adp + u"'."_s});
    EXPECT_LT(ui::tickMilliseconds() - start, 5000);
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    p->TearDown();
}

// An Application that answers SysCmd(acSysCmdAccessVer) with `version`.
struct IVersionedApp : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{0E0C3D51-2B7A-4F8E-9C1D-6A2B3C4D5E6F}"_s);
        return id;
    }
    virtual com::Variant SysCmd(int32_t action) = 0;
    virtual int32_t hWndAccessApp() = 0;
};

class VersionedApp : public com::DispatchObject<VersionedApp, IVersionedApp> {
public:
    explicit VersionedApp(QString version) : m_version(std::move(version)) {}
    static const com::InterfaceTable<IVersionedApp>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<IVersionedApp>(u"IVersionedApp"_s)
                                      .method(u"SysCmd"_s, 1, &IVersionedApp::SysCmd, {"Action"})
                                      .propget(u"hWndAccessApp"_s, 2, &IVersionedApp::hWndAccessApp);
        return table;
    }
    com::Variant SysCmd(int32_t action) override
    {
        ++calls;
        return action == 7 ? com::Variant(m_version) : com::Variant();
    }
    int32_t hWndAccessApp() override { return 4711; }
    int calls = 0;

private:
    QString m_version;
};

TEST_F(Lifecycle, TheAddInStaysSilentInAnAccessThatIsNot2000)
{
    const auto utility = com::make<zkcom::GlobalUtility>();
    for (const QString& version : {u"8.0"_s, u"10.0"_s, u"9.0 "_s, u"9"_s}) {
        SCOPED_TRACE(version.toStdString());
        const auto app = com::make<VersionedApp>(version);
        const auto connection = com::make<Connection>();
        com::Variant custom;
        connection->OnConnection(app.get(), acc::ext_cm_Startup, nullptr, custom);
        EXPECT_EQ(app->calls, 1);
        EXPECT_FALSE(connection->dispatcher());
        EXPECT_FALSE(utility->GetFile(u"kxac904711"_s));
        // Nothing to disconnect, nothing to revoke.
        EXPECT_EQ(numberOf([&] { connection->OnDisconnection(acc::ext_dm_HostShutdown, custom); }), 0);
    }
}

}  // namespace

namespace {

// The project's database is Access's own (Access holds the file alone);
// the user closes that database in Access and the project finds out before
// it lets go: the database is let go unclosed, as it belongs to that Access
// (a Close on it, after its Access went, was the fault of a process ending
// after it had reached a form).
TEST_F(Lifecycle, AccesssOwnDatabaseIsNotClosedAfterItsAccessLetItGo)
{
    const QString file = database(u"Gone.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto own = startOwnAccess(file, u"/excl"_s);
    ASSERT_TRUE(own);
    const auto p = project(params(file));
    const auto db = p->Database();
    ASSERT_TRUE(db) << loggedDescriptions().join(u'\n').toStdString();
    ASSERT_TRUE(p->dispatcher());

    com::call(own.get(), u"CloseCurrentDatabase"_s);
    EXPECT_FALSE(p->AccessAppIsLoaded());
    EXPECT_FALSE(p->dispatcher());
    EXPECT_EQ(numberOf([&] { p->CloseDatabase(); }), 0);
    // Not closed by the project (its members raise 3420 once closed).
    EXPECT_EQ(numberOf([&] { com::getProperty(db.get(), u"TableDefs"_s); }), 0);
    EXPECT_TRUE(loggedTasks().isEmpty()) << loggedDescriptions().join(u'\n').toStdString();
    p->Deactivate();
    p->TearDown();
}

}  // namespace
