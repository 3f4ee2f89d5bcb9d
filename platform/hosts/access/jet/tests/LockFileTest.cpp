// The lock file's connections that end without leaving: a process killed
// while it holds the database (and its connection-control mark).

#include "JetError.h"
#include "JetFile.h"
#include "LockFile.h"
#include "tests/JetFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace jet;
using jet::test::expectJetError;

namespace {

class LockFileTest : public jet::test::JetFixture {};

// A child process that opens the database, refuses new connections and
// waits to be killed; returns its id once it holds the mark.
pid_t startMarkHolder(const QString& path)
{
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        char answer = 'n';
        try {
            auto held = JetFile::open(path, Engine::Dao36, false);
            held->setConnectionControl(1);
            answer = 'y';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        } catch (...) {
        }
        if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
        ::_exit(1);
    }
    ::close(ready[1]);
    char answer = 0;
    const bool told = child > 0 && ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    return told && answer == 'y' ? child : -1;
}

TEST_F(LockFileTest, TheMarkOfAKilledProcessIsDroppedAtTheNextOpen)
{
    const QString path = pathOf(QStringLiteral("held.mdb"));
    JetFile::create(path, Format::Jet4, {}).reset();
    // The killed holder alone (no one holds the file any more), and beside
    // a connection of this process that stays.
    for (const bool besideOne : {false, true}) {
        SCOPED_TRACE(besideOne ? "beside a live connection" : "alone");
        std::unique_ptr<JetFile> stays;
        if (besideOne) stays = JetFile::open(path, Engine::Dao36, false);
        const pid_t holder = startMarkHolder(path);
        ASSERT_GT(holder, 0);
        // While its holder lives the mark is honoured.
        expectJetError(3734, [&] { JetFile::open(path, Engine::Dao36, false); });
        EXPECT_EQ(LockFile::roster(path).size(), besideOne ? 2 : 1);

        ASSERT_EQ(::kill(holder, SIGKILL), 0);
        // Dead but not yet reaped (a zombie): its locks are gone already.
        siginfo_t info = {};
        ASSERT_EQ(::waitid(P_PID, id_t(holder), &info, WEXITED | WNOWAIT), 0);
        {
            auto after = JetFile::open(path, Engine::Dao36, false);
            EXPECT_EQ(after->connectionControl(), 2);
            // Its roster line went with the mark.
            EXPECT_EQ(LockFile::roster(path).size(), besideOne ? 2 : 1);
        }
        ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
        stays.reset();
        EXPECT_FALSE(QFileInfo::exists(LockFile::pathFor(path)));  // the last user took it away
    }
}

TEST_F(LockFileTest, ALiveHoldersMarkAndRemoteLinesStay)
{
    const QString path = pathOf(QStringLiteral("kept.mdb"));
    JetFile::create(path, Format::Jet4, {}).reset();
    auto holder = JetFile::open(path, Engine::Dao36, false);
    LockFile::addRosterEntry(path, {QStringLiteral("FARAWAY"), QStringLiteral("Ann")});
    holder->setConnectionControl(1);
    expectJetError(3734, [&] { JetFile::open(path, Engine::Dao36, false); });
    holder->setConnectionControl(2);
    auto second = JetFile::open(path, Engine::Dao36, false);
    // A line of another computer cannot be judged here: kept while the file is held.
    const QList<RosterEntry> roster = LockFile::roster(path);
    ASSERT_EQ(roster.size(), 3);
    EXPECT_EQ(roster[1].computer, QStringLiteral("FARAWAY"));
}

}  // namespace
