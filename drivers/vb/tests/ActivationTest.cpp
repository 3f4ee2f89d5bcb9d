#include "DriverTestSupport.h"

#include <Collections.h>

#include <os/ProfileString.h>
#include <os/Process.h>
#include <ui/Metrics.h>
#include <vbide/IdeHost.h>
#include <support/GlobalUtility.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kxvb;
using namespace vbtest;

namespace {

constexpr const char16_t* kMscomctl = u"HKEY_CLASSES_ROOT\\TypeLib\\{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}\\2.0";

class Activation : public DriverTest {
public:
    Activation()
    {
        // The custom control of the sample project is registered.
        reg::writeString(QString::fromUtf16(kMscomctl), QString(), u"Microsoft Windows Common Controls 6.0"_s);
    }
    QString activationError(const com::ComPtr<Project>& p)
    {
        reloadOptions();
        QString description;
        const int n = errorOf([&] { p->dispatcher(); }, &description);
        return n == 0 ? QString() : QString::number(n) + u' ' + description.section(u"\r\n\r\nPROGRAM CONTEXT:"_s, 0, 0);
    }
    void setBackgroundLoad(const QString& value)
    {
        const QString key = QString::fromUtf16(kBuild.ideSettingsKey);
        if (value.isNull())
            reg::deleteKeyTree(key);
        else
            reg::writeString(key, u"BackgroundProjectLoad"_s, value);
    }
    QString vbp() const { return KXVB_BUILD == 6 ? u"vb6/Project1.vbp"_s : u"vb5/Project5.vbp"_s; }
};

TEST_F(Activation, StartsTheIdeMinimisedAndBindsItsDispatcher)
{
    const auto p = project(vbp());
    EXPECT_FALSE(p->IsActive());
    const auto d = p->dispatcher();
    ASSERT_TRUE(d);
    EXPECT_TRUE(p->IsActive());
    EXPECT_TRUE(p->ideStarted());
    com::ComPtr<vbide::VBProject> vbProject;
    d->VBProject()->QueryInterface(vbide::VBProject::iid(), vbProject.putVoid());
    ASSERT_TRUE(vbProject);
    EXPECT_EQ(vbProject->FileName(), sample(vbp()));
    EXPECT_EQ(vbProject->GetVBE()->MainWindow()->WindowState(), vbide::vbext_ws_Minimize);
    // A second access while the IDE runs: the same object, no new IDE.
    const auto instances = os::runningHostInstances().size();
    EXPECT_EQ(p->dispatcher().get(), d.get());
    EXPECT_EQ(os::runningHostInstances().size(), instances);
    // The add-in was entered for the IDE.
    EXPECT_EQ(os::GetPrivateProfileString(u"Add-Ins32"_s, QString::fromUtf16(kBuild.addInKey), {}, u"vbaddin.ini"_s),
              u"1"_s);
}

TEST_F(Activation, RefusalsNameWhatIsMissing)
{
    struct Row {
        const char* name;
        std::function<void(Activation&)> arrange;
        QString expected;  // number, blank, the description's first part
    };
    const QString first = QString::fromUtf16(kBuild.backgroundLoadFirst);
    const Row rows[] = {
        {"background load absent", [](Activation& t) { t.setBackgroundLoad(QString()); },
         u"-32767 "_s + first + QString::fromUtf16(kBuild.backgroundLoadSecond)
             + u" and un-check the box labeled Background Project Load."_s},
        {"background load on", [](Activation& t) { t.setBackgroundLoad(u"1"_s); }, u"-32767 "_s + first},
        {"program missing",
         [](Activation& t) {
             reg::writeString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty),
                              t.sample(u"none/VB.EXE"_s));
         },
         u"-32767 File '"_s},
        {"program without a Dispatcher",
         [](Activation&) {
             reg::writeString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty),
                              u"/bin/true"_s);
         },
         u"-32767 "_s + QString::fromUtf16(kBuild.unableToStart)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setBackgroundLoad(u"0"_s);
        reg::writeString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty), program);
        r.arrange(*this);
        const auto p = project(vbp());
        const QString error = activationError(p);
        EXPECT_TRUE(error.startsWith(r.expected)) << qPrintable(error);
        EXPECT_FALSE(p->bound());
    }
}

TEST_F(Activation, TheProjectFileCheckStopsAtTheFirstMissingLine)
{
    struct Row {
        QString lines;      // the .vbp, lines joined by CR LF
        int missingLine;    // 0: none
    } rows[] = {
        {u"Type=Exe\r\nFORM=Form1.frm\r\nform = \"Form1.frm\"\r\nModule=M; Module1.bas"_s, 0},
        {u"Type=Exe\r\nForm=Form1.frm\r\nForm=Gone.frm\r\nForm=Missing2.frm"_s, 3},
        {u"Type=Exe\r\nmodule=Module1; module1.BAS"_s, 0},  // found without regard to case
        {u"Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX"_s, 0},  // registered
        {u"Object={00000000-1111-2222-3333-444444444444}#1.0#0; NONE.OCX"_s, 1},
        {u"Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0"_s, 1},  // three parts
        {u"Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\x\\stdole2.tlb#OLE Automation"_s, 0},
        {u"Reference=*\\G{00000000-1111-2222-3333-444444444444}#2.0#0#Class1.cls#A file that is there"_s, 0},
        {u"Object=NoBrace.Control"_s, 1},
        {u"Class=Pipe; pipe.cls"_s, 1},  // a FIFO is no component file
        // A project of the group, as VB writes it for a user control of another project.
        {u"Object=*\\A..\\second\\Project2.vbp"_s, 0},
        {u"Object=*\\A..\\Cylinder\\Cylinder.vbp"_s, 1},
        {u"Reference=*\\A..\\second\\Project2.vbp"_s, 0},
        // A module whose save was cut short between its two renames: the
        // IDE finishes or undoes that save as it loads the project.
        {u"Module=Mod10; Mod10.bas"_s, 0},
        {u"Module=Mod11; Mod11.bas"_s, 1},
    };
    samples.write(u"vb6/Mod10.bas.kxold"_s, "Attribute VB_Name = \"Mod10\"\r\n");
    samples.write(u"vb6/Mod10.bas.kxnew"_s, "Attribute VB_Name = \"Mod10\"\r\n' new\r\n");
    ::mkfifo(QFile::encodeName(sample(u"vb6/pipe.cls"_s)).constData(), 0600);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines.toStdString());
        samples.write(u"vb6/Check.vbp"_s, r.lines.toLatin1() + "\r\n");
        const auto p = project(u"vb6/Check.vbp"_s);
        // The program does not exist: a project that passes the check gets
        // as far as that refusal.
        reg::writeString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty),
                         sample(u"none/VB.EXE"_s));
        const QString error = activationError(p);
        if (r.missingLine == 0) {
            EXPECT_TRUE(error.startsWith(u"-32767 File '"_s)) << qPrintable(error);
        } else {
            const QString line = r.lines.split(u"\r\n"_s).at(r.missingLine - 1);
            EXPECT_EQ(error, u"-32767 One of the components used in the project (or referenced by the project) is "
                             u"missing. The component is referenced on line "_s
                                 + QString::number(r.missingLine) + u" of the Visual Basic Project (VBP) file.\r\nLine "_s
                                 + QString::number(r.missingLine) + u": "_s + line);
        }
    }
}

// A project group given as the project file is refused with its projects named.
TEST_F(Activation, AProjectGroupIsRefusedWithItsProjectsNamed)
{
    samples.write(u"vb6/Orders.vbg"_s, "VBGROUP 5.0\r\nStartupProject=OrdersApp\\OrdersApp.vbp\r\nProject=Lib\\OrdersLib.vbp\r\n");
    const auto p = com::make<Project>();
    const auto data = com::make<zkcom::DataString>();
    data->SetValue(u"FileName"_s, sample(u"vb6/Orders.vbg"_s), false);
    QString description;
    EXPECT_EQ(errorOf([&] { p->Initialize(u"Orders"_s, data->Text()); }, &description), -32767);
    EXPECT_TRUE(description.startsWith(
        u"'Orders.vbg' is a project group. Choose one of its projects: OrdersApp.vbp, OrdersLib.vbp."_s))
        << qPrintable(description);
    EXPECT_EQ(projectGroupRefusal(sample(u"vb6/Project1.vbp"_s)), QString());
}

// A missing component refuses the first object fetched, once: the other
// objects of the project come back as none, without asking the IDE or the
// project file again, until the next search pass.
TEST_F(Activation, AMissingComponentIsReportedOncePerPass)
{
    samples.write(u"vb6/Check.vbp"_s, "Type=Exe\r\nForm=Form1.frm\r\nForm=Gone.frm\r\n");
    const auto p = project(u"vb6/Check.vbp"_s);
    reloadOptions();
    const auto forms = p->GetCollection(u"Forms"_s);
    QString description;
    EXPECT_EQ(errorOf([&] { forms->GetObject(u"Form1"_s); }, &description), -32767);
    EXPECT_TRUE(description.contains(u"is referenced on line 3"_s)) << qPrintable(description);
    const auto instances = os::runningHostInstances().size();
    EXPECT_EQ(errorOf([&] { EXPECT_FALSE(forms->GetObject(u"Gone"_s)); }), 0);
    EXPECT_EQ(errorOf([&] { EXPECT_FALSE(p->GetCollection(u"Modules"_s)->GetObject(u"Module1"_s)); }), 0);
    EXPECT_EQ(os::runningHostInstances().size(), instances);
    // The next pass asks again.
    p->ResetActivationFlags();
    EXPECT_EQ(errorOf([&] { forms->GetObject(u"Form1"_s); }), -32767);
}

TEST_F(Activation, TheWorkspaceFileGetsItsOpenWindowsClosedThroughACompanion)
{
    samples.write(u"vb6/Project1.vbw"_s, "\r\nForm1 = 1, 2, 3, 4, , 5, 6, 7, 8, \r\nModule1 = 0, 0, 0, 0, C\r\nClass1 = 0, 0,x\r\n");
    const auto p = project(u"vb6/Project1.vbp"_s);
    reg::writeString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty),
                     sample(u"none/VB.EXE"_s));
    activationError(p);
    EXPECT_EQ(samples.bytes(u"vb6/Project1.vbw"_s),
              QByteArray("Form1 = 1, 2, 3, 4, , 5, 6, 7, 8, C\r\nModule1 = 0, 0, 0, 0, C\r\nClass1 = 0, 0,x\r\n"));
    EXPECT_FALSE(QFile::exists(sample(u"vb6/Project1.vbw.kxnew"_s)));
    EXPECT_FALSE(QFile::exists(sample(u"vb6/Project1.vbw.kxold"_s)));

    // A read-only workspace file stays as it is; activation goes on.
    const QByteArray readOnly = "Form1 = 1, 2, 3, 4, \r\n";
    samples.write(u"vb6/Project1.vbw"_s, readOnly);
    QFile::setPermissions(sample(u"vb6/Project1.vbw"_s), QFile::ReadOwner);
    EXPECT_TRUE(activationError(p).startsWith(u"-32767 File '"_s));
    EXPECT_EQ(samples.bytes(u"vb6/Project1.vbw"_s), readOnly);
}

TEST_F(Activation, AProjectPathHoldingAQuoteStaysOneArgument)
{
    QDir().mkpath(sample(u"odd \" /make \"dir"_s));
    for (const QString& f : {u"Project5.vbp"_s, u"Form5.frm"_s, u"Module5.bas"_s, u"Class5.cls"_s, u"UserControl5.ctl"_s})
        QFile::copy(sample(u"vb5/"_s + f), sample(u"odd \" /make \"dir/"_s + f));
    const auto p = project(u"odd \" /make \"dir/Project5.vbp"_s);
    ASSERT_TRUE(p->dispatcher());
    com::ComPtr<vbide::VBProject> vbProject;
    p->dispatcher()->VBProject()->QueryInterface(vbide::VBProject::iid(), vbProject.putVoid());
    EXPECT_EQ(vbProject->FileName(), sample(u"odd \" /make \"dir/Project5.vbp"_s));
    const auto instance = os::findHostInstance(os::runningHostInstances().back());
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->arguments().size(), 2);
}

TEST_F(Activation, AnIdeThatHasTheProjectIsBoundWithoutStartingAnother)
{
    const auto first = project(vbp());
    ASSERT_TRUE(first->dispatcher());
    const auto instances = os::runningHostInstances().size();
    const QByteArray vbwBefore = samples.bytes(QString(vbp()).replace(u".vbp"_s, u".vbw"_s));
    const auto second = project(vbp());
    ASSERT_TRUE(second->dispatcher());
    EXPECT_FALSE(second->ideStarted());
    EXPECT_EQ(os::runningHostInstances().size(), instances);
    EXPECT_EQ(samples.bytes(QString(vbp()).replace(u".vbp"_s, u".vbw"_s)), vbwBefore);
}

TEST_F(Activation, DeactivateLetsGoAndAClosedIdeIsNoError)
{
    const auto p = project(vbp());
    ASSERT_TRUE(p->dispatcher());
    p->Deactivate();
    EXPECT_FALSE(p->bound());
    EXPECT_TRUE(p->IsActive());  // the IDE runs on
    ASSERT_TRUE(p->dispatcher());
    for (os::DWORD pid : os::runningHostInstances()) os::findHostInstance(pid)->exit(0);
    EXPECT_NO_THROW(p->Deactivate());
    EXPECT_FALSE(p->bound());
    EXPECT_FALSE(p->IsActive());
}

TEST_F(Activation, AnObjectUnderThePathThatIsNoDispatcherIsATypeMismatch)
{
    const auto p = project(vbp());
    const auto stranger = com::make<zkcom::GlobalUtility>();
    const auto utility = com::make<zkcom::GlobalUtility>();
    const int32_t number = utility->RegisterFile(sample(vbp()), static_cast<com::IUnknown*>(static_cast<zkcom::IGlobalUtility*>(stranger.get())));
    EXPECT_TRUE(activationError(p).startsWith(u"13 "_s));
    EXPECT_FALSE(p->bound());
    utility->UnregisterFile(number);
}

}  // namespace

namespace {

// What the IDE does to the add-in's registrations as a user works in it.
TEST_F(Activation, RegistrationsFollowOnlyTheProjectsAddedAfterConnection)
{
    // An IDE started without the add-in, which the user connects later:
    // the project open before then gets no Dispatcher.
    os::WritePrivateProfileString(u"Add-Ins32"_s, QString::fromUtf16(kBuild.addInKey), u"0"_s, u"vbaddin.ini"_s);
    os::PROCESS_INFORMATION pi;
    ASSERT_TRUE(os::CreateProcess(u"\""_s + program + u"\" "_s + os::QuoteArgument(sample(vbp())), os::SW_SHOWNORMAL, &pi));
    os::CloseHandle(pi.hThread);
    os::CloseHandle(pi.hProcess);
    ui::WaitPumping(300);
    const auto host = vbide::IdeHost::of(pi.dwProcessId);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->connectAddIn(QString::fromUtf16(kBuild.addInKey)));
    const auto utility = com::make<zkcom::GlobalUtility>();
    EXPECT_FALSE(utility->GetFile(sample(vbp())));

    // A project saved under another path after it was added keeps its
    // registration under the old path.
    host->addUnsavedProject(u"Later"_s);
    EXPECT_FALSE(utility->GetFile(QString()));
    host->state()->projects.back()->fileName = sample(u"vb6/Later.vbp"_s);
    host->closeProject(host->state()->projects.size() - 1);
    EXPECT_FALSE(utility->GetFile(sample(u"vb6/Later.vbp"_s)));
}

}  // namespace
