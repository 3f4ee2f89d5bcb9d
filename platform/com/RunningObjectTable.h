#pragma once
// The running-object table: objects published under monikers, process-wide.
// Hosts and add-ins register their documents and dispatchers here; callers
// find them by name (VB's GetObject by path).

#include "Dispatch.h"

namespace com {

// Moniker kinds (IsSystemMoniker).
constexpr uint32_t MKSYS_NONE = 0;
constexpr uint32_t MKSYS_FILEMONIKER = 2;
constexpr uint32_t MKSYS_ITEMMONIKER = 4;

// Registration flags.
constexpr uint32_t ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;
constexpr uint32_t ROTFLAGS_ALLOWANYCLIENT = 0x2;

// Success code of a registration under a name already in the table.
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = hr(0x000401E7);

// A name of an object. Only what the table needs of it.
struct KXCOM_API IMoniker : virtual IUnknown {
    static const IID& iid();
    virtual HRESULT GetDisplayName(QString* name) = 0;
    // S_OK when both name the same object, S_FALSE otherwise.
    virtual HRESULT IsEqual(IMoniker* other) = 0;
    // Equal monikers have equal hash values.
    virtual HRESULT Hash(uint32_t* hash) = 0;
    virtual HRESULT IsSystemMoniker(uint32_t* mksys) = 0;
};

struct KXCOM_API IRunningObjectTable : virtual IUnknown {
    static const IID& iid();
    // Publishes `object` under `name` and gives its registration number. The
    // table holds a counted reference to the object until the entry is
    // revoked. An entry registered while the code of a stand-in host
    // instance runs (os::currentHostInstance) is revoked when that instance
    // ends, as a real process's entries go with the process. A name that is registered already is registered again under a
    // new number; the result is then MK_S_MONIKERALREADYREGISTERED.
    virtual HRESULT Register(uint32_t flags, IUnknown* object, IMoniker* name, uint32_t* number) = 0;
    // Withdraws an entry; E_INVALIDARG for a number that is not registered.
    virtual HRESULT Revoke(uint32_t number) = 0;
    // S_OK when an object is registered under the name, S_FALSE otherwise.
    virtual HRESULT IsRunning(IMoniker* name) = 0;
    // The object registered under the name (the earliest registration that
    // is still in the table); MK_E_UNAVAILABLE when there is none.
    virtual HRESULT GetObject(IMoniker* name, IUnknown** object) = 0;
};

// The process's table (a new reference).
KXCOM_API HRESULT GetRunningObjectTable(uint32_t reserved, IRunningObjectTable** table);
// A file moniker of the text, unchanged. File monikers compare without
// regard to case.
KXCOM_API HRESULT CreateFileMoniker(const QString& path, IMoniker** moniker);

// VB's GetObject with a path: the object registered in the running-object
// table under that file name, as IDispatch. When none is: com::Error 429
// "ActiveX component can't create object" for an existing file (its
// application has not registered it yet; callers wait on this), else 432
// "File name or class name not found during Automation operation". 430 when
// the object offers no IDispatch.
KXCOM_API ComPtr<IDispatch> getObject(const QString& pathOrName);

}  // namespace com
