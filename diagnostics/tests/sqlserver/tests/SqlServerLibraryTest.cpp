// The SQL Server test library of this build over a stand-in server of its
// version: every test passes as the runner runs it (its data set's Delete,
// a fresh workspace in a folder of its own, Create, Execute, Delete again),
// a complete replace leaves the database as it was built, and the data
// set's texts, scripts and project.

#include "../../../framework/tests/DiagTest.h"

#include <Build.h>
#include <RetailSalesDataset.h>
#include <RetailSalesScripts.h>
#include <Suites.h>

#include <common/Library.h>
#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <com/ClassFactory.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using kxsqd::RetailSalesDataset;

namespace {

const QString kLibrary = QString::fromUtf16(kxsqd::kBuild.libraryName);

class SqlLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.emplace(QStringList{u"zkcom10"_s, u"kxdrv40"_s, u"kxplat_script"_s, u"kxlib40"_s,
                                     kxsqd::k65 ? u"kxsq6540"_s : u"kxsq7040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << platform->missingComponents().join(u","_s).toStdString();
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_SQLSERVER", (dir.path() + u"/servers"_s).toLocal8Bit());
        // The driver manager keeps the driver list it read for the life of the process.
        static QTemporaryDir drivers;
        ASSERT_TRUE(drivers.isValid());
        qputenv("ODBCSYSINI", drivers.path().toLocal8Bit());
        qputenv("ODBCINI", (drivers.path() + u"/odbc.ini"_s).toLocal8Bit());
        QFile ini(drivers.path() + u"/odbcinst.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + qgetenv("KX_BIN_DIR") + "/libkxsqlsrv.so\n");
        ini.close();
        QFile odbc(drivers.path() + u"/odbc.ini"_s);
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
        odbc.close();
        const QByteArray made = admin({u"create"_s, u"Alpha"_s, u"--version"_s, kxsqd::k65 ? u"6.50"_s : u"7.00"_s});
        ASSERT_FALSE(made.startsWith("failed")) << made.constData();
        auto options = kxcomd::NewOptions();
        if (kxsqd::k65)
            options->putSQ65ServerName(u"Alpha"_s);
        else
            options->putSQ70ServerName(u"Alpha"_s);
        options->Save();
        library = com::make<diag::Library>();
        sink = com::make<diag::StatusSink>();
    }
    void TearDown() override
    {
        library = nullptr;
        platform.reset();
    }
    QByteArray admin(const QStringList& arguments)
    {
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + u"/kxsqladmin"_s, arguments);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return "failed: " + p.readAllStandardError();
        return p.readAllStandardOutput();
    }
    QByteArray dump(const QString& database) { return admin({u"dump"_s, u"Alpha"_s, database}); }

    // A fresh workspace whose data store is the test's folder, problems logged without alerts.
    com::ComPtr<com::IDispatch> workspaceFor(const QString& key)
    {
        auto ws = com::createObject(u"kxlib.Workspace"_s);
        com::putProperty(ws.get(), u"AlternateDataStore"_s, dir.path() + u"/work/"_s + key);
        auto log = diagtest::objectOf(com::getProperty(ws.get(), u"ProblemLog"_s));
        com::call(log.get(), u"PushContext"_s, u"kxdiag"_s, u"frmMain"_s, u"cmdExecute_Click"_s, false, true);
        auto libOptions = diagtest::objectOf(com::getProperty(ws.get(), u"Options"_s));
        com::putProperty(libOptions.get(), u"EnableDiagnosticMode"_s, true);
        return ws;
    }
    static QStringList failing(kxcomd::ITest* test)
    {
        QStringList out;
        auto results = test->Results();
        for (int32_t i = 0; i < results->Count(); ++i) {
            auto r = results->Item(com::Variant(i));
            if (r->ExpectedValue() != r->ActualValue())
                out << r->Name() + u": "_s + r->ExpectedValue() + u" / "_s + r->ActualValue();
        }
        return out;
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
    com::ComPtr<diag::Library> library;
    com::ComPtr<diag::StatusSink> sink;
};

TEST_F(SqlLibraryTest, EveryTestPassesAndAReplaceLeavesTheDatabaseAsBuilt)
{
    ASSERT_EQ(library->Name(), kLibrary);
    ASSERT_EQ(library->SuiteCount(), 2);
    for (int32_t s = 0; s < 2; ++s) {
        auto suite = library->GetSuite(s);
        const QString suiteName = suite->Name();
        for (int32_t i = 0; i < suite->TestCount(); ++i) {
            auto test = suite->GetTest(i);
            const QString name = test->Name();
            SCOPED_TRACE((suiteName + u'.' + name).toStdString());
            const QString database = RetailSalesDataset::TestDatabaseName(kLibrary, suiteName, name);
            auto dataset = test->Dataset();
            ASSERT_TRUE(dataset);
            try {
                dataset->Delete(kLibrary, suiteName, name);
                auto ws = workspaceFor(kLibrary + u'.' + suiteName + u'.' + name);
                dataset->Create(kLibrary, suiteName, name, ws);
                const QByteArray before = dump(database);
                ASSERT_TRUE(before.contains("[sysobjects]"));
                test->Execute(ws, 99999, com::ComPtr<com::IDispatch>(sink.get()));
                EXPECT_EQ(failing(test.get()), QStringList()) << test->Results()->ProblemLog().toStdString();
                if (suiteName == u"Replace"_s) {
                    EXPECT_TRUE(dump(database) == before) << "stage 4 restores every value";
                }
                ws = nullptr;
                dataset->Delete(kLibrary, suiteName, name);
            } catch (const com::Error& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            EXPECT_FALSE(dump(database).contains("[sysobjects]")) << "dropped after its test";
        }
    }
}

TEST_F(SqlLibraryTest, SuitesAndTheirTests)
{
    auto search = library->GetSuite(0);
    auto replace = library->GetSuite(1);
    EXPECT_EQ(search->Name(), u"Search"_s);
    EXPECT_EQ(replace->Name(), u"Replace"_s);
    EXPECT_THROW(search->GetTest(0), com::Error) << "the list is built by TestCount";
    EXPECT_EQ(search->TestCount(), 3);
    EXPECT_EQ(replace->TestCount(), 4);
    EXPECT_EQ(search->GetTest(0)->Name(), u"Enumerate"_s);
    EXPECT_EQ(replace->GetTest(0)->Name(), u"KeyTerm"_s);
    EXPECT_NE(search->GetTest(0)->Dataset().get(), search->GetTest(1)->Dataset().get());
    for (auto* suite : {search.get(), replace.get()})
        for (int32_t i = 0; i < suite->TestCount(); ++i)
            EXPECT_EQ(com::vb::CStr(com::getProperty(suite->GetTest(i).get(), u"LibraryName"_s)), kLibrary);
}

TEST(RetailSalesTextsTest, NamesConnectionStringsAndScripts)
{
    EXPECT_EQ(RetailSalesDataset::TestDatabaseName(u"kxsq65"_s, u"Search"_s, u"Enumerate"_s),
              u"kxsq65_Search_Enumerate"_s);
    EXPECT_EQ(RetailSalesDataset::TestDatabaseName(u"kxsq65"_s, u"Replace"_s, u"FieldNameWithSpaces"_s),
              u"kxsq65_Replace_FieldNameWithSp"_s);
    EXPECT_EQ(RetailSalesDataset::TestConnectionString(u"Alpha"_s, QString(), u"pw"_s),
              u"DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=pw;Trusted_Connection=Yes"_s);
    EXPECT_EQ(RetailSalesDataset::TestConnectionString(u"Alpha"_s, u"sa"_s, QString()),
              u"DRIVER=SQL Server;SERVER=Alpha;UID=sa;PWD=;Trusted_Connection=No"_s);
    // A typed value cannot add a keyword of its own.
    EXPECT_EQ(RetailSalesDataset::TestConnectionString(u"Alpha;DATABASE=x"_s, u"sa"_s, u"p}w;"_s),
              u"DRIVER=SQL Server;SERVER={Alpha;DATABASE=x};UID=sa;PWD={p}}w;};Trusted_Connection=No"_s);
    const QString db = u"kxsq70_Search_Enumerate"_s;
    EXPECT_EQ(RetailSalesDataset::Scripts(db), retailsales::scripts(db));
}

TEST_F(SqlLibraryTest, TheProjectHoldsNoLoginAndItsDatabaseEnciphered)
{
    auto options = kxcomd::NewOptions();
    if (kxsqd::k65) {
        options->putSQ65Login(QString());
        options->putSQ65Password(u"secret"_s);
    } else {
        options->putSQ70Password(u"secret"_s);
    }
    options->Save();
    auto dataset = com::make<RetailSalesDataset>();
    auto ws = workspaceFor(u"project"_s);
    dataset->Create(kLibrary, u"Search"_s, u"Project"_s, ws);
    auto projects = diagtest::objectOf(com::getProperty(ws.get(), u"Projects"_s));
    auto project = diagtest::objectOf(com::getProperty(projects.get(), u"Item"_s, u"Project1"_s));
    ASSERT_TRUE(project);
    const QString text = com::vb::CStr(com::getProperty(project.get(), u"Parameters"_s));
    EXPECT_FALSE(text.contains(u"secret"_s));
    EXPECT_FALSE(text.contains(u"Search_Project"_s)) << "the database item is enciphered";
    auto parsed = com::createObject(u"zkcom.DataString"_s);
    com::putProperty(parsed.get(), u"Text"_s, text);
    EXPECT_EQ(com::vb::CStr(com::call(parsed.get(), u"GetValue"_s, u"Database"_s, QString())),
              RetailSalesDataset::TestDatabaseName(kLibrary, u"Search"_s, u"Project"_s));
    EXPECT_EQ(com::vb::CStr(com::call(parsed.get(), u"GetValue"_s, u"TrustedConnection"_s, QString())), u"Yes"_s);
    EXPECT_EQ(com::vb::CStr(com::call(parsed.get(), u"GetValue"_s, u"Server"_s, QString())), u"Alpha"_s);
    dataset->Save(kLibrary, u"Search"_s, u"Project"_s, ws);
    ws = nullptr;
    dataset->Delete(kLibrary, u"Search"_s, u"Project"_s);
    dataset->Delete(kLibrary, u"Search"_s, u"Project"_s);  // nothing left: no error
}

}  // namespace
