#include "TestSupport.h"
#include "os/EventPump.h"
#include "os/Process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

using namespace os;

namespace {

// Waits until the process ends; returns its exit status (STILL_ACTIVE on time-out).
DWORD waitForExit(HANDLE h, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeProcess(h, &code) && code == STILL_ACTIVE && t.elapsed() < ms) os::Sleep(10);
    return code;
}

DWORD runToEnd(const QString& commandLine, const QString& folder = {})
{
    PROCESS_INFORMATION pi;
    if (!CreateProcess(commandLine, SW_SHOWNORMAL, &pi, folder)) return 0xFFFFFFFF;
    EXPECT_TRUE(CloseHandle(pi.hThread));
    const DWORD code = waitForExit(pi.hProcess);
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    return code;
}

QString writeScript(const QString& path, const QByteArray& body, bool executable = true)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Starting a program looks for a registered stand-in host program first, so
// every test reads a registry of its own.
class CreateProcessTest : public ::testing::Test {
protected:
    kxtest::RegistryRoot m_registry;
};

}  // namespace

TEST(CommandLineToArgv, SplitsAsTheCRuntime)
{
    const struct {
        const char* line;
        QStringList args;
    } cases[] = {
        {"prog", {"prog"}},
        {"  prog  a   b ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" /a", {"C:\\Program Files\\x.exe", "/a"}},
        {"C:\\Program Files\\x.exe", {"C:\\Program", "Files\\x.exe"}},
        {"sh -c \"exit 3\"", {"sh", "-c", "exit 3"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},          // 3 backslashes + quote: one backslash, literal quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},       // 2 backslashes + quote: one backslash, quote closes
        {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},        // backslashes without a quote stay
        {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},  // two quotes in a quoted part: one quote
        {"p \"\"", {"p", ""}},                      // an empty quoted argument counts
        {"\"my prog\"x y", {"my progx", "y"}},      // the program name ends only at a blank
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLineToArgv(QString::fromUtf8(c.line)), c.args) << c.line;
}

TEST_F(CreateProcessTest, RealProgramsReportTheirExitStatus)
{
    EXPECT_EQ(runToEnd(QStringLiteral("/bin/true")), 0u);
    EXPECT_EQ(runToEnd(QStringLiteral("sh -c \"exit 3\"")), 3u);
    EXPECT_EQ(runToEnd(QStringLiteral("false")), 1u);  // found in PATH
}

TEST_F(CreateProcessTest, ArgumentsReachTheProgramUnchangedAndNoShellInterprets)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // $HOME and ; would be expanded or split by a shell; here they are plain text.
    const QString line = QStringLiteral("sh -c \"printf '%s|' \\\"$0\\\" \\\"$1\\\" > '%1'\" \"$HOME;x\" \"two words\"").arg(out);
    ASSERT_EQ(runToEnd(line), 0u);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("$HOME;x|two words|"));
}

TEST_F(CreateProcessTest, QuotedProgramPathWithBlanks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("with blank")));
    const QString script = writeScript(dir.filePath(QStringLiteral("with blank/my prog")), "exit $1");
    EXPECT_EQ(runToEnd(QStringLiteral("\"%1\" 5").arg(script)), 5u);
    // Unquoted, the first token is only the part before the blank.
    PROCESS_INFORMATION pi;
    EXPECT_FALSE(CreateProcess(QStringLiteral("%1 5").arg(script), SW_SHOWNORMAL, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(pi.hProcess, 0u);
}

TEST_F(CreateProcessTest, FailuresGiveWin32Codes)
{
    QTemporaryDir dir;
    writeScript(dir.filePath(QStringLiteral("notexec")), "exit 0", false);
    QFile junk(dir.filePath(QStringLiteral("junk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray("\x01\x02\x03\x04garbage", 11));
    junk.close();
    junk.setPermissions(junk.permissions() | QFileDevice::ExeOwner);

    const struct {
        QString line;
        DWORD error;
    } cases[] = {
        {QStringLiteral("/no/such/folder/prog"), ERROR_PATH_NOT_FOUND},
        {dir.filePath(QStringLiteral("missing")), ERROR_FILE_NOT_FOUND},
        {QStringLiteral("kestrix-no-such-program-xyz"), ERROR_FILE_NOT_FOUND},
        {QString(), ERROR_FILE_NOT_FOUND},
        {QStringLiteral("   "), ERROR_FILE_NOT_FOUND},
        {dir.path(), ERROR_ACCESS_DENIED},
        {dir.filePath(QStringLiteral("notexec")), ERROR_ACCESS_DENIED},
        {dir.filePath(QStringLiteral("junk")), ERROR_BAD_EXE_FORMAT},
    };
    for (const auto& c : cases) {
        PROCESS_INFORMATION pi;
        SetLastError(0);
        EXPECT_FALSE(CreateProcess(c.line, SW_SHOWNORMAL, &pi)) << qPrintable(c.line);
        EXPECT_EQ(GetLastError(), c.error) << qPrintable(c.line);
    }
}

TEST_F(CreateProcessTest, RunsInTheGivenFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(runToEnd(QStringLiteral("sh -c \"test -f marker\""), dir.path()), 1u);
    QFile(dir.filePath(QStringLiteral("marker"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(runToEnd(QStringLiteral("sh -c \"test -f marker\""), dir.path()), 0u);
    PROCESS_INFORMATION pi;
    EXPECT_FALSE(CreateProcess(QStringLiteral("/bin/true"), SW_SHOWNORMAL, &pi, dir.filePath(QStringLiteral("nope"))));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST_F(CreateProcessTest, StillActiveWhileRunningAndTerminate)
{
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(CreateProcess(QStringLiteral("sleep 10"), SW_SHOWNORMAL, &pi));
    EXPECT_GT(pi.dwProcessId, 0u);
    EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 42));
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 42u);
    // An ended process cannot be ended again.
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
}

TEST_F(CreateProcessTest, HandlesAreCheckedAndClosedOnce)
{
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(CreateProcess(QStringLiteral("/bin/true"), SW_SHOWNORMAL, &pi));
    DWORD code = 0;
    // The thread handle is no process handle.
    EXPECT_FALSE(GetExitCodeProcess(pi.hThread, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_FALSE(CloseHandle(pi.hProcess));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_FALSE(CloseHandle(0));
}

// The threads of this process, as the kernel lists them.
static int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A child whose handles are closed while it runs starts no thread to wait
// for it, and the next call after its end reaps it (no zombie is left).
TEST_F(CreateProcessTest, ClosingARunningChildStartsNoThreadAndTheNextCallReapsIt)
{
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(CreateProcess(QStringLiteral("sleep 30"), SW_SHOWNORMAL, &pi));
    const pid_t pid = pid_t(pi.dwProcessId);
    const int threads = threadCount();
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_EQ(threadCount(), threads);
    // Still a child of ours: ended, but not yet reaped (WNOWAIT keeps it).
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(CloseHandle(0));  // any call of the process functions
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(CreateProcessTest, OurOwnProcessId)
{
    EXPECT_EQ(GetCurrentProcessId(), DWORD(QCoreApplication::applicationPid()));
}
