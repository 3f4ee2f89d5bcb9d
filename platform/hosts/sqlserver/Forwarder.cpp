#include "Forwarder.h"

#include "SqlError.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <odbcinst.h>
#include <sqlext.h>

namespace sqlsrv {

Forwarder::Forwarder(const QString& driverName)
{
    char path[1024] = {0};
    const QByteArray name = driverName.toUtf8();
    SQLGetPrivateProfileString(name.constData(), "Driver", "", path, sizeof path, "odbcinst.ini");
    if (!path[0])
        throw SqlError(0, QStringLiteral("IM002"),
                       QStringLiteral("The driver '%1' named for forwarding is not in the ODBC driver list.").arg(driverName), false);
    lib_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib_ && path[0] != '/') {
        // A bare file name, as the system's driver list writes them, is
        // looked for in the driver folder beside the installer library.
        Dl_info self{};
        if (dladdr(reinterpret_cast<void*>(&SQLGetPrivateProfileString), &self) && self.dli_fname) {
            const QString dir = QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath();
            lib_ = dlopen(QFile::encodeName(dir + QLatin1String("/odbc/") + QFile::decodeName(path)).constData(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    if (!lib_)
        throw SqlError(0, QStringLiteral("IM003"), QStringLiteral("The driver '%1' could not be loaded.").arg(driverName), false);
    auto alloc = fn<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*)>("SQLAllocHandle");
    auto setEnv = fn<SQLRETURN (*)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)>("SQLSetEnvAttr");
    if (!alloc || !SQL_SUCCEEDED(alloc(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
        throw SqlError(0, QStringLiteral("IM004"), QStringLiteral("The driver '%1' gave no environment.").arg(driverName), false);
    if (setEnv) setEnv(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(alloc(SQL_HANDLE_DBC, env_, &dbc_)))
        throw SqlError(0, QStringLiteral("IM005"), QStringLiteral("The driver '%1' gave no connection.").arg(driverName), false);
}

Forwarder::~Forwarder()
{
    auto freeHandle = fn<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE)>("SQLFreeHandle");
    auto disconnect = fn<SQLRETURN (*)(SQLHDBC)>("SQLDisconnect");
    if (connected_ && disconnect) disconnect(dbc_);
    if (freeHandle) {
        if (dbc_) freeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_) freeHandle(SQL_HANDLE_ENV, env_);
    }
    if (lib_) dlclose(lib_);
}

void* Forwarder::symbol(const char* name) const
{
    return lib_ ? dlsym(lib_, name) : nullptr;
}

}  // namespace sqlsrv
