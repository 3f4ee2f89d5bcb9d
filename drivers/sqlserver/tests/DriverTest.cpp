// The driver's entry: the ODBC probe and the problem log it logs to.
#include "ServerFixture.h"

#include <Driver.h>
#include <Project.h>
#include <ModuleState.h>
#include <Problems.h>

#include <errors/ProblemLog.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace {

com::ComPtr<kxlib::ProblemLog> newLog() { return com::make<kxlib::ProblemLog>(); }

QStringList tasks(kxlib::IProblemLog* log)
{
    QStringList out;
    for (int32_t i = 0; i < log->Count(); ++i) out << log->Item(com::Variant::i4(i))->Problem()->Task();
    return out;
}

class SqlDriverTest : public kxsq70test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        com::ComPtr<com::IDispatch> given(libraryLog.get());
        driver->Initialize(0, given);
    }
    void TearDown() override
    {
        driver->ShutDown();
        ServerTest::TearDown();
    }

    com::ComPtr<kxlib::ProblemLog> libraryLog = newLog();
    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
};

}  // namespace

TEST_F(SqlDriverTest, AWorkingOdbcPassesTheProbeAndLogsNothing)
{
    EXPECT_TRUE(driver->VerifySystemRequirements());
    EXPECT_TRUE(driver->VerifySystemRequirements());
    EXPECT_EQ(libraryLog->Count(), 0);
}

// Problems go to the object library's log from Initialize on, and to a new
// log of the driver's own after ShutDown.
TEST_F(SqlDriverTest, ShutDownLetsTheLibrarysLogGo)
{
    auto problem = com::make<kxsq70::prbOpenConnection>();
    problem->Initialize(u"Shop"_s, u"prod"_s, 1, u"x"_s);
    bool retry = false;
    zkhandler::LogProblem(problem.as<kxlib::IProblem>().get(), u"kxsq70"_s, u"Project"_s, u"Connection"_s, false,
                          retry);
    EXPECT_EQ(tasks(libraryLog.get()), QStringList{u"OpenConnection(prod)"_s});
    driver->ShutDown();
    zkhandler::LogProblem(problem.as<kxlib::IProblem>().get(), u"kxsq70"_s, u"Project"_s, u"Connection"_s, false,
                          retry);
    EXPECT_EQ(libraryLog->Item(com::Variant::i4(0))->OccurrenceCount(), 1) << "the library's log is no longer used";
    com::ComPtr<com::IDispatch> given(libraryLog.get());
    driver->Initialize(0, given);
}

TEST_F(SqlDriverTest, InitializeRefusesWhatIsNoProblemLog)
{
    com::ComPtr<com::IDispatch> none;
    EXPECT_THROW(driver->Initialize(0, none), com::Error);
}

// Without the SQL Server driver in the driver manager's list, every probe
// logs one more occurrence and answers False. The list is read once per
// process: this test runs in a process of its own under CTest.
class SqlDriverWithoutOdbcTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        kxsq70test::registerDriver();
        ASSERT_TRUE(drivers.isValid());
        qputenv("ODBCSYSINI", drivers.path().toLocal8Bit());
        qputenv("ODBCINI", (drivers.path() + u"/odbc.ini"_s).toLocal8Bit());
        QFile ini(drivers.path() + u"/odbcinst.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQLite3]\nDriver=libsqlite3odbc.so\n");
        ini.close();
        zkhandler::BindComponent(kxsq70::ModuleState::errorModuleBinding());
        com::ComPtr<com::IDispatch> given(log.get());
        driver->Initialize(0, given);
    }
    void TearDown() override
    {
        driver->ShutDown();
        ErrorsTest::TearDown();
    }

    QTemporaryDir drivers;
    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
};

TEST_F(SqlDriverWithoutOdbcTest, EveryProbeLogsAndAnswersFalse)
{
    kxlib::Utility::SetDiagnosticMode(true);
    EXPECT_FALSE(driver->VerifySystemRequirements());
    EXPECT_FALSE(driver->VerifySystemRequirements());
    ASSERT_EQ(tasks(log.get()), QStringList{kxsq70::k65 ? u"CheckSystemRequirements(kxsq65.dll)"_s
                                                         : u"VerifySystemRequirements(kxsq70.dll)"_s});
    EXPECT_EQ(log->Item(com::Variant::i4(0))->OccurrenceCount(), 2);
    EXPECT_TRUE(log->Item(com::Variant::i4(0))->Problem()->Description().contains(
        kxsq70::k65 ? u"The SQL Server 6.5 Driver returned run-time error "_s
                    : u"The SQL Server 7.0 Driver returned run-time error "_s));
}

// Without ODBC the parameters are not asked for: no dialog, the texts as
// they came, one more occurrence of the problem each time.
TEST_F(SqlDriverWithoutOdbcTest, NoParametersDialogWithoutOdbc)
{
    const QString text = u"Server=\"Alpha\";LoginTimeout=\"15\";"_s;
    for (int call = 1; call <= 2; ++call) {
        QString parameters = text, description = u"old description"_s, defaultName = u"old name"_s;
        EXPECT_FALSE(driver->GetProjectParameters(parameters, description, defaultName));
        EXPECT_EQ(parameters, text);
        EXPECT_EQ(description, u"old description"_s);
        EXPECT_EQ(defaultName, u"old name"_s);
        ASSERT_EQ(log->Count(), 1);
        EXPECT_EQ(log->Item(com::Variant::i4(0))->OccurrenceCount(), call);
    }
    EXPECT_FALSE(titles.contains(u"SQL Server 7 Project Parameters"_s));
    EXPECT_FALSE(titles.contains(u"SQL Server 6.5 Project Parameters"_s));
}
