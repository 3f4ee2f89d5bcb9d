/*
 * Starts Access on a freshly made file and hands its Application back, with the option reading and
 * command line this takes. CreateDatabase and CreateProject run the same sequence: read the logon,
 * check the workgroup file, make an empty database through DAO, then start Access on it.
 * CreateProject uses that database only as a stepping stone and deletes it once Access has let go
 * of it. The procedures share no state among themselves; AccessApplication is a separate slot that
 * callers fill with the result.
 */
#include "Module1.h"

#include "Build.h"

#include <framework/Kxcomd.h>
#include <framework/Options.h>
#include <common/ErrorModule.h>

#include <QFile>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <os/Installer.h>
#include <os/Process.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxacd {

namespace {

const QString kLocale = u";LANGID=0x0409;CP=1252;COUNTRY=0"_s;

// The pointer is borrowed from the variant and carries no reference for the caller, so the variant
// must outlive its use. A temporary lasts to the end of the full expression, which is enough for a
// nested call.
com::IDispatch* obj(const com::Variant& v)
{
    return v.deref().dispatchVal();
}

}  // namespace

void checkWorkgroup(const Logon& logon)
{
    // The emptiness test comes first, so an empty path goes straight to the error without creating
    // the utility object.
    const bool exists = !logon.workgroup.isEmpty()
                        && com::getProperty(globalUtility().get(), u"FileExists"_s, logon.workgroup).deref().boolVal();
    if (!exists) diag::Raise(u"Couldn't find the workgroup file '"_s + logon.workgroup + u"'."_s);
}

void createEmptyDatabase(const Logon& logon, const QString& workspace, const QString& path)
{
    auto engine = com::createObject(QString::fromUtf16(kBuild.daoEngine));
    // Must precede CreateWorkspace: DAO takes the workgroup file when the engine initialises, and
    // a later change would not affect the logon.
    com::putProperty(engine.get(), u"SystemDB"_s, logon.workgroup);
    const com::Variant ws = com::call(engine.get(), u"CreateWorkspace"_s, workspace, logon.username, logon.password);
    const com::Variant db = com::call(obj(ws), u"CreateDatabase"_s, path, kLocale);
    // Database before workspace, and both before returning, so that DAO no longer holds the file
    // when Access opens it.
    com::call(obj(db), u"Close"_s);
    com::call(obj(ws), u"Close"_s);
}

com::ComPtr<com::IDispatch> CreateDatabase(const QString& path)
{
    return zkhandler::guard(u"Module1", u"CreateDatabase", [&] {
        const Logon logon = readLogon();
        checkWorkgroup(logon);
        createEmptyDatabase(logon, u"Kestrix"_s, path);
        return startAccess(logon, path);
    });
}

#if KXAC_TEST_BUILD != 80

namespace {

const QString kAccessComponent = u"{CC29E967-7BC2-11D1-A921-00A0C91E2AA2}"_s;
// In milliseconds; the text of the error in startAccess says "5 seconds" and has to change with
// it.
constexpr int32_t kOpenWait = 5000;

}  // namespace

// Access 2000 started on `path` through the support library, its
// Application once the file is registered; the mended wait error otherwise.
com::ComPtr<com::IDispatch> startAccess(const Logon& logon, const QString& path)
{
    const QString line = accessCommandLine(Access9EXEPath(), path, logon);
    const com::Variant app = com::call(globalUtility().get(), u"CreateProcess"_s, line, path, logon.username,
                                       logon.password, int32_t(0), true, kOpenWait);
    // A result that is no object and an object that is null both end up as null here and raise the
    // same error.
    com::IDispatch* d = app.deref().isObject() ? app.deref().dispatchVal() : nullptr;
    if (!d) diag::Raise(u"Access did not open '"_s + path + u"' within 5 seconds."_s);
    return com::ComPtr<com::IDispatch>(d);
}

com::ComPtr<com::IDispatch> CreateProject(const QString& path)
{
    return zkhandler::guard(u"Module1", u"CreateProject", [&] {
        const Logon logon = readLogon();
        checkWorkgroup(logon);
        auto utility = globalUtility();
        const QString temp = com::vb::CStr(com::call(utility.get(), u"GetTempFileName"_s,
                                                     com::call(utility.get(), u"GetTempPath"_s)));
        // DAO refuses to create a database over an existing file, so the temporary name must be
        // free. The result is ignored, since having nothing to remove is fine.
        QFile::remove(temp);
        createEmptyDatabase(logon, u"Marbok"_s, temp);
        auto app = startAccess(logon, temp);
        // Access keeps its current database open, and Windows would not delete the file below
        // while it does.
        com::call(app.get(), u"CloseCurrentDatabase"_s);
        QFile::remove(temp);
        if (QFile::exists(path)) QFile::remove(path);
        com::call(app.get(), u"NewAccessProject"_s, path, projectConnect());
        return app;
    });
}

QString Access9EXEPath()
{
    return zkhandler::guard(u"Module1", u"Access9EXEPath", [&] {
        // The installer expects the index to start at 0 and rise by one per call. Any non-zero
        // result ends the search, the normal end of the list included.
        for (os::DWORD index = 0;; ++index) {
            QString product;
            if (os::MsiEnumProducts(index, &product) != 0) break;
            QString name;
            if (os::MsiGetProductInfo(product, u"ProductName"_s, &name) != 0) continue;
            if (!name.startsWith(u"Microsoft Office 2000"_s) && !name.startsWith(u"Microsoft Access 2000"_s))
                continue;
            QString path;
            const os::INSTALLSTATE state = os::MsiGetComponentPath(product, kAccessComponent, &path);
            // A product with the right name but without the program installed does not end the
            // search: an Office 2000 lacking Access may be followed by a separate Access 2000.
            if (state == os::INSTALLSTATE_LOCAL || state == os::INSTALLSTATE_SOURCE) return path;
        }
        return QString();
    });
}

#endif

com::ComPtr<com::IDispatch> globalUtility()
{
    return com::createObject(u"zkcom.GlobalUtility"_s);
}

QString projectConnect()
{
    return u"DRIVER=SQL Server"_s + u";SERVER="_s + u";UID="_s + u";PWD="_s + u";Trusted_Connection=Yes"_s;
}

Logon readLogon()
{
    auto options = kxcomd::NewOptions();
    com::IDispatch* o = options.get();
    // The values fill Logon by position, so their order must stay workgroup, username, password;
    // all three are strings and a swap would still compile.
    return {com::vb::CStr(com::getProperty(o, QString::fromUtf16(kBuild.workgroupOption))),
            com::vb::CStr(com::getProperty(o, QString::fromUtf16(kBuild.usernameOption))),
            com::vb::CStr(com::getProperty(o, QString::fromUtf16(kBuild.passwordOption)))};
}

QString accessCommandLine(const QString& program, const QString& file, const Logon& logon)
{
    // An empty value drops its switch as well, so that no switch takes the next one as its value.
    // With only the user name Admin set, the line is the program, the file, /user Admin and
    // /nostartup.
    QString line = u'"' + program + u"\" "_s + os::QuoteArgument(file);
    if (!logon.workgroup.isEmpty()) line += u" /wrkgrp "_s + os::QuoteArgument(logon.workgroup);
    if (!logon.username.isEmpty()) line += u" /user "_s + os::QuoteArgument(logon.username);
    if (!logon.password.isEmpty()) line += u" /pwd "_s + os::QuoteArgument(logon.password);
    return line + u" /nostartup"_s;
}

com::ComPtr<com::IDispatch>& AccessApplication()
{
    // Null until a caller assigns through the returned reference.
    static com::ComPtr<com::IDispatch> application;
    return application;
}

}  // namespace kxacd
