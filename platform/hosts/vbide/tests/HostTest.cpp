#include "VbTestSupport.h"

#include <vbide/IdeHost.h>
#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/RunningObjectTable.h"
#include "os/EventPump.h"
#include "os/Process.h"
#include "os/ProfileString.h"
#include "registry/Registry.h"
#include "ui/ModalBroker.h"
#include "ui/Window.h"

#include <testsupport/StartedPrograms.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;
using com::Variant;

namespace {

QStringList& calls()
{
    static QStringList log;
    return log;
}

const com::CLSID& addInClass()
{
    static const com::CLSID id = com::GUID::fromString(u"{6A0C1D2E-3F40-4B51-8C62-7D8E9FA0B1C2}"_s);
    return id;
}

// Receives the project events and publishes each added project under its
// file name, as an add-in that serves projects does.
class Sink : public com::Object, public com::IDispatch {
public:
    std::vector<uint32_t> registrations;

    com::HRESULT GetTypeInfoCount(uint32_t* n) override { *n = 0; return com::S_OK; }
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    com::HRESULT GetIDsOfNames(const com::IID&, const QString*, uint32_t, com::LCID, com::DISPID*) override
    {
        return com::E_NOTIMPL;
    }
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t, com::DISPPARAMS* p, Variant*,
                        com::EXCEPINFO*, uint32_t*) override
    {
        com::IDispatch* project = p->rgvarg[0].deref().dispatchVal();
        const QString fileName = com::getProperty(project, u"FileName"_s).bstrVal();
        calls() << (id == DISPID_ItemAdded ? u"ItemAdded:"_s : u"ItemRemoved:"_s) + fileName;
        if (id == DISPID_ItemAdded && !fileName.isEmpty()) {
            uint32_t number = 0;
            kxtest::runningObjectTable()->Register(0, static_cast<com::IDispatch*>(project), kxtest::fileMoniker(fileName).get(), &number);
            registrations.push_back(number);
        }
        return com::S_OK;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

class FixtureAddIn : public com::DispatchObject<FixtureAddIn, IDTExtensibility> {
public:
    static const com::InterfaceTable<IDTExtensibility>& dispatchTable()
    {
        static const auto t = com::InterfaceTable<IDTExtensibility>(u"IDTExtensibility"_s)
                                  .method(u"OnConnection"_s, 1, &IDTExtensibility::OnConnection)
                                  .method(u"OnDisconnection"_s, 2, &IDTExtensibility::OnDisconnection)
                                  .method(u"OnStartupComplete"_s, 3, &IDTExtensibility::OnStartupComplete)
                                  .method(u"OnAddInsUpdate"_s, 4, &IDTExtensibility::OnAddInsUpdate);
        return t;
    }
    void OnConnection(com::IDispatch* vbe, vbext_ConnectMode mode, com::IDispatch* addIn, Variant& custom) override
    {
        calls() << u"OnConnection:%1:%2:%3:%4"_s.arg(com::getProperty(vbe, u"Version"_s).bstrVal())
                       .arg(mode)
                       .arg(com::getProperty(addIn, u"ProgId"_s).bstrVal())
                       .arg(custom.isArray());
        Variant events = com::getProperty(com::getProperty(vbe, u"Events"_s).dispatchVal(), u"VBProjectsEvents"_s);
        m_sink = com::make<Sink>();
        com::advise(events.dispatchVal(), _dispVBProjectsEvents::iid(), static_cast<com::IDispatch*>(m_sink.get()));
    }
    void OnDisconnection(vbext_DisconnectMode mode, Variant&) override { calls() << u"OnDisconnection:%1"_s.arg(mode); }
    void OnStartupComplete(Variant&) override { calls() << u"OnStartupComplete"_s; }
    void OnAddInsUpdate(Variant&) override { calls() << u"OnAddInsUpdate"_s; }

private:
    com::ComPtr<Sink> m_sink;
};

class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls().clear();
        ASSERT_TRUE(kxtest::registerServer(QStringLiteral(KX_VBIDE_PLUGIN)));
        ASSERT_TRUE(kxtest::registerClassObject<FixtureAddIn>(addInClass(), &m_cookie));
        reg::writeString(u"HKEY_CLASSES_ROOT\\Kx.FixtureAddIn\\CLSID"_s, {}, addInClass().toString());
        ASSERT_TRUE(os::WritePrivateProfileString(u"Add-Ins32"_s, u"Kx.FixtureAddIn"_s, u"3"_s, u"vbaddin.ini"_s));
        ASSERT_TRUE(os::WritePrivateProfileString(u"Add-Ins32"_s, u"Kx.Missing"_s, u"1"_s, u"vbaddin.ini"_s));
        ASSERT_TRUE(os::WritePrivateProfileString(u"Add-Ins32"_s, u"Kx.Off"_s, u"0"_s, u"vbaddin.ini"_s));
    }
    void TearDown() override
    {
        kxtest::endHostInstances();
        com::CoRevokeClassObject(m_cookie);
    }
    QString program(const QString& name)
    {
        return QFileInfo(QStringLiteral(KX_VBIDE_PLUGIN)).absolutePath() + u'/' + name;
    }
    os::PROCESS_INFORMATION start(const QString& exe, const QString& project)
    {
        os::PROCESS_INFORMATION pi;
        const QString line = u"\"%1\""_s.arg(program(exe)) + (project.isEmpty() ? QString() : u" \"%1\""_s.arg(project));
        EXPECT_TRUE(os::CreateProcess(line, os::SW_SHOWNORMAL, &pi)) << os::GetLastError();
        return pi;
    }

    Sandbox box;
    uint32_t m_cookie = 0;
};

}  // namespace

TEST_F(Host, RegistrationNamesTheProgramsTheAssociationAndTheLibrary)
{
    os::StandInProgram p;
    ASSERT_TRUE(os::findStandInProgram(program(u"VB6.EXE"_s), &p));
    EXPECT_EQ(p.entry, u"KxStartVB6"_s);
    EXPECT_TRUE(QFileInfo::exists(p.path));
    ASSERT_TRUE(os::findStandInProgram(program(u"vb5.exe"_s), &p));
    EXPECT_EQ(p.entry, u"KxStartVB5"_s);
    QString command;
    ASSERT_TRUE(reg::readString(u"HKEY_CLASSES_ROOT\\VisualBasic.Project\\shell\\open\\command"_s, {}, &command));
    EXPECT_EQ(command, u"\"%1\" \"%2\""_s.arg(program(u"VB6.EXE"_s), u"%1"_s));
    for (const char* version : {"6.0", "5.0"})
        EXPECT_TRUE(reg::keyExists(u"HKEY_CLASSES_ROOT\\TypeLib\\%1\\%2"_s.arg(libraryId().toString(), QLatin1StringView(version))));
}

TEST_F(Host, AddInsConnectBeforeProjectsAndPublishThem)
{
    const QString vbp = box.path(u"vb6/Project1.vbp"_s);
    auto pi = start(u"VB6.EXE"_s, vbp);
    auto project = kxtest::waitForRunning(vbp);
    ASSERT_TRUE(project);
    for (int i = 0; i < 20 && !calls().contains(u"OnStartupComplete"_s); ++i) os::Sleep(10);
    EXPECT_EQ(calls(), (QStringList{u"OnConnection:6.00:1:Kx.FixtureAddIn:1"_s, u"OnAddInsUpdate"_s,
                                    u"ItemAdded:"_s + vbp, u"OnStartupComplete"_s}));
    auto disp = project.as<com::IDispatch>();
    ASSERT_TRUE(disp);
    EXPECT_EQ(com::getProperty(disp.get(), u"FileName"_s).bstrVal(), vbp);

    // The test interface: a new unsaved project, a closed one, add-ins disconnected.
    auto ide = IdeHost::of(pi.dwProcessId);
    ASSERT_TRUE(ide);
    ide->addUnsavedProject(u"Project2"_s);
    ide->closeProject(0);
    ide->disconnectAddIns();
    EXPECT_EQ(calls().mid(4), (QStringList{u"ItemAdded:"_s, u"ItemRemoved:"_s + vbp, u"OnDisconnection:1"_s}));
    EXPECT_EQ(errorOf([&] { com::getProperty(disp.get(), u"FileName"_s); }), 462);

    // WM_CLOSE ends the IDE: its entries go, its objects raise 462, nothing is fired.
    auto p2 = com::getProperty(ide->vbe().get(), u"VBProjects"_s);
    ui::PostMessage(ui::HWND(ide->state()->mainWindow), ui::WM_CLOSE, 0, 0);
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);
    EXPECT_EQ(kxtest::runningObjectTable()->IsRunning(kxtest::fileMoniker(vbp).get()), com::S_FALSE);
    EXPECT_EQ(errorOf([&] { com::getProperty(p2.dispatchVal(), u"Count"_s); }), 462);
    EXPECT_EQ(calls().size(), 7);
    os::CloseHandle(pi.hProcess);
    os::CloseHandle(pi.hThread);
}

TEST_F(Host, TerminateProcessWithdrawsTheEntriesAndKillsTheObjects)
{
    const QString vbp = box.path(u"vb5/Project5.vbp"_s);
    auto pi = start(u"VB5.EXE"_s, vbp);
    auto project = kxtest::waitForRunning(vbp).as<com::IDispatch>();
    ASSERT_TRUE(project);
    EXPECT_TRUE(calls().front().startsWith(u"OnConnection:5.00:"_s));
    ASSERT_TRUE(os::TerminateProcess(pi.hProcess, 7));
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 7u);
    EXPECT_EQ(kxtest::runningObjectTable()->IsRunning(kxtest::fileMoniker(vbp).get()), com::S_FALSE);
    EXPECT_EQ(errorOf([&] { com::getProperty(project.get(), u"FileName"_s); }), 462);
    os::CloseHandle(pi.hProcess);
    os::CloseHandle(pi.hThread);
}

TEST_F(Host, AGroupAddsItsProjectsInFileOrder)
{
    auto pi = start(u"VB6.EXE"_s, box.path(u"vb6/Group1.vbg"_s));
    ASSERT_TRUE(kxtest::waitForRunning(box.path(u"vb6/../second/Project2.vbp"_s)));
    EXPECT_EQ(calls().filter(u"ItemAdded"_s),
              (QStringList{u"ItemAdded:"_s + box.path(u"vb6/Project1.vbp"_s),
                           u"ItemAdded:"_s + box.path(u"vb6/../second/Project2.vbp"_s)}));
    os::TerminateProcess(pi.hProcess, 0);
    os::CloseHandle(pi.hProcess);
    os::CloseHandle(pi.hThread);
}

TEST_F(Host, ABadProjectShowsItsErrorAndEndsAtOnce)
{
    struct Case {
        QByteArray vbp;
        os::DWORD code;
        QString text;
    } cases[] = {
        {"Type=Exe\r\nModule=M; Missing.bas\r\n", 2, u"$vbp(2): File not found: 'Missing.bas'"_s},
        {"Type=Exe\r\nForm=Bad.frm\r\n", 13, u"$frm(1): missing VERSION"_s},
    };
    box.write(u"bad/Bad.frm"_s, "Begin VB.Form Bad\r\nEnd\r\n");
    for (const Case& c : cases) {
        box.write(u"bad/Bad.vbp"_s, c.vbp);
        QString shown;
        ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
            shown = q.text;
            ui::ModalAnswer a;
            a.result = q.defaultResult;
            return a;
        });
        auto pi = start(u"VB6.EXE"_s, box.path(u"bad/Bad.vbp"_s));
        EXPECT_EQ(kxtest::waitForExit(pi.hProcess), c.code);
        QString expected = c.text;
        expected.replace(u"$vbp"_s, box.path(u"bad/Bad.vbp"_s)).replace(u"$frm"_s, box.path(u"bad/Bad.frm"_s));
        EXPECT_EQ(shown, expected);
        os::CloseHandle(pi.hProcess);
        os::CloseHandle(pi.hThread);
    }
    EXPECT_TRUE(calls().filter(u"ItemAdded"_s).isEmpty());
}

// A designer whose side file an offset points outside of is refused alone
// (the project loads); its message box names file, line and property and
// comes once per file and run, however often an IDE is started on it.
TEST_F(Host, ASideFileOffsetOutsideIsSaidOncePerFileAndRun)
{
    box.write(u"vb6/UserControl1.ctx"_s, QByteArray());
    box.write(u"vb6/Form1.frx"_s, box.bytes(u"vb6/Form1.frx"_s).left(0x40));
    QStringList shown;
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
        shown << q.text;
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    });
    const QString vbp = box.path(u"vb6/Project1.vbp"_s);
    for (int run = 0; run < 3; ++run) {
        calls().clear();
        auto pi = start(u"VB6.EXE"_s, vbp);
        ASSERT_TRUE(kxtest::waitForRunning(vbp)) << run;
        for (int i = 0; i < 50 && !calls().contains(u"OnStartupComplete"_s); ++i) os::Sleep(10);
        EXPECT_EQ(calls().filter(u"ItemAdded"_s), QStringList{u"ItemAdded:"_s + vbp}) << run;
        ui::PostMessage(ui::HWND(IdeHost::of(pi.dwProcessId)->state()->mainWindow), ui::WM_CLOSE, 0, 0);
        EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);
        os::CloseHandle(pi.hProcess);
        os::CloseHandle(pi.hThread);
    }
    EXPECT_EQ(shown, (QStringList{u"Form1.frm line 45: ItemData = \"Form1.frx\":004A lies outside Form1.frx (64 bytes)"_s,
                                  u"UserControl1.ctl line 7: Picture = \"UserControl1.ctx\":0000 lies outside "
                                  u"UserControl1.ctx (0 bytes)"_s}));
}

TEST_F(Host, ArgumentsBeyondOneProjectAreRefused)
{
    os::PROCESS_INFORMATION pi;
    EXPECT_FALSE(os::CreateProcess(u"\"%1\" a.vbp b.vbp"_s.arg(program(u"VB6.EXE"_s)), os::SW_SHOWNORMAL, &pi));
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_PARAMETER);
    // No project: the add-ins connect and start-up completes.
    auto none = start(u"VB6.EXE"_s, {});
    for (int i = 0; i < 50 && !calls().contains(u"OnStartupComplete"_s); ++i) os::Sleep(10);
    EXPECT_EQ(calls().size(), 3);
    os::TerminateProcess(none.hProcess, 0);
    os::CloseHandle(none.hProcess);
    os::CloseHandle(none.hThread);
}

namespace {

// What a user does to components in a running IDE: a new module not saved
// yet, and typing into a component's code window.
TEST_F(Host, AUsersUnsavedComponentAndEditStayInTheIdeUntilSaved)
{
    const QString vbp = box.path(u"vb6/Project1.vbp"_s);
    auto pi = start(u"VB6.EXE"_s, vbp);
    ASSERT_TRUE(kxtest::waitForRunning(vbp));
    auto ide = IdeHost::of(pi.dwProcessId);
    ASSERT_TRUE(ide);
    const QStringList before = QDir(box.path(u"vb6"_s)).entryList(QDir::Files);
    const QByteArray module1 = box.bytes(u"vb6/Module1.bas"_s);

    Component* added = ide->addUnsavedComponent(0, u"bas"_s, "Attribute VB_Name = \"Module9\"\r\nOption Explicit\r\n");
    ASSERT_TRUE(added);
    Variant project = com::getProperty(com::getProperty(ide->vbe().get(), u"VBProjects"_s).dispatchVal(), u"Item"_s, 1);
    Variant components = com::getProperty(project.deref().dispatchVal(), u"VBComponents"_s);
    Variant module9 = com::getProperty(components.deref().dispatchVal(), u"Item"_s, u"Module9"_s);
    EXPECT_EQ(com::getProperty(module9.deref().dispatchVal(), u"Type"_s).i4Val(), int32_t(vbext_ct_StdModule));
    EXPECT_EQ(com::getProperty(module9.deref().dispatchVal(), u"FileNames"_s, 1).bstrVal(), QString());
    EXPECT_TRUE(com::getProperty(module9.deref().dispatchVal(), u"IsDirty"_s).boolVal());
    // A second component of that name, without regard to case, is refused.
    EXPECT_EQ(errorOf([&] { ide->addUnsavedComponent(0, u"bas"_s, "Attribute VB_Name = \"MODULE9\"\r\n"); }), 380);

    // The user's typing: the component has unsaved changes, its file is as it was.
    ide->editComponent(0, u"Module1"_s, 1, u"' typed by the user"_s);
    Variant module1Object = com::getProperty(components.deref().dispatchVal(), u"Item"_s, u"Module1"_s);
    EXPECT_TRUE(com::getProperty(module1Object.deref().dispatchVal(), u"IsDirty"_s).boolVal());
    Variant code = com::getProperty(module1Object.deref().dispatchVal(), u"CodeModule"_s);
    EXPECT_EQ(com::getProperty(code.deref().dispatchVal(), u"Lines"_s, 1, 1).bstrVal(), u"' typed by the user"_s);
    EXPECT_EQ(box.bytes(u"vb6/Module1.bas"_s), module1);
    EXPECT_EQ(QDir(box.path(u"vb6"_s)).entryList(QDir::Files), before);  // nothing written

    // What the IDE does not hold, and an ended IDE.
    EXPECT_EQ(errorOf([&] { ide->editComponent(0, u"NoSuch"_s, 1, u"x"_s); }), 9);
    EXPECT_EQ(errorOf([&] { ide->editComponent(3, u"Module1"_s, 1, u"x"_s); }), 9);
    ASSERT_TRUE(os::TerminateProcess(pi.hProcess, 0));
    EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);
    EXPECT_EQ(errorOf([&] { ide->editComponent(0, u"Module1"_s, 1, u"x"_s); }), 462);
    EXPECT_EQ(errorOf([&] { ide->addUnsavedComponent(0, u"bas"_s, "Attribute VB_Name = \"M\"\r\n"); }), 462);
    os::CloseHandle(pi.hProcess);
    os::CloseHandle(pi.hThread);
}

}  // namespace
