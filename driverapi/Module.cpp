// The exports of kxdrv40: the type library kxdrv and its registration. The
// library offers no class (every driver declares its own), so its class
// object export answers that no class is available.

#include "DriverTypeLibrary.h"

#include <com/ClassFactory.h>
#include <com/Module.h>
#include <com/Registration.h>

#include <QFileInfo>

namespace {
const char kAnchor = 0;
}

KX_EXPORT_TYPELIB(kxdrv::typeLibrary)

extern "C" Q_DECL_EXPORT com::HRESULT DllGetClassObject(const com::CLSID&, const com::IID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return com::CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" Q_DECL_EXPORT com::HRESULT DllCanUnloadNow() { return com::S_OK; }

extern "C" Q_DECL_EXPORT com::HRESULT DllRegisterServer()
{
    const QString path = com::modulePath(&kAnchor);
    if (path.isEmpty()) return com::E_FAIL;
    try {
        return com::RegisterTypeLib(kxdrv::typeLibrary().get(), path, QFileInfo(path).absolutePath());
    } catch (const com::Error& e) {
        return e.number();
    }
}

extern "C" Q_DECL_EXPORT com::HRESULT DllUnregisterServer()
{
    const com::HRESULT h =
        com::UnRegisterTypeLib(kxdrv::libraryId(), kxdrv::kLibraryMajor, kxdrv::kLibraryMinor, 0, com::SYS_WIN32);
    // Nothing registered is nothing left to remove.
    return h == com::TYPE_E_REGISTRYACCESS ? com::S_OK : h;
}
