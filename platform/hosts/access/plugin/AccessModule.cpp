// kxaccess: the Access stand-in's automation classes and their registration.
//
// Registration writes the DAO engines under their own ProgIDs:
//   DAO.DBEngine.35  the DAO 3.5 engine
//   DAO.DBEngine.36  the DAO 3.6 engine
//   DAO.DBEngine     the current version, CurVer DAO.DBEngine.36
//   ADODB.Connection the ADO connection over Jet files
// the type libraries, each held by a small library of its own beside this
// one (kxdao350, kxdao360, kxado25, and kxmso9/kxmso8 with the Office command
// bars), and the default workgroup (system.mdw beside
// the plug-in, made when missing) as SystemDB of both Jet engines.

#include "AccessPrograms.h"
#include "AdoClassIds.h"
#include "AdoConnection.h"
#include "DBEngine.h"
#include "DaoClassIds.h"
#include "Workgroup.h"
#include "com/Module.h"
#include "com/Registration.h"
#include "registry/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const com::ClassEntry kClasses[] = {
    {KXDAO35_DBENGINE_CLSID, "DAO.DBEngine.35", "DAO.DBEngine.35", "Apartment", &com::createCounted<dao::DBEngine35>},
    {KXDAO36_DBENGINE_CLSID, "DAO.DBEngine.36", "DAO.DBEngine.36", "Apartment", &com::createCounted<dao::DBEngine36>},
    {KXADO_CONNECTION_CLSID, "ADODB.Connection", "ADODB.Connection", "Apartment", &com::createCounted<ado::AdoConnection>},
};

// The version-independent ProgID of each class of the table.
QString independentProgId(const com::ClassEntry& entry)
{
    const QString progId = QString::fromLatin1(entry.progId);
    return progId.startsWith(u"DAO."_s) ? u"DAO.DBEngine"_s : progId;
}

const char kAnchor = 0;
const QString kRoot = u"HKEY_CLASSES_ROOT\\"_s;

struct ProgId {
    QString name;
    QString clsid;
    QString curVer;  // empty: a versioned ProgID
};

const QList<ProgId>& progIds()
{
    static const QList<ProgId> ids = {
        {u"DAO.DBEngine.35"_s, QString::fromLatin1(KXDAO35_DBENGINE_CLSID), {}},
        {u"DAO.DBEngine.36"_s, QString::fromLatin1(KXDAO36_DBENGINE_CLSID), {}},
        {u"DAO.DBEngine"_s, QString::fromLatin1(KXDAO36_DBENGINE_CLSID), u"DAO.DBEngine.36"_s},
        {u"ADODB.Connection"_s, QString::fromLatin1(KXADO_CONNECTION_CLSID), {}},
    };
    return ids;
}

// The type-library holders beside the plug-in.
const char* const kTypeLibFiles[] = {"kxdao350", "kxdao360", "kxado25", "kxmso9", "kxmso8"};

QString folder()
{
    return QFileInfo(com::modulePath(&kAnchor)).absolutePath();
}

QString typeLibPath(const char* name)
{
    return folder() + u"/lib"_s + QString::fromLatin1(name) + u".so"_s;
}

bool failed(long status)
{
    return status != 0;
}

}  // namespace

extern "C" Q_DECL_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid, const com::IID& iid, void** ppv)
{
    return com::moduleGetClassObject(std::data(kClasses), std::size(kClasses), com::moduleState(), clsid, iid, ppv);
}

extern "C" Q_DECL_EXPORT com::HRESULT DllCanUnloadNow()
{
    return com::moduleCanUnloadNow(com::moduleState());
}

extern "C" Q_DECL_EXPORT com::HRESULT DllRegisterServer()
{
    const QString plugin = com::modulePath(&kAnchor);
    if (plugin.isEmpty() || !reg::fitsText(plugin)) return com::SELFREG_E_CLASS;
    for (const com::ClassEntry& entry : kClasses) {
        const QString key = kRoot + u"CLSID\\"_s + QString::fromLatin1(entry.clsid);
        const QString description = QString::fromLatin1(entry.description);
        if (failed(reg::writeString(key, {}, description))
            || failed(reg::writeString(key + u"\\ProgID"_s, {}, QString::fromLatin1(entry.progId)))
            || failed(reg::writeString(key + u"\\VersionIndependentProgID"_s, {}, independentProgId(entry)))
            || failed(reg::writeString(key + u"\\InprocServer32"_s, {}, plugin))
            || failed(reg::writeString(key + u"\\InprocServer32"_s, u"ThreadingModel"_s,
                                       QString::fromLatin1(entry.threadingModel))))
            return com::SELFREG_E_CLASS;
    }
    for (const ProgId& id : progIds()) {
        if (failed(reg::writeString(kRoot + id.name, {}, id.name))
            || failed(reg::writeString(kRoot + id.name + u"\\CLSID"_s, {}, id.clsid)))
            return com::SELFREG_E_CLASS;
        if (!id.curVer.isEmpty() && failed(reg::writeString(kRoot + id.name + u"\\CurVer"_s, {}, id.curVer)))
            return com::SELFREG_E_CLASS;
    }
    for (const char* name : kTypeLibFiles) {
        const QString path = typeLibPath(name);
        com::ComPtr<com::ITypeLib> lib;
        com::HRESULT h = com::LoadTypeLib(path, lib.put());
        if (com::SUCCEEDED(h)) h = com::RegisterTypeLib(lib.get(), path, folder());
        if (com::FAILED(h)) return com::SELFREG_E_TYPELIB;
    }
    // The default workgroup: Admin without a password, groups Admins and Users.
    const QString workgroup = folder() + u"/system.mdw"_s;
    // Made under a name of its own and moved into place whole, so a process
    // registering at the same time never opens a half-made workgroup.
    try {
        if (!QFileInfo::exists(workgroup)) {
            const QString made =
                folder() + u"/.system-"_s + QString::number(QCoreApplication::applicationPid()) + u".mdw"_s;
            QFile::remove(made);
            jet::Workgroup::create(made);
            if (!QFile::rename(made, workgroup)) QFile::remove(made);  // another process was first
        }
    } catch (const std::exception&) {
        return com::E_FAIL;
    }
    for (jet::Engine engine : {jet::Engine::Dao35, jet::Engine::Dao36})
        if (failed(reg::writeString(dao::DBEngine::enginesKey(engine), u"SystemDB"_s, workgroup))) return com::E_FAIL;
    if (!accplugin::registerPrograms(plugin)) return com::E_FAIL;
    return com::S_OK;
}

extern "C" Q_DECL_EXPORT com::HRESULT DllUnregisterServer()
{
    accplugin::unregisterPrograms();
    for (const com::ClassEntry& entry : kClasses)
        reg::deleteKeyTree(kRoot + u"CLSID\\"_s + QString::fromLatin1(entry.clsid));
    for (const ProgId& id : progIds()) reg::deleteKeyTree(kRoot + id.name);
    for (const char* name : kTypeLibFiles) {
        com::ComPtr<com::ITypeLib> lib;
        if (com::FAILED(com::LoadTypeLib(typeLibPath(name), lib.put()))) continue;
        const com::TLIBATTR* attr = nullptr;
        if (com::SUCCEEDED(lib->GetLibAttr(&attr))) {
            com::UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
            lib->ReleaseTLibAttr(attr);
        }
    }
    // The workgroup file stays: it may hold accounts made since.
    for (jet::Engine engine : {jet::Engine::Dao35, jet::Engine::Dao36}) {
        reg::HKEY root = 0, key = 0;
        QString sub;
        if (!reg::splitKeyPath(dao::DBEngine::enginesKey(engine), &root, &sub)
            || reg::RegOpenKeyEx(root, sub, 0, reg::KEY_SET_VALUE, &key) != 0)
            continue;
        reg::RegDeleteValue(key, u"SystemDB"_s);
        reg::RegCloseKey(key);
    }
    return com::S_OK;
}
