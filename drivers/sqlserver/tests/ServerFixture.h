#pragma once
// A test's own SQL Server stand-in: the object library's error fixture (a
// private registry root and problem log, alerts answered), the driver
// registered and its error module bound back to it, the ODBC driver list
// naming the stand-in's driver, and a server "Alpha" of the build's version
// (7.00, or 6.50 for the 6.5 build) made with kxsqladmin, holding the
// databases the test's script creates. The test's Unix user is its
// administrator over a trusted connection. The folder's tests run on both
// builds: kBuild and k65 tell a test which one it checks.
#include "BuildCases.h"

#include <Build.h>
#include <ModuleState.h>

#include <projects/ODBCConnection.h>
#include <errors/Utility.h>
#include <errors/tests/ErrorsFixture.h>

#include <TestPlatform.h>
#include <zkhandler.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kxsq70test {

// The driver's plug-in registered in the test's registry, with what it
// needs: the problem log copies a problem by creating its class.
inline void registerDriver()
{
    for (const QString& component : {QStringLiteral("zkcom10"), QStringLiteral("kxdrv40"), QStringLiteral("kxlib40"),
                                     QString::fromUtf16(kxsq70::kBuild.deliverable)})
        kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(component));
}


class ServerTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        registerDriver();
        zkhandler::BindComponent(kxsq70::ModuleState::errorModuleBinding());
        qputenv("KESTRIX_SQLSERVER", (dir.path() + QLatin1String("/servers")).toLocal8Bit());
        // The driver manager keeps the driver list it read for the life of
        // the process, so the list lives as long as the process too.
        static QTemporaryDir drivers;
        ASSERT_TRUE(drivers.isValid());
        qputenv("ODBCSYSINI", drivers.path().toLocal8Bit());
        qputenv("ODBCINI", (drivers.path() + QLatin1String("/odbc.ini")).toLocal8Bit());
        QFile ini(drivers.path() + QLatin1String("/odbcinst.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + qgetenv("KX_BIN_DIR") + "/libkxsqlsrv.so\n");
        ini.close();
        QFile odbc(drivers.path() + QLatin1String("/odbc.ini"));
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
        odbc.close();
        admin({QStringLiteral("create"), QStringLiteral("Alpha"), QStringLiteral("--version"), serverVersion()});
    }

    // The version of the build's servers, as kxsqladmin takes it.
    static QString serverVersion() { return kxsq70::k65 ? QStringLiteral("6.50") : QStringLiteral("7.00"); }

    // Runs kxsqladmin with the arguments; the test fails when it does.
    void admin(const QStringList& arguments)
    {
        QProcess process;
        process.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + QStringLiteral("/kxsqladmin"), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    // Runs a T-SQL script (batches ended by "GO" lines) as the administrator.
    void run(const QByteArray& script)
    {
        QFile file(dir.path() + QStringLiteral("/script.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        admin({QStringLiteral("run"), QStringLiteral("Alpha"), file.fileName()});
    }
    com::ComPtr<kxlib::ODBCConnection> connect()
    {
        auto c = com::make<kxlib::ODBCConnection>();
        c->Activate(QStringLiteral("DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=;Trusted_Connection=Yes"));
        return c;
    }

    QTemporaryDir dir;
};

}  // namespace kxsq70test
