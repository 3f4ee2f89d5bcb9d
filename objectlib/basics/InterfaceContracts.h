#pragma once
// The interfaces of the interface definitions as the rest of the library
// calls them: the workspace's interfaces, their classes and properties, and
// the index of loaded classes.
//
// Header-only: the interface definitions implement these contracts and
// install their objects; until then the services that hand them out
// (problems/SolutionHost.h) answer with no object.
//
// Failure behaviour: members raise com::Error by the error convention of
// the library. While an interface is locked every change of it or of its
// classes' and properties' definitions raises -32750 ("Object not in
// proper state."). Look-ups by a name that nothing bears answer with no
// object, without an error.
//
// Concurrency: the user-interface thread only.

#include <com/DispatchObject.h>
#include <com/Variant.h>
#include <driverapi/DriverInterfaces.h>

#include <QString>

#include <vector>

namespace kxlib {

struct _Interface;
struct _Class;
struct _Property;
struct _Driver;

#define KXLIB_CONTRACT_IID(text)                                                \
    static const com::IID& iid()                                                \
    {                                                                           \
        static const com::IID id = com::GUID::fromString(QStringLiteral(text)); \
        return id;                                                              \
    }

// The workspace's interface documents, loaded on first use.
struct _Interfaces : com::IDispatch {
    KXLIB_CONTRACT_IID("{F331A79C-C5C3-4F36-9435-1A5596ACED83}")
    virtual int32_t Count() = 0;
    // A 0-based position or a name; no object for a name nothing bears.
    virtual com::ComPtr<_Interface> Item(const com::Variant& index) = 0;
};

// One interface document.
struct _Interface : com::IDispatch {
    KXLIB_CONTRACT_IID("{D97BB2C4-C25D-49FC-94F8-AA195064B560}")
    virtual QString Name() = 0;
    // The first use loads the interface's data section from its file.
    virtual com::ComPtr<struct _Classes> Classes() = 0;
    // True while a publisher password protects the interface and it has
    // not been unlocked.
    virtual bool IsLocked() = 0;
    // The GUID of the type library that the interface describes. Writing
    // an empty text raises -32751, a GUID whose library is not registered
    // -32767 ("Type library not found."), while locked -32750; writing the
    // GUID it already has changes nothing.
    virtual QString GUID() = 0;
    virtual void putGUID(const QString& value) = 0;
    // Writes the document when it has one and something changed, adding 1
    // to its version. A failure while writing is raised; the change marks
    // then stay set.
    virtual void Save() = 0;
    // As the document stores them; may be empty. They may come from a
    // downloaded document: open them only through zkwin32::OpenURL.
    virtual QString SupportURL() = 0;
    virtual QString SupportEmail() = 0;
    // Opens the interface's editor window, modeless, owned by the window
    // hWndParent (or brings it forward); returns at once.
    virtual void Interact(int32_t hWndParent) = 0;
    // The wrapper of the interface's bound driver, binding it on the first
    // request; no object for an interface without a driver or when binding
    // failed (the next request tries again).
    virtual com::ComPtr<_Driver> Driver() = 0;
    // C++ only (not in the dispatch table): true when Classes answers
    // without reading a file or logging anything (the document's data is
    // loaded, or it has no file), so that what a look-up through it found
    // may be kept and answered again. An interface that cannot tell answers
    // false, as here, and is looked up through each time.
    virtual bool ClassesAtHand() { return false; }
};

// The library's wrapper of one loaded driver: the pictures of the driver's
// file, problem reporting with a retry loop for the calls the user can
// repeat, and tracing into the driver event log. Failures of the driver
// calls are logged as problems and answered with the failure value (no
// object, False, nothing); only other errors reach the caller.
struct _Driver : com::IDispatch {
    KXLIB_CONTRACT_IID("{8E1C3A52-7B0F-4C8D-9A61-2F5D4E7B9C13}")
    // The name of the interface that owns the driver.
    virtual QString InterfaceName() = 0;
    // The 16 x 16 (or other size) picture of a bitmap resource of the
    // driver's file as a picture object; no object when it cannot be read.
    virtual com::ComPtr<com::IDispatch> LoadBitmap(int32_t BitmapID, int32_t Width, int32_t Height) = 0;
    virtual com::ComPtr<kxdrv::IProject> GetProject(const QString& ProjectName, const QString& Parameters) = 0;
    virtual bool GetProjectParameters(const QString& ProjectName, QString& Parameters, QString& Description,
                                      QString& DefaultName) = 0;
    virtual void ShutDown() = 0;
};

// The class definitions of an interface.
struct _Classes : com::IDispatch {
    KXLIB_CONTRACT_IID("{F9D5339F-0357-4342-B134-2EBC8E0026B0}")
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Class> Item(const com::Variant& index) = 0;
};

// One class definition.
struct _Class : com::IDispatch {
    KXLIB_CONTRACT_IID("{52763BB3-3B9D-4749-92E9-882D3B508CDC}")
    virtual QString Name() = 0;
    virtual com::ComPtr<struct _Properties> Properties() = 0;
};

// The property definitions of a class.
struct _Properties : com::IDispatch {
    KXLIB_CONTRACT_IID("{F9616E53-3FEB-4973-BDD1-2B40342E24A3}")
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Property> Item(const com::Variant& index) = 0;
    // Removes the definition with that name or position when there is one;
    // in either case marks the interface's data as changed and makes the
    // class index rebuild. Raises -32750 while the interface is locked.
    virtual void Remove(const com::Variant& index) = 0;
    // C++ only (not in the dispatch table): appends to `items` what Item
    // answers for the positions 0 to Count - 1 in turn, leaving out a
    // position that answers no object (with their failures), as here; the
    // library's own list hands over the list it keeps, with no look-up per
    // position.
    virtual void AppendInOrder(std::vector<com::ComPtr<_Property>>& items);
};

// One property definition.
struct _Property : com::IDispatch {
    KXLIB_CONTRACT_IID("{C24AAEC2-DBAC-4E57-A306-D6AC0159EC88}")
    virtual QString Name() = 0;
    // PropertyKindConstants: value 0, array 1, object 2, object array 3,
    // collection 4.
    virtual int32_t Kind() = 0;
    virtual bool IsOneBased() = 0;
    virtual void putIsOneBased(bool value) = 0;
    // Read: the numbers joined by ", " (empty when none). Write: numbers
    // separated by ","; a part that is no number raises -32751.
    virtual QString BenignErrors() = 0;
    virtual void putBenignErrors(const QString& value) = 0;
    // The property adds no segment of its own to the site names of the
    // values read through it.
    virtual bool IsTransparent() = 0;
    // The display text of a value of the property (an enumeration member's
    // value, " - " and its name; "Yes"/"No"; numbers and dates in the
    // runtime's forms). An unsupported type raises -32753.
    virtual QString VariantToString(const com::Variant& Value) = 0;
};

// The index of the classes of the loaded interfaces.
struct _ClassIdentifiers : com::IDispatch {
    KXLIB_CONTRACT_IID("{D16C04AC-E2D7-4A40-B22E-F61099F1BF14}")
    // Drops the index; its next use builds it again.
    virtual void Refresh() = 0;
    // A key text, a class id, an interface id or a position: the matching
    // class identifier, or no object when nothing matches.
    virtual com::ComPtr<com::IDispatch> Item(const com::Variant& index) = 0;
};

inline void _Properties::AppendInOrder(std::vector<com::ComPtr<_Property>>& items)
{
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
        if (auto item = Item(com::Variant(int(i)))) items.push_back(std::move(item));
}

#undef KXLIB_CONTRACT_IID

}  // namespace kxlib
