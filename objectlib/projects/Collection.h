#pragma once
// Collection: the wrapper of one driver collection of a project: its name,
// its object list, the driver's ICollection (fetched once and kept) and its
// command list (built once).
//
// Failure behaviour: a driver collection that cannot be had is logged as
// prbGetCollection each time it is asked for (nothing is stored); a failed
// EnumCommands is logged as a run-time error and leaves an empty list that
// is kept. Other errors are promoted.
// Concurrency: user-interface thread only. Lifetime: owned by Collections.
// It points back to its project without holding it (Parent is Nothing once
// the project went: the project clears the pointer as it goes); it holds its
// object list and commands, which point back to it, and clears their
// pointers as it goes. TearDown lets go of all of them.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include "ProjectInterfaces.h"
#include <basics/Borrowed.h>

#include <com/DispatchObject.h>

#include <driverapi/DriverInterfaces.h>
#include <support/Dictionary.h>
#include <support/File.h>
#include <support/RecordWriter.h>

#include <QString>
#include <QStringList>

namespace kxlib {

class Project;
class Objects;
class Commands;
class ObjectCacheStrings;

class KXLIB_API Collection : public com::DispatchObject<Collection, _Collection, IPropertySheet> {
public:
    using DualInterface = _Collection;
    static const com::CLSID& classId();
    Collection();
    ~Collection() override;

    // The dual interface, with IPropertySheet beside it.
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    // The property sheet's view of the collection: locked rows only.
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // Raises -32751 for "Parent" without a project.
    void Initialize(Project* parent, const QString& name);
    void TearDown();
    // Clears every pointer to `gone` (a project as it goes) here and below.
    void Forget(const void* gone);
    // What points back to the collection without holding it watches this.
    const Lender& lender() const { return m_lender; }

    Project* Parent() const { return m_parent.get(); }
    QString Name() override { return m_name; }
    com::ComPtr<com::IDispatch> dispParent() override;
    com::ComPtr<com::IDispatch> dispObjects() override;
    com::ComPtr<com::IDispatch> dispCommands() override;
    // Created on first use.
    com::ComPtr<Objects> GetObjects();
    // The list when it exists; null otherwise.
    com::ComPtr<Objects> ExistingObjects() const;
    com::ComPtr<kxdrv::ICollection> InnerCollection() override;
    // The driver collection InnerCollection found and keeps from then on
    // (null before): what it answers, without a call.
    kxdrv::ICollection* KeptInnerCollection() const { return m_inner.get(); }
    com::ComPtr<Commands> GetCommands();

    void Deactivate();
    // An object of this collection changed (its name or its cache).
    void OnObjectChanged(const QString& oldName, const QString& newName);

    void AddToNameSpace(ObjectCacheStrings& table);
    void Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table);
    void Load(Project* parent, zkcom::IFile* file, const QStringList& strings);

private:
    Lender m_lender;  // first: it goes last
    Borrowed<Project> m_parent{"Collection::Parent"};
    QString m_name;
    com::ComPtr<Objects> m_objects;
    com::ComPtr<kxdrv::ICollection> m_inner;
    com::ComPtr<Commands> m_commands;
};

}  // namespace kxlib
