#pragma once
// The dual interfaces of the project documents and their wrappers, as
// automation clients (scripts, the diagnostics) call them late-bound. C++
// code inside the library uses the classes themselves (Project.h,
// Projects.h, ...), whose richer members these interfaces forward to.
//
// Members that hand out another wrapper answer it as IDispatch (the
// wrapper's own dual interface). Failure behaviour, concurrency and
// lifetime are those of the implementing classes.

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>

#include <com/DispatchObject.h>
#include <com/Variant.h>
#include <driverapi/DriverInterfaces.h>

#include <QString>

namespace kxlib {

struct KXLIB_API _Command : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual int32_t BitmapID() = 0;
    virtual bool NewGroup() = 0;
    virtual QString ToolTipText() = 0;
    virtual bool Execute() = 0;
};

struct KXLIB_API _Commands : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IDispatch> dispItem(int32_t index) = 0;
};

struct KXLIB_API _Object : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<com::IDispatch> dispParent() = 0;
    virtual com::ComPtr<kxdrv::IObject> InnerObject() = 0;
    virtual void RecordScanningError() = 0;
    virtual QString Name() = 0;
    virtual int32_t BitmapID() = 0;
    virtual QString Version() = 0;
    virtual bool IsReadable() = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsSelfScanning() = 0;
    virtual bool IsReconstitutable() = 0;
    virtual void ClearCache() = 0;
    virtual com::ComPtr<com::IDispatch> dispCommands() = 0;
    virtual void Reconstitute() = 0;
};

struct KXLIB_API _Objects : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<com::IDispatch> dispAdd(const QString& objectName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IDispatch> dispItem(const com::Variant& index) = 0;
};

struct KXLIB_API _Collection : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<com::IDispatch> dispParent() = 0;
    virtual QString Name() = 0;
    virtual com::ComPtr<com::IDispatch> dispObjects() = 0;
    virtual com::ComPtr<kxdrv::ICollection> InnerCollection() = 0;
    virtual com::ComPtr<com::IDispatch> dispCommands() = 0;
};

struct KXLIB_API _Collections : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IDispatch> dispItem(const com::Variant& index) = 0;
};

struct KXLIB_API _Project : com::IDispatch {
    static const com::IID& iid();
    virtual bool IsDirty() = 0;
    virtual void putIsDirty(bool value) = 0;
    virtual QString Path() = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& value) = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsVisible() = 0;
    virtual int32_t Size() = 0;
    virtual com::Date CreationTime() = 0;
    virtual com::Date ModificationTime() = 0;
    virtual QString Format() = 0;
    virtual int32_t Checksum() = 0;
    virtual bool Unload(int32_t save) = 0;
    virtual QString Parameters() = 0;
    virtual void putParameters(const QString& value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual QString PlatformName() = 0;
    virtual void putPlatformName(const QString& value) = 0;
    virtual void Save() = 0;
    virtual void ClearCache() = 0;
    virtual bool IsNew() = 0;
    virtual com::ComPtr<_Interface> Interface() = 0;
    virtual com::ComPtr<_Driver> Driver() = 0;
    virtual com::ComPtr<kxdrv::IProject> InnerProject() = 0;
    virtual bool Deactivate() = 0;
    virtual bool ResetActivationFlags() = 0;
    virtual com::ComPtr<com::IDispatch> dispCollections() = 0;
    virtual com::ComPtr<com::IDispatch> dispCommands() = 0;
    virtual com::ComPtr<com::IDispatch> CreateReport() = 0;
    virtual void Interact(int32_t hWndParent) = 0;
    virtual void RefreshCache() = 0;
};

struct KXLIB_API _Projects : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<com::IDispatch> dispAdd(const QString& platformName, const QString& preferredName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IDispatch> dispItem(const com::Variant& index) = 0;
    virtual void Remove(const com::Variant& index, bool sendToRecycleBin) = 0;
    virtual void Deactivate() = 0;
};

}  // namespace kxlib
