// How the Access 97 build's CreateDatabase (Module1.h) reaches Access 97:
// started by its server registration and bound by the database's path.

#include "Module1.h"

#if KXAC_TEST_BUILD == 80

#include <com/LateBound.h>
#include <com/RunningObjectTable.h>
#include <com/VbErrors.h>
#include <os/EventPump.h>
#include <os/Process.h>
#include <ui/Metrics.h>

using namespace Qt::StringLiterals;

namespace kxacd {

namespace {

constexpr os::DWORD kAttemptInterval = 50;
constexpr os::DWORD kWaitLimit = 3000;
constexpr int kNotYetRegistered = 429;

// Starts the command line minimised and active, waiting for nothing; VB's
// Shell raises 53 for a program it cannot start.
void shell(const QString& commandLine)
{
    os::PROCESS_INFORMATION info{};
    if (!os::CreateProcess(commandLine, os::SW_SHOWMINIMIZED, &info)) throw com::vbError(53);
    os::CloseHandle(info.hThread);
    os::CloseHandle(info.hProcess);
}

// The Application of the Access that has `path` open: bound again every
// 50 ms while the binding answers 429, until 3000 ms have passed since
// `start`; the binding's last error is raised with its number and
// description only.
com::ComPtr<com::IDispatch> bindWhenRegistered(const QString& path, os::DWORD start)
{
    for (;;) {
        os::Sleep(kAttemptInterval);
        try {
            return com::getObject(path);
        } catch (const com::Error& e) {
            if (e.number() == com::vbErrorHResult(kNotYetRegistered) && ui::GetTickCount() - start < kWaitLimit) continue;
            throw com::Error(e.number(), e.description());
        }
    }
}

}  // namespace

com::ComPtr<com::IDispatch> startAccess(const Logon& logon, const QString& path)
{
    const QString program =
        com::vb::CStr(com::call(globalUtility().get(), u"GetServerPath"_s, u"Access.Application.8"_s));
    shell(accessCommandLine(program, path, logon));
    return bindWhenRegistered(path, ui::GetTickCount());
}

}  // namespace kxacd

#endif
