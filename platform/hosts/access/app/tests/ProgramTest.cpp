// The programs Access2000 and Access97 started through os::CreateProcess:
// command lines, add-ins, logon and database passwords, startup, the
// running-object entries and the end of the instance.

#include "AppTestSupport.h"

#include "AccessProjectFile.h"
#include "AppHost.h"
#include "DesignObject.h"
#include "DesignStore.h"
#include "JetError.h"
#include "LockFile.h"
#include "PropertyTable.h"
#include "RelationshipsWindow.h"
#include "Statement.h"
#include "Workgroup.h"
#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/Registration.h"
#include "com/RunningObjectTable.h"
#include "os/EventPump.h"
#include "os/Process.h"
#include "registry/Registry.h"
#include "ui/Keyboard.h"
#include "ui/ModalBroker.h"
#include "ui/Window.h"

#include <testsupport/StartedPrograms.h>

#include <QFileInfo>

using namespace acctest;
using namespace acc;
using com::Variant;

namespace {

// One log shared by the add-in object and the test bodies. The add-in is created through its class
// object, not by the test, so a function-wide static is how its calls get back. SetUp clears it,
// so a test sees entries of its own instances only.
QStringList& calls()
{
    static QStringList log;
    return log;
}

// The same id goes into the class object's registration and into the CLSID key of
// "Kx.AccessFixture". The two must agree, or the ProgId leads to no object.
const com::CLSID& addInClass()
{
    static const com::CLSID id = com::GUID::fromString(u"{5B1E7C20-8A3D-4F6E-9C0B-1D2E3F4A5B6C}"_s);
    return id;
}

// An add-in as the driver's: on connection it publishes itself under
// "kxac90" + the main window's handle and notes whether the database's
// entry is there yet at each step.
class FixtureAddIn : public com::DispatchObject<FixtureAddIn, IDTExtensibility2> {
public:
    // Static because the test never holds the add-in object and can't hand it a path. It must be
    // set before the program starts, since OnStartupComplete reads it during startup.
    static QString databasePath;

    static const com::InterfaceTable<IDTExtensibility2>& dispatchTable()
    {
        // Maps the five IDTExtensibility2 names to dispatch ids 1 to 5 and to the overrides below.
        // It is built on the first call and then reused.
        static const auto t = com::InterfaceTable<IDTExtensibility2>(u"IDTExtensibility2"_s)
                                  .method(u"OnConnection"_s, 1, &IDTExtensibility2::OnConnection)
                                  .method(u"OnDisconnection"_s, 2, &IDTExtensibility2::OnDisconnection)
                                  .method(u"OnAddInsUpdate"_s, 3, &IDTExtensibility2::OnAddInsUpdate)
                                  .method(u"OnStartupComplete"_s, 4, &IDTExtensibility2::OnStartupComplete)
                                  .method(u"OnBeginShutdown"_s, 5, &IDTExtensibility2::OnBeginShutdown);
        return t;
    }
    // Does two things in a fixed order: logs what the host passed in, then enters this object in
    // the running-object table. The window handle is read from the application, so the main window
    // must exist by the time add-ins connect.
    void OnConnection(com::IDispatch* application, ext_ConnectMode mode, com::IDispatch* addIn,
                      Variant& custom) override
    {
        const int32_t hwnd = com::getProperty(application, u"hWndAccessApp"_s).i4Val();
        // One entry holds version, connect mode, ProgId and whether `custom` is an array, as in
        // "OnConnection:9.0:1:Kx.AccessFixture:1". The last 1 is the bool printed as a number.
        calls() << u"OnConnection:%1:%2:%3:%4"_s.arg(com::getProperty(application, u"Version"_s).bstrVal())
                       .arg(mode)
                       .arg(com::getProperty(addIn, u"ProgId"_s).bstrVal())
                       .arg(custom.isArray());
        // The entry's name is "kxac90" followed by the handle in decimal, so a main window 1234
        // gives "kxac901234". A test that knows hWndAccessApp can rebuild the name.
        kxtest::runningObjectTable()->Register(0, static_cast<com::IDispatch*>(this),
                                              kxtest::fileMoniker(u"kxac90%1"_s.arg(hwnd)).get(), &m_number);
    }
    void OnDisconnection(ext_DisconnectMode mode, Variant&) override { calls() << u"OnDisconnection:%1"_s.arg(mode); }
    void OnAddInsUpdate(Variant&) override { calls() << u"OnAddInsUpdate"_s; }
    void OnStartupComplete(Variant&) override
    {
        // Logs 0 or 1 for the database's own entry at this moment. A 0 proves that startup is
        // reported to add-ins before the database is published.
        calls() << u"OnStartupComplete:%1"_s.arg(kxtest::isRunning(databasePath));
    }
    void OnBeginShutdown(Variant&) override { calls() << u"OnBeginShutdown"_s; }

private:
    uint32_t m_number = 0;
};

QString FixtureAddIn::databasePath;

// Fixture for starting the programs as a caller outside would: by command line, then through the
// running-object table or the windows. SetUp registers the plug-in, the add-in and an answerer for
// modal questions; a test calls start(), then waitFor() or popup(); TearDown ends whatever still
// runs.
class Program : public ::testing::Test {
protected:
    // The asserts end SetUp early when registration fails; the test body is then skipped, but
    // TearDown still runs.
    void SetUp() override
    {
        calls().clear();
        ASSERT_TRUE(kxtest::registerServer(QStringLiteral(KX_ACCESS_PLUGIN)));
        ASSERT_TRUE(kxtest::registerClassObject<FixtureAddIn>(addInClass(), &m_cookie));
        // Links the ProgId to the class registered above. The add-in key below names only the
        // ProgId, so the host needs this step to reach the class.
        reg::writeString(u"HKEY_CLASSES_ROOT\\Kx.AccessFixture\\CLSID"_s, {}, addInClass().toString());
        const QString addIns = u"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Access\\Addins\\"_s;
        // Three add-in entries, of which one may connect. This one has LoadBehavior 3, which
        // includes loading at startup; "Kx.NotLoaded" has 1, which doesn't; "Kx.Unregistered" has
        // 3, under the machine's key, but SetUp gives it no CLSID. The add-in test expects a
        // single OnConnection and no message.
        reg::writeDword(addIns + u"Kx.AccessFixture"_s, u"LoadBehavior"_s, 3);
        reg::writeDword(addIns + u"Kx.NotLoaded"_s, u"LoadBehavior"_s, 1);
        reg::writeDword(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\Access\\Addins\\Kx.Unregistered"_s,
                        u"LoadBehavior"_s, 3);
        // Gives each modal question its default answer, so a message box can't stall a run, and
        // keeps the text for the test to check. The logon and password popups don't come through
        // here; tests find them with popup() and type into them.
        m_responder = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            messages << q.text;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        // Instances end before the class object is revoked, and before `folder` is destroyed with
        // the fixture, so no running program still uses the add-in class or the database files.
        kxtest::endHostInstances();
        com::CoRevokeClassObject(m_cookie);
        // Key state isn't part of the fixture and would outlive the test. A Shift left down would
        // make a later instance bypass its startup form.
        ui::keybd_event(ui::VK_SHIFT, 0, ui::KEYEVENTF_KEYUP, 0);
    }
    QString program(int major) const
    {
        // Both programs lie beside the plug-in, in a folder for each version. Any `major` other
        // than 9 gives the Access 97 path.
        return QFileInfo(QStringLiteral(KX_ACCESS_PLUGIN)).absolutePath()
               + (major == 9 ? u"/Office/MSACCESS.EXE"_s : u"/Office97/MSACCESS.EXE"_s);
    }
    // Starts a program and returns without waiting for it to open anything; the caller follows
    // with waitFor(), popup() or waitForExit(). A failed start is recorded as a test failure, but
    // the function still returns, as ASSERT can't be used where a value is returned.
    os::PROCESS_INFORMATION start(int major, const QString& arguments)
    {
        os::PROCESS_INFORMATION pi{};
        // The program path is quoted because it may hold spaces. Both values go in with one arg()
        // call, so a "%1" inside the path or the arguments isn't replaced a second time.
        const QString line = u"\"%1\" %2"_s.arg(program(major), arguments);
        EXPECT_TRUE(os::CreateProcess(line, os::SW_SHOWMINIMIZED, &pi)) << os::GetLastError();
        m_started.push_back(pi);
        return pi;
    }
    // The Application published under the database's name, waited for.
    static com::ComPtr<com::IDispatch> waitFor(const QString& name)
    {
        // Returns null when the name doesn't turn up, so callers assert on the result before using
        // it.
        auto object = kxtest::waitForRunning(name);
        return object ? object.as<com::IDispatch>() : nullptr;
    }
    // The instance's top-level popup captioned `caption`, waited for.
    static ui::HWND popup(os::DWORD pid, const QString& caption)
    {
        // Up to 300 rounds with a 10 ms sleep after each, so a missing popup gives 0 after roughly
        // three seconds. Every round starts again from the first top-level window, as windows come
        // and go meanwhile.
        for (int i = 0; i < 300; ++i) {
            for (ui::HWND w = ui::GetWindow(ui::GetDesktopWindow(), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT)) {
                os::DWORD owner = 0;
                ui::GetWindowThreadProcessId(w, &owner);
                // Both conditions are needed: another instance may show a box with the same
                // caption, and this instance has other top-level windows.
                if (owner == pid && ui::GetWindowText(w) == caption) return w;
            }
            os::Sleep(10);
        }
        return 0;
    }
    // Types into the popup's fields as a starter does: the last child
    // without ES_PASSWORD is the name, the last with it the password.
    static void type(ui::HWND popup, const QString& name, const QString& password)
    {
        ui::HWND nameField = 0, passwordField = 0;
        for (ui::HWND c = ui::GetWindow(popup, ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT)) {
            // Non-edit children are skipped. The conditional picks which variable is assigned, so
            // of several fields of one kind the last one stays.
            if (ui::GetClassName(c) != u"Edit"_s) continue;
            (ui::GetWindowLong(c, ui::GWL_STYLE) & ui::ES_PASSWORD ? passwordField : nameField) = c;
        }
        // A password field is required, but a name field isn't: the database password box is used
        // with an empty name. A failure here leaves only this helper, not the calling test.
        ASSERT_TRUE(passwordField);
        if (nameField) {
            // Ten backspaces (character code 8) remove a prefilled name of up to ten characters,
            // so that "Ann" doesn't end up behind a name already there.
            for (int i = 0; i < 10; ++i) ui::PostMessage(nameField, ui::WM_CHAR, 8, 0);
            for (QChar ch : name) ui::PostMessage(nameField, ui::WM_CHAR, ch.unicode(), 0);
        }
        for (QChar ch : password) ui::PostMessage(passwordField, ui::WM_CHAR, ch.unicode(), 0);
        // Posted messages keep their order, so Return is handled after the last character. Nothing
        // here waits; the caller has to watch for the result.
        ui::PostMessage(passwordField, ui::WM_KEYDOWN, ui::VK_RETURN, 0);
    }

    Folder folder;
    QStringList messages;
    std::vector<os::PROCESS_INFORMATION> m_started;
    uint32_t m_cookie = 0;
    // Declared last and so destroyed first. Its callback writes to `messages` through `this`, and
    // must be gone before that list is.
    std::unique_ptr<ui::ModalBroker::Scoped> m_responder;
};

// Follows the registration from both ends: from the program path to its entry function, and from
// the TypeLib key to a library that loads and states the same version.
TEST_F(Program, RegistrationNamesBothProgramsAndTheirLibraries)
{
    struct Case {
        int major;
        QString entry;
        QString library;
    };
    for (const Case& c : {Case{9, u"KxStartAccess9"_s, u"Office/msacc9.olb"_s},
                          Case{8, u"KxStartAccess8"_s, u"Office97/msacc8.olb"_s}}) {
        SCOPED_TRACE(c.major);
        os::StandInProgram p;
        ASSERT_TRUE(os::findStandInProgram(program(c.major), &p));
        EXPECT_EQ(p.entry, c.entry);
        QString path;
        // Both versions share one library id, so only the version subkey tells them apart: major 9
        // reads "9.0" and major 8 reads "8.0".
        ASSERT_TRUE(reg::readString(
            u"HKEY_CLASSES_ROOT\\TypeLib\\%1\\%2.0\\0\\win32"_s.arg(libraryId().toString()).arg(c.major), {}, &path));
        EXPECT_TRUE(path.endsWith(c.library)) << path.toStdString();
        com::ComPtr<com::ITypeLib> lib;
        ASSERT_EQ(com::LoadTypeLib(path, lib.put()), com::S_OK);
        const com::TLIBATTR* attr = nullptr;
        ASSERT_EQ(lib->GetLibAttr(&attr), com::S_OK);
        EXPECT_EQ(attr->wMajorVerNum, c.major);
        // The attributes belong to the library and have to be given back to it. The check before
        // is an EXPECT, so this is reached even when the version is wrong.
        lib->ReleaseTLibAttr(attr);
    }
}

TEST_F(Program, AddInsConnectAndPublishBeforeTheDatabaseEntry)
{
    const QString mdb = folder.database(u"Addin.mdb"_s);
    // Set before start(), because the add-in may already read it while the program is starting.
    FixtureAddIn::databasePath = mdb;
    auto pi = start(9, u"\"%1\""_s.arg(mdb));
    // Besides giving the object, this is the synchronisation point: the database's entry comes
    // after OnStartupComplete, so once it is there the startup part of the log is complete.
    auto application = waitFor(mdb);
    ASSERT_TRUE(application);
    const int32_t hwnd = com::getProperty(application.get(), u"hWndAccessApp"_s).i4Val();
    EXPECT_TRUE(kxtest::isRunning(u"kxac90%1"_s.arg(hwnd)));
    // Compares the whole list, so an extra connection by one of the other two add-in entries would
    // fail too. Mode 1 is ext_cm_Startup, and the final 0 says the database wasn't published yet.
    EXPECT_EQ(calls(), (QStringList{u"OnConnection:9.0:1:Kx.AccessFixture:1"_s, u"OnStartupComplete:0"_s}));
    EXPECT_EQ(ui::GetClassName(ui::HWND(hwnd)), u"OMain"_s);
    EXPECT_EQ(ui::GetClassName(ui::GetWindow(ui::HWND(hwnd), ui::GW_CHILD)), u"MDIClient"_s);
    const Variant project = com::getProperty(application.get(), u"CurrentProject"_s);
    EXPECT_EQ(com::getProperty(project.dispatchVal(), u"FullName"_s).bstrVal(), mdb);
    EXPECT_EQ(com::getProperty(application.get(), u"CurrentUser"_s).bstrVal(), u"Admin"_s);

    // Quit without saving: the add-in hears of it, every entry goes, every object dies.
    com::call(application.get(), u"Quit"_s, Variant::i4(acQuitSaveNone));
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);
    // mid(2) leaves out the two startup entries already checked. Disconnect mode 0 is
    // ext_dm_HostShutdown.
    EXPECT_EQ(calls().mid(2), (QStringList{u"OnBeginShutdown"_s, u"OnDisconnection:0"_s}));
    EXPECT_FALSE(kxtest::isRunning(mdb));
    // The add-in's own OnDisconnection only logs and revokes nothing, so its entry has to go with
    // the instance.
    EXPECT_FALSE(kxtest::isRunning(u"kxac90%1"_s.arg(hwnd)));
    // `application` and `project` are still referenced here. Holding them doesn't keep the
    // instance alive; calls on them fail with 462 instead.
    EXPECT_EQ(errorOf([&] { com::getProperty(application.get(), u"Name"_s); }), 462);
    EXPECT_EQ(errorOf([&] { com::getProperty(project.dispatchVal(), u"FullName"_s); }), 462);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Program, TerminateProcessEndsWithoutCallsAndKillsTheObjects)
{
    const QString mdb = folder.database(u"Kill.mdb"_s);
    auto pi = start(9, u"\"%1\""_s.arg(mdb));
    auto application = waitFor(mdb);
    ASSERT_TRUE(application);
    ASSERT_TRUE(os::TerminateProcess(pi.hProcess, 9));
    // The 9 is the exit code handed to TerminateProcess, not the program's version; the process
    // must report it unchanged.
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 9u);
    EXPECT_FALSE(kxtest::isRunning(mdb));
    EXPECT_EQ(errorOf([&] { com::getProperty(application.get(), u"Version"_s); }), 462);
    EXPECT_FALSE(calls().contains(u"OnBeginShutdown"_s));
}

TEST_F(Program, Access97HasNoAddInsAndRefusesJet4)
{
    const QString mdb = folder.database(u"Old.mdb"_s, jet::Format::Jet3);
    start(8, u"\"%1\""_s.arg(mdb));
    auto application = waitFor(mdb);
    ASSERT_TRUE(application);
    // SetUp registered the add-in for this test as well, so the empty log shows that this version
    // ignores the add-in keys.
    EXPECT_TRUE(calls().isEmpty());
    // Access 97 is asked for its version through SysCmd, where 7 is acSysCmdAccessVer.
    EXPECT_EQ(com::call(application.get(), u"SysCmd"_s, Variant::i4(7)).bstrVal(), u"8.0"_s);
    EXPECT_EQ(com::dispIdOf(application.get(), u"Quit"_s), 12);
    // CurrentProject came with Access 2000, so in this version the name itself must be unknown,
    // not merely without a value.
    EXPECT_THROW(com::dispIdOf(application.get(), u"CurrentProject"_s), com::Error);
    // The file has been given the version's AccessVersion.
    com::call(application.get(), u"Quit"_s);
    auto file = jet::JetFile::open(mdb, jet::Engine::Dao35, true);
    const auto props = file->properties(file->objectId(u"MSysDb"_s), {});
    ASSERT_EQ(props.size(), 1);
    EXPECT_EQ(props[0].name, u"AccessVersion"_s);
    EXPECT_EQ(props[0].value.toString(), u"07.53"_s);

    const QString jet4 = folder.database(u"New.mdb"_s);
    // The bytes from before the refused start, compared at the end to show that the refusal
    // changed nothing. Should this read fail, the array is empty and the comparison fails rather
    // than passing unnoticed.
    const QByteArray before = [&] {
        QFile f(jet4);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto pi = start(8, u"\"%1\""_s.arg(jet4));
    // The instance ends by itself with 2: the default answer closes its one message, and no caller
    // has to quit it.
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 2u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"Unrecognized database format"_s)) << messages[0].toStdString();
    QFile f(jet4);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(Program, CommandLinesOutsideTheSwitchesAreRefused)
{
    const QString mdb = folder.database(u"Args.mdb"_s);
    struct Case {
        QString arguments;
        bool accepted;
    };
    // Accepted rows show that case doesn't matter and that an empty quoted string counts as a
    // value. Refused rows cover an unknown switch, a repeated one (/excl and /EXCL are the same),
    // a missing value, a second file and /cmd.
    const Case cases[] = {
        {u"\"%1\" /nostartup"_s.arg(mdb), true},
        {u"\"%1\" /NOSTARTUP /user Admin /pwd \"\""_s.arg(mdb), true},
        {u"\"%1\" /x"_s.arg(mdb), false},
        {u"\"%1\" /nostartup /nostartup"_s.arg(mdb), false},
        {u"\"%1\" /excl /EXCL"_s.arg(mdb), false},
        {u"\"%1\" /user"_s.arg(mdb), false},
        {u"\"%1\" /user /nostartup"_s.arg(mdb), false},  // a value that is a switch
        {u"\"%1\" other.mdb"_s.arg(mdb), false},
        {u"\"%1\" /cmd \"x\""_s.arg(mdb), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        // The list grows over the whole test, so it is emptied for each row; otherwise the second
        // refused row would see two messages.
        messages.clear();
        auto pi = start(9, c.arguments);
        if (c.accepted) {
            ASSERT_TRUE(waitFor(mdb));
            EXPECT_TRUE(messages.isEmpty());
            os::TerminateProcess(pi.hProcess, 0);
        } else {
            EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 2u);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(u"command line"_s));
        }
        // All rows use the same database. Without waiting for the end, waitFor() in the next row
        // could find the entry of the instance just terminated.
        kxtest::waitForExit(pi.hProcess);
    }
}

TEST_F(Program, ExclHoldsTheFileForTheInstanceAlone)
{
    const QString mdb = folder.database(u"Excl.mdb"_s);
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive);
        auto pi = start(9, u"\"%1\"%2"_s.arg(mdb, exclusive ? u" /excl"_s : QString()));
        const auto application = waitFor(mdb);
        ASSERT_TRUE(application);
        // Checked for both values, so an instance without /excl must also be seen not to hold the
        // file alone.
        EXPECT_EQ(jet::LockFile::heldExclusively(mdb), exclusive);
        // A second user of the file is refused only while one holds it alone.
        const auto openShared = [&] { jet::JetFile::open(mdb, jet::Engine::Dao36, jet::OpenOptions{}); };
        // openShared drops the opened file at the end of its statement, so the check itself leaves
        // no second user behind.
        if (exclusive) {
            EXPECT_THROW(openShared(), jet::JetError);
        } else {
            EXPECT_NO_THROW(openShared());
        }
        // Access's own database objects are of the session that holds it.
        const Variant db = com::call(application.get(), u"CurrentDb"_s);
        // With /excl this shows that the refusal above applies to other users of the file, not to
        // objects the instance makes for itself.
        EXPECT_EQ(com::getProperty(db.dispatchVal(), u"Name"_s).bstrVal(), mdb);
        com::call(db.dispatchVal(), u"Close"_s);
        os::TerminateProcess(pi.hProcess, 0);
        kxtest::waitForExit(pi.hProcess);
    }
}

TEST_F(Program, APasswordTypedIntoThePopupOpensTheFile)
{
    const QString mdb = folder.database(u"Secret.mdb"_s);
    {
        jet::OpenOptions exclusive;
        exclusive.exclusive = true;
        // The password is set through an exclusive opening, from empty to the new one. The file
        // object lives only for this statement, so the exclusive hold is gone before the program
        // starts.
        jet::JetFile::open(mdb, jet::Engine::Dao36, exclusive)->newPassword({}, u"s3cret"_s);
    }
    for (const auto& [typed, opens] : {std::pair{u"s3cret"_s, true}, std::pair{u"wrong"_s, false}}) {
        SCOPED_TRACE(typed.toStdString());
        auto pi = start(9, u"\"%1\""_s.arg(mdb));
        // Looked up by process id, as waitFor() can't be used yet: the database isn't published
        // while the password is still being asked for.
        const ui::HWND box = popup(pi.dwProcessId, u"Password Required"_s);
        ASSERT_TRUE(box);
        EXPECT_TRUE(ui::GetWindowLong(box, ui::GWL_STYLE) & ui::WS_POPUP);
        type(box, {}, typed);
        if (opens) {
            auto application = waitFor(mdb);
            ASSERT_TRUE(application);
            const Variant db = com::call(application.get(), u"CurrentDb"_s);
            EXPECT_EQ(com::getProperty(db.dispatchVal(), u"Name"_s).bstrVal(), mdb);
            com::call(db.dispatchVal(), u"Close"_s);
            com::call(application.get(), u"Quit"_s);
        } else {
            // A wrong answer ends the instance at once: it never asks again
            // nor waits, so the exit comes well within the wait's bound.
            EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 1u);
            EXPECT_FALSE(kxtest::isRunning(mdb));
        }
        // The password never shows as a window's text.
        EXPECT_FALSE(ui::IsWindow(box));
    }
}

TEST_F(Program, TheLogonChecksTheWorkgroupAccount)
{
    const QString mdw = folder.path(u"team.mdw"_s);
    jet::Workgroup::create(mdw);
    // The account is stored as "Ann", while the first command line says "ann". CurrentUser must
    // return the stored spelling, so the name is matched without regard to case.
    jet::Workgroup::open(mdw)->addUser(u"Ann"_s, u"pw"_s, {u"Users"_s});
    const QString mdb = folder.database(u"Team.mdb"_s);

    auto pi = start(9, u"\"%1\" /wrkgrp \"%2\" /user ann /pwd pw"_s.arg(mdb, mdw));
    auto application = waitFor(mdb);
    ASSERT_TRUE(application);
    EXPECT_EQ(com::call(application.get(), u"CurrentUser"_s).bstrVal(), u"Ann"_s);
    const Variant engine = com::getProperty(application.get(), u"DBEngine"_s);
    EXPECT_EQ(com::getProperty(engine.dispatchVal(), u"SystemDB"_s).bstrVal(), mdw);
    com::call(application.get(), u"Quit"_s);
    kxtest::waitForExit(pi.hProcess);

    // A wrong password: the logon popup; the right answer there goes on, a wrong one ends with 1.
    for (const auto& [typed, opens] : {std::pair{u"pw"_s, true}, std::pair{u"nope"_s, false}}) {
        SCOPED_TRACE(typed.toStdString());
        // The account is right but the password isn't, which brings up the logon popup instead of
        // ending the instance.
        pi = start(9, u"\"%1\" /wrkgrp \"%2\" /user Ann /pwd bad"_s.arg(mdb, mdw));
        const ui::HWND box = popup(pi.dwProcessId, u"Logon"_s);
        ASSERT_TRUE(box);
        // The name is typed again as well; type() first clears whatever the name field holds.
        type(box, u"Ann"_s, typed);
        if (opens) {
            application = waitFor(mdb);
            ASSERT_TRUE(application);
            EXPECT_EQ(com::call(application.get(), u"CurrentUser"_s).bstrVal(), u"Ann"_s);
            com::call(application.get(), u"Quit"_s);
            // The next row starts on the same database, so this instance has to be gone first.
            kxtest::waitForExit(pi.hProcess);
        } else {
            EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 1u);
        }
    }
    // Wrong passwords are handled in the popup or by the exit code, never by a message box.
    EXPECT_TRUE(messages.isEmpty());
}

// A database whose startup form is "Switchboard", stored with a caption
// (unless `withForm` is false), with more database properties.
QString startupDatabase(const Folder& folder, const QString& name, int major, bool withForm,
                        QList<jet::Property> props = {})
{
    // Written in lower case although the form is "Switchboard", so opening it depends on a lookup
    // that ignores case. Type 10 is DAO's dbText.
    props.prepend({u"StartupForm"_s, 10, u"switchboard"_s});
    const QString mdb = folder.database(name, major == 9 ? jet::Format::Jet4 : jet::Format::Jet3, props);
    if (withForm) {
        // Writes the form straight into the file without running Access. The file object ends with
        // this block, so it is closed when the caller starts the program.
        auto file = jet::JetFile::open(mdb, major == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35, false);
        DesignObject form(DesignObject::Form, u"Switchboard"_s, major);
        // The caption differs from the form's name on purpose: a test can tell the stored
        // property, "Main menu", from a window title made from the name.
        DesignObject::write(form.values, *findProperty(u"Form"_s, u"Caption"_s, major), Variant(u"Main menu"_s));
        DesignStore(*file).save(u"Form"_s, form.name(), form.text());
    }
    return mdb;
}

int asInt(const Variant& v)
{
    // Converts first, so the callers don't depend on the integer type in which Count or
    // CurrentView arrives; i4Val() is then read from a VT_I4.
    Variant n;
    v.changeType(n, com::VT_I4);
    return n.i4Val();
}

// The instance's "OForm" windows in its "MDIClient", by caption.
QStringList formWindows(const std::shared_ptr<AppHost>& host)
{
    // Looks at direct children of the MDI client only, in window order from the top. Windows of
    // other classes are passed over.
    QStringList out;
    for (ui::HWND w = ui::GetWindow(ui::HWND(host->state()->mdiClient), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
        if (ui::GetClassName(w) == u"OForm"_s) out << ui::GetWindowText(w);
    return out;
}

TEST_F(Program, TheStartupFormOpensInFormViewUnlessBypassed)
{
    struct Case {
        QString name;
        int major;
        bool shift;
        bool noStartup;
        QVariant allowBypass;  // invalid: no property
        bool startupShown;
    };
    // Without a property, Shift and /nostartup each suppress the form. AllowBypassKey set to false
    // takes that power from Shift; set to true it behaves as if it were absent.
    const Case cases[] = {
        {u"plain"_s, 9, false, false, {}, true},
        {u"plain 97"_s, 8, false, false, {}, true},
        {u"shift"_s, 9, true, false, {}, false},
        {u"shift 97"_s, 8, true, false, {}, false},
        {u"nostartup"_s, 9, false, true, {}, false},
        {u"shift refused"_s, 9, true, false, QVariant(false), true},
        {u"shift allowed"_s, 8, true, false, QVariant(true), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QList<jet::Property> props;
        // An invalid QVariant means the property isn't written at all, which is a different case
        // from writing false. Type 1 is DAO's dbBoolean.
        if (c.allowBypass.isValid()) props << jet::Property{u"AllowBypassKey"_s, 1, c.allowBypass};
        // Each row gets a database of its own, numbered by `n`, so waitFor() can't pick up an
        // instance from an earlier row.
        const QString mdb = startupDatabase(folder, u"Startup%1.mdb"_s.arg(++n), c.major, true, props);
        // Shift is down only around start(), so the bypass rows depend on the key state being
        // taken before CreateProcess returns.
        if (c.shift) ui::keybd_event(ui::VK_SHIFT, 0, 0, 0);
        auto pi = start(c.major, u"\"%1\"%2"_s.arg(mdb, c.noStartup ? u" /nostartup"_s : QString()));
        if (c.shift) ui::keybd_event(ui::VK_SHIFT, 0, ui::KEYEVENTF_KEYUP, 0);
        auto application = waitFor(mdb);
        ASSERT_TRUE(application);
        // Reaches the instance's internal state by process id, to check things the object model
        // doesn't tell, such as which startup form was shown.
        auto host = AppHost::of(pi.dwProcessId);
        ASSERT_TRUE(host);
        const Variant forms = com::getProperty(application.get(), u"Forms"_s);
        if (c.startupShown) {
            EXPECT_EQ(host->state()->startupFormShown, u"Switchboard"_s);
            // The window's title is built from the form's name and kind; the stored caption "Main
            // menu" is read through the object below.
            EXPECT_EQ(formWindows(host), QStringList{u"Switchboard : Form"_s});
            ASSERT_EQ(asInt(com::getProperty(forms.dispatchVal(), u"Count"_s)), 1);
            const Variant form = com::call(forms.dispatchVal(), u"Item"_s, Variant::i4(0));
            // 1 is form view; a form open in design would report 0.
            EXPECT_EQ(asInt(com::getProperty(form.dispatchVal(), u"CurrentView"_s)), 1);
            EXPECT_EQ(com::getProperty(form.dispatchVal(), u"Caption"_s).bstrVal(), u"Main menu"_s);
            // Caption can be read in form view but not set there. The failed write with 2136
            // confirms the view a second time.
            EXPECT_EQ(errorOf([&] { com::putProperty(form.dispatchVal(), u"Caption"_s, u"Changed"_s); }), 2136);
        } else {
            EXPECT_EQ(host->state()->startupFormShown, QString());
            EXPECT_TRUE(formWindows(host).isEmpty());
            EXPECT_EQ(asInt(com::getProperty(forms.dispatchVal(), u"Count"_s)), 0);
        }
        os::TerminateProcess(pi.hProcess, 0);
    }
}

TEST_F(Program, WMCloseClosesTheStartupFormWithoutSaving)
{
    for (int major : {9, 8}) {
        SCOPED_TRACE(major);
        const QString mdb = startupDatabase(folder, u"Close%1.mdb"_s.arg(major), major, true);
        auto pi = start(major, u"\"%1\""_s.arg(mdb));
        auto application = waitFor(mdb);
        ASSERT_TRUE(application);
        auto host = AppHost::of(pi.dwProcessId);
        // The form's window is taken to be the first child of the MDI client. The class check on
        // the next line also catches the case of no child at all.
        const ui::HWND window = ui::GetWindow(ui::HWND(host->state()->mdiClient), ui::GW_CHILD);
        ASSERT_EQ(ui::GetClassName(window), u"OForm"_s);
        ASSERT_TRUE(ui::PostMessage(window, ui::WM_CLOSE, 0, 0));
        // PostMessage only queues the close, so the window is polled for up to 100 rounds of 10
        // ms. The loop ends early once it is gone, and the EXPECT after it decides.
        for (int i = 0; i < 100 && ui::IsWindow(window); ++i) os::Sleep(10);
        EXPECT_FALSE(ui::IsWindow(window));
        const Variant forms = com::getProperty(application.get(), u"Forms"_s);
        EXPECT_EQ(asInt(com::getProperty(forms.dispatchVal(), u"Count"_s)), 0);
        // The application goes on, and the form opens in design as stored.
        com::call(com::getProperty(application.get(), u"DoCmd"_s).dispatchVal(), u"OpenForm"_s, u"Switchboard"_s,
                  Variant::i4(1));
        // The form was opened again with view 1, acDesign. Item counts from zero, and as Forms was
        // empty before, index 0 can only be this form.
        const Variant form = com::call(forms.dispatchVal(), u"Item"_s, Variant::i4(0));
        EXPECT_EQ(com::getProperty(form.dispatchVal(), u"Caption"_s).bstrVal(), u"Main menu"_s);
        os::TerminateProcess(pi.hProcess, 0);
    }
    // No question whether to save was raised; the answerer would have recorded its text.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Program, AStartupFormTheFileLacksOpensNothing)
{
    for (int major : {9, 8}) {
        SCOPED_TRACE(major);
        // `withForm` is false: the StartupForm property is written, but no form of that name is
        // stored.
        const QString mdb = startupDatabase(folder, u"Missing%1.mdb"_s.arg(major), major, false);
        auto pi = start(major, u"\"%1\""_s.arg(mdb));
        ASSERT_TRUE(waitFor(mdb));
        auto host = AppHost::of(pi.dwProcessId);
        // The database still opens and is published; the missing form shows up neither as a window
        // nor, as checked at the end, as a message.
        EXPECT_EQ(host->state()->startupFormShown, QString());
        EXPECT_TRUE(formWindows(host).isEmpty());
        os::TerminateProcess(pi.hProcess, 0);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Program, QuitAndClosingTheDatabaseSaveOrDropTheOpenObjects)
{
    // Reads the design table directly, one "name|text" string per stored form. It is called after
    // the instance has exited, so it sees what really reached the file.
    const auto storedForms = [](const QString& mdb) {
        auto file = jet::JetFile::open(mdb, jet::Engine::Dao36, true);
        QStringList out;
        jet::Statement rows(file->handle(), u"SELECT Name, Data FROM MSysKxDesign WHERE Kind = 'Form'"_s);
        while (rows.step()) out << rows.column(0).toString() + u'|' + QString::fromUtf8(rows.column(1).toByteArray());
        return out;
    };
    struct Case {
        QString how;
        bool saved;
    };
    int n = 0;
    // 1 is acQuitSaveAll and 2 is acQuitSaveNone. CloseCurrentDatabase takes no such argument and
    // is expected to save.
    for (const Case& c : {Case{u"Quit 1"_s, true}, Case{u"Quit 2"_s, false}, Case{u"CloseCurrentDatabase"_s, true}}) {
        SCOPED_TRACE(c.how.toStdString());
        const QString mdb = folder.database(u"Quit%1.mdb"_s.arg(++n));
        auto pi = start(9, u"\"%1\""_s.arg(mdb));
        auto application = waitFor(mdb);
        ASSERT_TRUE(application);
        // The new form stays open and unsaved, so whether it reaches the file depends only on how
        // the instance is ended.
        const Variant form = com::call(application.get(), u"CreateForm"_s);
        com::putProperty(form.dispatchVal(), u"Caption"_s, u"Saved?"_s);
        if (c.how == u"CloseCurrentDatabase"_s) {
            com::call(application.get(), u"CloseCurrentDatabase"_s);
            EXPECT_FALSE(kxtest::isRunning(mdb));
            EXPECT_EQ(com::call(application.get(), u"CurrentDb"_s).dispatchVal(), nullptr);
            // Here the instance still runs and just the form is closed, hence 2467 rather than the
            // 462 given by objects of an ended instance.
            EXPECT_EQ(errorOf([&] { com::getProperty(form.dispatchVal(), u"Caption"_s); }), 2467);
            com::call(application.get(), u"Quit"_s);
        } else {
            // The argument comes from the last character of the row's name: "Quit 1" passes 1,
            // "Quit 2" passes 2.
            com::call(application.get(), u"Quit"_s, Variant::i4(c.how.endsWith(u'1') ? 1 : 2));
        }
        EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);
        const QStringList stored = storedForms(mdb);
        EXPECT_EQ(stored.size(), c.saved ? 1 : 0);
        // The size check before doesn't stop the test, so stored[0] is guarded against an empty
        // list.
        if (c.saved && !stored.isEmpty()) {
            EXPECT_TRUE(stored[0].contains(u"Caption = \"Saved?\""_s));
        }
    }
}

TEST_F(Program, AnAccessProjectIsMadeOpenedAgainAndClosed)
{
    // As the test libraries make one: Access on a throw-away database, which it closes.
    const QString temp = folder.database(u"Temp.mdb"_s);
    auto pi = start(9, u"\"%1\""_s.arg(temp));
    auto application = waitFor(temp);
    ASSERT_TRUE(application);
    const auto state = AppHost::of(pi.dwProcessId)->state();
    const QString adp = folder.path(u"kxadp.adp"_s);
    // Carries a password on purpose; further down, the saved project is searched to show that it
    // wasn't kept.
    const QString connect = u"DRIVER=SQL Server;SERVER=;UID=;PWD=secret;Trusted_Connection=Yes"_s;
    // Returns the error number of the attempt, or 0 when the project was made, so refusals and
    // success are checked alike.
    const auto newProject = [&](const QString& path) {
        return errorOf([&] { com::call(application.get(), u"NewAccessProject"_s, path, connect); });
    };
    EXPECT_EQ(newProject(adp), 7867);  // a file is open
    // Opened only to have a window that belongs to the database, so that closing the database can
    // be seen to clear it.
    acc::openRelationshipsWindow(*state);
    com::call(application.get(), u"CloseCurrentDatabase"_s);
    EXPECT_EQ(state->relationshipsWindow, 0u);  // it went with the database
    const QString taken = folder.write(u"Taken.adp"_s, "keep");
    // An existing file isn't overwritten: the attempt gives 3204, and "keep" must still be its
    // content below.
    EXPECT_EQ(newProject(taken), 3204);
    // The folder "Missing" doesn't exist; the attempt gives 3044. Neither refusal may leave the
    // project half made, so `adp` can still be created afterwards.
    EXPECT_EQ(newProject(folder.path(u"Missing/New.adp"_s)), 3044);
    EXPECT_FALSE(QFile::exists(adp));
    QFile keptFile(taken);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), "keep");

    ASSERT_EQ(newProject(adp), 0);
    EXPECT_TRUE(kxtest::isRunning(adp));
    EXPECT_EQ(com::call(application.get(), u"CurrentDb"_s).dispatchVal(), nullptr);
    // Fetches the project anew on each call and captures `application` by reference, so it goes on
    // working after that variable is given the second instance further down.
    const auto project = [&] { return com::getProperty(application.get(), u"CurrentProject"_s); };
    // 1 is acADP, a project; after CloseCurrentDatabase the same property must be 0, nothing open.
    EXPECT_EQ(com::getProperty(project().dispatchVal(), u"ProjectType"_s).i4Val(), 1);
    EXPECT_EQ(com::getProperty(project().dispatchVal(), u"FullName"_s).bstrVal(), adp);
    // The builder of the test libraries' page, then a form and a page left open.
    const QString page = folder.path(u"DedudivDataPage.htm"_s);
    const Variant created = com::call(application.get(), u"CreateDataAccessPage"_s, page, Variant(true));
    const Variant doCmd = com::getProperty(application.get(), u"DoCmd"_s);
    // Closes the page with acSaveYes; 6 is acDataAccessPage. It has to be saved now, as the next
    // lines look it up among the project's pages.
    com::call(doCmd.dispatchVal(), u"Close"_s, Variant::i4(6), com::getProperty(created.dispatchVal(), u"Name"_s),
              Variant::i4(1));
    const Variant pages = com::getProperty(project().dispatchVal(), u"AllDataAccessPages"_s);
    // The item's name is the file name without its folder and ".htm".
    const Variant item = com::getProperty(pages.dispatchVal(), u"Item"_s, u"DedudivDataPage"_s);
    com::call(com::getProperty(item.dispatchVal(), u"Properties"_s).dispatchVal(), u"Add"_s, u"Description"_s,
              u"Dedudiv_DataPageDescription"_s);
    // This form and the page after it are left open and unsaved. The counts after reopening, one
    // form and two pages, show that closing the project saved both.
    com::call(application.get(), u"CreateForm"_s);
    com::call(application.get(), u"CreateDataAccessPage"_s, folder.path(u"Open.htm"_s), Variant(true));
    // Closing it saves what is open, as for a database.
    com::call(application.get(), u"CloseCurrentDatabase"_s);
    EXPECT_FALSE(kxtest::isRunning(adp));
    EXPECT_EQ(com::getProperty(project().dispatchVal(), u"ProjectType"_s).i4Val(), 0);
    com::call(application.get(), u"Quit"_s);
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);

    // The file is a project; its connect text is kept without the password.
    EXPECT_EQ(jet::JetFile::probe(adp), jet::Format::Project);
    EXPECT_EQ(acc::project::storedConnect(*jet::JetFile::openAs(adp, jet::Format::Project, true)),
              u"DRIVER=SQL Server;SERVER=;UID=;PWD=;Trusted_Connection=Yes"_s);
    QFile bytes(adp);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    // The check above covers only the stored connect text; this one looks through the raw bytes of
    // the whole file.
    EXPECT_FALSE(bytes.readAll().contains("secret"));

    // Opened from the command line it is a project again, with what was saved.
    pi = start(9, u"\"%1\""_s.arg(adp));
    // Replaces the ended instance's object, and with it what project() and count() work on.
    application = waitFor(adp);
    ASSERT_TRUE(application);
    EXPECT_EQ(com::getProperty(project().dispatchVal(), u"ProjectType"_s).i4Val(), 1);
    EXPECT_EQ(com::call(application.get(), u"CurrentDb"_s).dispatchVal(), nullptr);
    const auto count = [&](const QString& list) {
        return com::getProperty(com::getProperty(project().dispatchVal(), list).dispatchVal(), u"Count"_s).i4Val();
    };
    EXPECT_EQ(count(u"AllForms"_s), 1);
    // The two are "DedudivDataPage", saved explicitly, and "Open", saved by closing the project.
    EXPECT_EQ(count(u"AllDataAccessPages"_s), 2);
    const Variant again = com::getProperty(com::getProperty(project().dispatchVal(), u"AllDataAccessPages"_s).dispatchVal(),
                                           u"Item"_s, u"DedudivDataPage"_s);
    EXPECT_EQ(com::getProperty(again.dispatchVal(), u"FullName"_s).bstrVal(), page);
    const Variant description =
        com::getProperty(com::getProperty(again.dispatchVal(), u"Properties"_s).dispatchVal(), u"Item"_s, u"Description"_s);
    EXPECT_EQ(com::getProperty(description.dispatchVal(), u"Value"_s).bstrVal(), u"Dedudiv_DataPageDescription"_s);
    // A new page dropped by Quit(2) leaves neither an entry nor its file.
    const QString dropped = folder.path(u"Dropped.htm"_s);
    com::call(application.get(), u"CreateDataAccessPage"_s, dropped, Variant(true));
    // The page's file exists as soon as the page is created, before any save. That is why dropping
    // the page must also delete the file.
    EXPECT_TRUE(QFile::exists(dropped));
    com::call(application.get(), u"Quit"_s, Variant::i4(acQuitSaveNone));
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);
    EXPECT_FALSE(QFile::exists(dropped));
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
