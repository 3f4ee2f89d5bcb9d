// The Access 97 driver class: its problem log members, no add-in, and the
// back-end databases of a running Access held open by the driver: none,
// one file under two spellings, a missing file, a locked file retried for
// five seconds of the tick source and tried again after closing.

#include "Ac80Support.h"

#include <os/HostInstance.h>
#include <os/Process.h>
#include <support/GlobalUtility.h>
#include <ui/Metrics.h>

using namespace ac80test;
using namespace kxac80;

namespace {

class DriverTest : public Ac80Test {
protected:
    com::ComPtr<com::IDispatch> startOwnAccess(const QString& file)
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file);
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
};

}  // namespace

TEST_F(DriverTest, InitializeTakesTheLogAndRegistersNoAddIn)
{
    const auto driver = com::make<Driver>();
    const auto log = com::createObject(u"kxlib.ProblemLog"_s);
    com::ComPtr<com::IDispatch> given = log;
    driver->Initialize(int32_t(os::GetCurrentThreadId()), given);
    EXPECT_EQ(driver->ProblemLog().get(), log.get());
    EXPECT_FALSE(reg::keyExists(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\Access\\Addins\\kxac80.Connection"_s));
    driver->ShutDown();
    EXPECT_NE(driver->ProblemLog().get(), log.get());
    // Set: no check of the value.
    driver->putProblemLog(log.get());
    EXPECT_EQ(driver->ProblemLog().get(), log.get());
}

TEST_F(DriverTest, BackEndsOfAFrontEnd)
{
    const QString back = database(u"Back.mdb"_s, [](com::IDispatch* db) {
        addTable(db, u"One"_s);
        addTable(db, u"Two"_s);
    });
    QDir().mkpath(path(u"via"_s));
    ASSERT_TRUE(QFile::link(dir.path(), path(u"via/link"_s)));
    // The third link's file goes: no entry, no problem.
    const QString gone = database(u"Gone.mdb"_s, [](com::IDispatch* db) { addTable(db, u"One"_s); });
    const QString front = database(u"Front.mdb"_s, [&](com::IDispatch* db) {
        addTable(db, u"One"_s, u";DATABASE="_s + back, u"One"_s);
        addTable(db, u"Two"_s, u";DATABASE="_s + path(u"via/link/Back.mdb"_s), u"Two"_s);
        addTable(db, u"Gone"_s, u";DATABASE="_s + gone, u"One"_s);
    });
    QFile::remove(gone);
    const auto app = startOwnAccess(front);
    ASSERT_TRUE(app);
    const auto driver = com::make<Driver>();
    driver->OpenBackendDatabases(app.get());
    EXPECT_TRUE(driver->backendDatabasesOpen());
    ASSERT_EQ(driver->backendDatabases().size(), 1u);
    EXPECT_EQ(driver->backendDatabases().begin()->first, QFileInfo(back).canonicalFilePath());
    EXPECT_TRUE(driver->backendDatabases().begin()->second);
    EXPECT_EQ(loggedTasks(), QStringList());
    driver->CloseBackendDatabases();
    EXPECT_FALSE(driver->backendDatabasesOpen());
    EXPECT_TRUE(driver->backendDatabases().empty());
}

TEST_F(DriverTest, AFrontEndWithoutLinksHoldsNothing)
{
    const auto app = startOwnAccess(database(u"Plain.mdb"_s));
    ASSERT_TRUE(app);
    const auto driver = com::make<Driver>();
    driver->CloseBackendDatabases();  // before any open: nothing
    driver->OpenBackendDatabases(app.get());
    EXPECT_TRUE(driver->backendDatabasesOpen());
    EXPECT_TRUE(driver->backendDatabases().empty());
}

TEST_F(DriverTest, ALockedBackEndIsTriedForFiveSecondsThenLoggedOnce)
{
    const QString back = database(u"Locked.mdb"_s, [](com::IDispatch* db) { addTable(db, u"One"_s); });
    const QString front = database(u"Front.mdb"_s, [&](com::IDispatch* db) {
        addTable(db, u"One"_s, u";DATABASE="_s + back, u"One"_s);
    });
    const auto app = startOwnAccess(front);
    ASSERT_TRUE(app);
    const auto holder = workspace();
    auto exclusive = obj(com::call(holder.get(), u"OpenDatabase"_s, back, true));
    int64_t now = 0;
    int attempts = 0;
    {
        // Every reading of the clock moves it on by 100 ms.
        ui::ScopedTickSource ticks([&] {
            ++attempts;
            return now += 100;
        });
        const auto driver = com::make<Driver>();
        driver->OpenBackendDatabases(app.get());
        EXPECT_GE(now, 5000);
        EXPECT_LE(now, 5300);
        ASSERT_EQ(driver->backendDatabases().size(), 1u);
        EXPECT_FALSE(driver->backendDatabases().begin()->second);
        EXPECT_EQ(loggedTasks().size(), 1);
        EXPECT_TRUE(loggedTasks()[0].startsWith(u"OpenBackendDatabase("_s)) << loggedTasks()[0].toStdString();
        // Open: a second call does nothing.
        const int64_t before = now;
        driver->OpenBackendDatabases(app.get());
        EXPECT_EQ(now, before);
        // After closing, the file is tried again and now opens.
        com::call(exclusive.get(), u"Close"_s);
        exclusive = nullptr;
        driver->CloseBackendDatabases();
        driver->OpenBackendDatabases(app.get());
        ASSERT_EQ(driver->backendDatabases().size(), 1u);
        EXPECT_TRUE(driver->backendDatabases().begin()->second);
        EXPECT_EQ(loggedTasks().size(), 1);
        driver->CloseBackendDatabases();
    }
}
