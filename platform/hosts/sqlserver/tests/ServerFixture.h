#pragma once
// Every test gets its own servers folder, ODBC driver list and registry root:
// server "Alpha" answers as 7.00, "Beta" as 6.50; the Unix user is sysadmin
// of both (trusted connections).
#include "OdbcClient.h"
#include "ServerStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << s.join(QLatin1Char('|')).toStdString(); }
QT_END_NAMESPACE

namespace sqlsrv::test {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_REGISTRY", (dir.path() + QLatin1String("/registry")).toLocal8Bit());
        qputenv("KESTRIX_SQLSERVER", (dir.path() + QLatin1String("/servers")).toLocal8Bit());
        qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
        qputenv("ODBCINI", (dir.path() + QLatin1String("/odbc.ini")).toLocal8Bit());
        const QByteArray bin = qgetenv("KX_BIN_DIR");
        ASSERT_FALSE(bin.isEmpty()) << "KX_BIN_DIR is not set";
        QFile ini(dir.path() + QLatin1String("/odbcinst.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + bin + "/libkxsqlsrv.so\n\n"
                  "[SQLite3]\nDriver=libsqlite3odbc.so\n");
        ini.close();
        QFile odbc(dir.path() + QLatin1String("/odbc.ini"));
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
        ServerStore::create(QStringLiteral("Alpha"), Version::V70, user());
        ServerStore::create(QStringLiteral("Beta"), Version::V65, user());
    }

    static QString user()
    {
        const passwd* pw = getpwuid(geteuid());
        return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }
    static QString trusted(const QString& server, const QString& extra = QString())
    {
        return QStringLiteral("DRIVER={SQL Server};SERVER=%1;UID=;PWD=;Trusted_Connection=Yes%2").arg(server, extra);
    }
    static QString sqlLogin(const QString& server, const QString& login, const QString& password)
    {
        return QStringLiteral("DRIVER=SQL Server;SERVER=%1;UID=%2;PWD=%3;Trusted_Connection=No").arg(server, login, password);
    }
    // A connected client as sysadmin.
    void open(OdbcClient& c, const QString& server = QStringLiteral("Alpha"))
    {
        ASSERT_TRUE(SQL_SUCCEEDED(c.connect(trusted(server))))
            << (c.diags(SQL_HANDLE_DBC).empty() ? std::string() : c.diags(SQL_HANDLE_DBC)[0].text.toStdString());
    }
    // The rows a query answers, each row's cells joined by `separator`.
    static QStringList rows(OdbcClient& c, const QString& query, QChar separator = QLatin1Char('|'))
    {
        QStringList out;
        for (const QStringList& row : c.query(query).rows) out << row.join(separator);
        return out;
    }
    // A connected client as sysadmin of `server`, in its new database Shop
    // with the tables orders (id, cust, amount) and customers (id, name).
    void openShop(OdbcClient& c, const QString& server)
    {
        open(c, server);
        ASSERT_EQ(c.error(QStringLiteral("CREATE DATABASE Shop")).text, QString());
        ASSERT_EQ(c.transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TABLE orders (id int NOT NULL, cust int NULL, amount money NULL)\r\n"
                                               "GO\r\nCREATE TABLE customers (id int NOT NULL, name varchar(20) NULL)\r\n"))
                      .text,
                  QString());
        c.query(QStringLiteral("USE Shop\r\nSELECT 1"));
    }

    QTemporaryDir dir;
};

}  // namespace sqlsrv::test
