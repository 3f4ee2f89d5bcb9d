#pragma once
// Every ODBC test gets its own folder with its own registry root, SQLite
// database and stand-in servers; the ODBC driver list is one per process.
#include <projects/ODBCConnection.h>
#include <projects/ODBCResultSet.h>
#include <errors/Utility.h>

#include <os/tests/TestSupport.h>
#include <zkhandler.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace kxtest {

class OdbcFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        qputenv("KESTRIX_SQLSERVER", (dir.path() + QLatin1String("/servers")).toLocal8Bit());
        // The driver manager keeps what it read of the driver list for the
        // life of the process, so the list lives as long as the process too.
        static QTemporaryDir drivers;
        ASSERT_TRUE(drivers.isValid());
        qputenv("ODBCSYSINI", drivers.path().toLocal8Bit());
        qputenv("ODBCINI", (drivers.path() + QLatin1String("/odbc.ini")).toLocal8Bit());
        QFile ini(drivers.path() + QLatin1String("/odbcinst.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + qgetenv("KX_BIN_DIR") + "/libkxsqlsrv.so\n\n"
                  "[SQLite3]\nDriver=libsqlite3odbc.so\n");
        ini.close();
        QFile odbc(drivers.path() + QLatin1String("/odbc.ini"));
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
    }

    // A SQLite database in the test's folder, with the login functions unless
    // asked otherwise.
    QString sqlite(bool loginFunctions = true) const
    {
        QString s = QStringLiteral("DRIVER=SQLite3;Database=") + dir.path() + QStringLiteral("/test.db");
        if (loginFunctions) s += QStringLiteral(";LoadExt=") + QStringLiteral(KXTEST_LOGIN_EXTENSION);
        return s;
    }

    com::ComPtr<kxlib::ODBCConnection> connected(const QString& connectionString)
    {
        auto c = com::make<kxlib::ODBCConnection>();
        c->Activate(connectionString);
        return c;
    }

    // The error a call raises; a call that raises nothing fails the test.
    static com::Error raised(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const com::Error& e) {
            return e;
        }
        ADD_FAILURE() << "no error raised";
        return com::Error();
    }
    static QString message(const com::Error& e) { return zkhandler::StripProgramContext(e.description()); }

    QTemporaryDir dir;
    RegistryRoot registry;
};

}  // namespace kxtest
