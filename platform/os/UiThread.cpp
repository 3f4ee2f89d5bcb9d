#include "UiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

namespace os {

bool OnUiThread() noexcept
{
    if (const QCoreApplication* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
    // The first thread's id is the process id.
    return pid_t(::syscall(SYS_gettid)) == ::getpid();
}

void UiThreadViolated(const char* where) noexcept
{
    std::fprintf(stderr, "%s: called outside the user-interface thread\n", where ? where : "(unnamed)");
    std::fflush(stderr);
    std::abort();
}

}  // namespace os
