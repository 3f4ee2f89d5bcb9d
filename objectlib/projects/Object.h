#pragma once
// Object: the library's wrapper of one design object of a project as its
// driver lists it in a collection: the seven fields of its ObjectInfo line,
// the driver object (fetched anew for every operation), its driver
// commands, and its scanned-value cache with the rules that keep or drop it.
//
// Failure behaviour: failures of the driver calls are logged as problems
// (prbGetObject, prbReconstituteObject, run-time errors) and the caller
// sees none; other errors are promoted. Concurrency: user-interface thread
// only. Lifetime: owned by its object list. It points back to its collection
// without holding it (Parent is Nothing once the collection went: the
// collection clears the pointer as it goes). TearDown gives back the
// cache's dictionary references and drops the parent.

#include "ObjectCache.h"

#include <Kxlib.h>
#include <IPropertySheet.h>
#include "ProjectInterfaces.h"
#include <basics/Borrowed.h>

#include <com/DispatchObject.h>

#include <driverapi/DriverInterfaces.h>

#include <QString>
#include <QStringList>

namespace kxlib {

class Collection;
class Commands;

class KXLIB_API Object : public com::DispatchObject<Object, _Object, IPropertySheet> {
public:
    using DualInterface = _Object;
    static const com::CLSID& classId();
    Object();
    ~Object() override;

    // The dual interface, with IPropertySheet beside it.
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    // The property sheet's view of the object: locked rows only.
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    void Initialize(Collection* parent, const QString& name);
    // A free-standing object (no parent) for one in-host scan.
    void InitializeForScan(const QString& name);
    void UpdateInfo(int32_t bitmapId, const QString& version, bool isReadable, bool isUpdatable,
                    bool isSelfScanning, bool isReconstitutable);
    bool SearchRequiresInspection();
    void Deactivate();
    void TearDown();
    // Clears every pointer to `gone` (a collection or a project as it goes)
    // here and in the object's commands.
    void Forget(const void* gone);

    Collection* Parent() const { return m_parent.get(); }
    QString Name() override { return m_name; }
    int32_t BitmapID() override { return m_bitmapId; }
    QString Version() override { return m_version; }
    bool IsReadable() override { return m_isReadable; }
    bool IsUpdatable() override { return m_isUpdatable; }
    bool IsSelfScanning() override { return m_isSelfScanning; }
    bool IsReconstitutable() override { return m_isReconstitutable; }

    com::ComPtr<kxdrv::IObject> InnerObject() override;
    // C++ only: InnerObject for a caller that read the platform name (as the
    // project's PlatformName gives it) earlier in the same step, with nothing
    // but this object's own cache changed since. The name is traced with the
    // driver's call instead of being read again while reading it could do
    // nothing else: the project's header is loaded (so the read loads
    // nothing and logs nothing) and the driver collection is already kept
    // (so no driver code ran in between). Otherwise it is InnerObject().
    com::ComPtr<kxdrv::IObject> InnerObject(const QString& platformNameRead);
    com::ComPtr<Commands> GetCommands();
    void Reconstitute() override;
    void RecordScanningError() override;
    void ClearCache() override;
    com::ComPtr<com::IDispatch> dispParent() override;
    com::ComPtr<com::IDispatch> dispCommands() override;

    ObjectCache& Cache() { return m_cache; }
    // The names of the object's project and its platform (empty without a
    // parent); reading the platform name may load the project's header.
    QString ProjectName() const;
    QString PlatformName() const;

    // The project file's object record.
    void AddToNameSpace(ObjectCacheStrings& table);
    void Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table);
    // Reads a record into this new object; gives back its name.
    QString Load(Collection* parent, zkcom::IFile* file, const QStringList& strings);

    void SaveScanBuffer(zkcom::IScanBuffer* buffer);
    void LoadScanBuffer(zkcom::IScanBuffer* buffer, int64_t regionSize);

private:
    com::ComPtr<kxdrv::IObject> innerObject(const QString* platformNameRead);

    Borrowed<Collection> m_parent{"Object::Parent"};
    com::ComPtr<Commands> m_commands;
    QString m_name;
    int32_t m_bitmapId = 0;
    QString m_version;
    bool m_isReadable = false;
    bool m_isUpdatable = false;
    bool m_isSelfScanning = false;
    bool m_isReconstitutable = false;
    ObjectCache m_cache;
};

}  // namespace kxlib
