// The exports of the Access 97 driver plug-in kxac8040: its class table,
// its type library, and the registration of its companion library's native
// entry (HKLM\SOFTWARE\Kestrix\StandIns\AccessLibraries\kxac8040: Plugin,
// this file; Entry, KxAc80Companion), so that Access runs the procedures of
// kxac8040.mde here. The entry itself is a97/Companion.cpp.

#include "../base/Build.h"
#include "../base/Library.h"

#include <com/Module.h>
#include <registry/Registry.h>

namespace {

const char kxModuleAnchor = 0;

QString librariesKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrix\\StandIns\\AccessLibraries\\") +
           QString::fromUtf16(kxac90::kBuild.deliverable);
}

}  // namespace

extern "C" Q_DECL_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid, const com::IID& iid, void** ppv)
{
    const auto& table = kxac90::classTable();
    return com::moduleGetClassObject(std::data(table), std::size(table), com::moduleState(), clsid, iid, ppv);
}

extern "C" Q_DECL_EXPORT com::HRESULT DllCanUnloadNow() { return com::moduleCanUnloadNow(com::moduleState()); }

extern "C" Q_DECL_EXPORT com::HRESULT DllRegisterServer()
{
    const auto& table = kxac90::classTable();
    const com::HRESULT h = com::moduleRegisterServer(std::data(table), std::size(table), &kxModuleAnchor);
    if (com::FAILED(h)) return h;
    const QString plugin = com::modulePath(&kxModuleAnchor);
    if (reg::writeString(librariesKey(), QStringLiteral("Plugin"), plugin) != 0 ||
        reg::writeString(librariesKey(), QStringLiteral("Entry"), QString::fromUtf16(kxac90::kBuild97.companionEntry)) != 0)
        return com::E_FAIL;
    return h;
}

extern "C" Q_DECL_EXPORT com::HRESULT DllUnregisterServer()
{
    reg::deleteKeyTree(librariesKey());
    const auto& table = kxac90::classTable();
    return com::moduleUnregisterServer(std::data(table), std::size(table), &kxModuleAnchor);
}

KX_EXPORT_TYPELIB(kxac90::typeLibrary)
