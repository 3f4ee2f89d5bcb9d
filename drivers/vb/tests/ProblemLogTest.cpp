// Which problem log an IDE instance's errors land in: the library's own
// log of that instance until the main process binds the project, whose
// Initialize2 hands over the main process's log, again at every binding.

#include "DriverTestSupport.h"

#include <com/ClassFactory.h>
#include <os/Process.h>
#include <os/ProfileString.h>
#include <support/GlobalUtility.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <vbide/IdeHost.h>

using namespace Qt::StringLiterals;
using namespace kxvb;
using namespace vbtest;

namespace {

class IdeProblemLog : public DriverTest {
public:
    IdeProblemLog()
    {
        // The main process's log, as the object library hands it to the
        // driver; the IDE's alerts are answered.
        // The sample's custom control is registered; the add-in is entered
        // in the IDE's list, as the driver's activation leaves it.
        reg::writeString(u"HKEY_CLASSES_ROOT\\TypeLib\\{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}\\2.0"_s, QString(),
                         u"Microsoft Windows Common Controls 6.0"_s);
        os::WritePrivateProfileString(u"Add-Ins32"_s, QString::fromUtf16(kBuild.addInKey), u"1"_s, u"vbaddin.ini"_s);
        main = com::createObject(u"kxlib.ProblemLog"_s).as<kxlib::IProblemLog>();
        ModuleState::current().setProblemLog(main);
        ui::ModalBroker::setResponder([this](const ui::ModalQuestion& q) {
            ++alerts;
            ui::ModalAnswer a;
            a.result = q.defaultResult;
            return a;
        });
    }
    ~IdeProblemLog() override { ui::ModalBroker::clearResponder(); }

    QString vbp() const { return KXVB_BUILD == 6 ? u"vb6/Project1.vbp"_s : u"vb5/Project5.vbp"_s; }

    // Starts the IDE on the sample project as a user would, without the
    // driver binding it; the add-in registers its Dispatcher.
    os::DWORD startIde()
    {
        os::PROCESS_INFORMATION pi;
        EXPECT_TRUE(
            os::CreateProcess(u"\""_s + program + u"\" "_s + os::QuoteArgument(sample(vbp())), os::SW_SHOWNORMAL, &pi));
        os::CloseHandle(pi.hThread);
        os::CloseHandle(pi.hProcess);
        const auto utility = com::make<zkcom::GlobalUtility>();
        for (int i = 0; i < 100 && !utility->GetFile(sample(vbp())); ++i) ui::WaitPumping(50);
        EXPECT_TRUE(utility->GetFile(sample(vbp())));
        return pi.dwProcessId;
    }
    // The Dispatcher the add-in registered for the sample project.
    com::ComPtr<_Dispatcher> registeredDispatcher() const
    {
        com::ComPtr<_Dispatcher> d;
        if (const auto o = com::make<zkcom::GlobalUtility>()->GetFile(sample(vbp())))
            o->QueryInterface(_Dispatcher::iid(), d.putVoid());
        return d;
    }
    // An error inside the IDE that the add-in logs: the project closed
    // after the add-in was disconnected (ItemRemoved finds no VBE).
    static void logAnErrorInside(os::DWORD pid)
    {
        const auto host = vbide::IdeHost::of(pid);
        ASSERT_TRUE(host);
        host->disconnectAddIns();
        host->closeProject(0);
    }

    com::ComPtr<kxlib::IProblemLog> main;
    int alerts = 0;
};

// The IDE's driver library lives in the plug-in the IDE loaded, so its own
// log is seen here only as the log the error did not reach.
TEST_F(IdeProblemLog, BeforeInitialize2TheIdeLogsIntoItsOwnLog)
{
    const os::DWORD pid = startIde();
    ASSERT_TRUE(registeredDispatcher());
    logAnErrorInside(pid);
    EXPECT_EQ(alerts, 1);  // logged, with its alert
    EXPECT_EQ(main->Count(), 0);
}

TEST_F(IdeProblemLog, AfterInitialize2TheIdeLogsIntoTheMainProcesssLog)
{
    const os::DWORD pid = startIde();
    const auto p = project(vbp());
    ASSERT_TRUE(p->dispatcher());
    EXPECT_FALSE(p->ideStarted());  // bound to the IDE already running
    logAnErrorInside(pid);
    EXPECT_EQ(alerts, 1);
    ASSERT_EQ(main->Count(), 1);
    EXPECT_TRUE(main->Text().contains(u"Connection"_s)) << qPrintable(main->Text());
}

// Every binding hands the log over again: an IDE given another log in the
// meantime gets the main process's log back at the next activation.
TEST_F(IdeProblemLog, EveryBindingHandsTheMainLogOverAgain)
{
    const auto p = project(vbp());
    ASSERT_TRUE(p->dispatcher());
    ASSERT_EQ(os::runningHostInstances().size(), 1);
    const os::DWORD pid = os::runningHostInstances().front();
    p->Deactivate();
    const auto other = com::createObject(u"kxlib.ProblemLog"_s).as<kxlib::IProblemLog>();
    registeredDispatcher()->Initialize2(other.get());
    ASSERT_TRUE(p->dispatcher());
    logAnErrorInside(pid);
    EXPECT_EQ(main->Count(), 1);
    EXPECT_EQ(other->Count(), 0);
}

}  // namespace
