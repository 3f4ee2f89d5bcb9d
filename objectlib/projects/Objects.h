#pragma once
// Objects: the list of object wrappers of one collection, kept by name
// (compared without regard to case) in ascending name order. It is filled
// from the driver's ObjectInfo text on the first Count or Item after it was
// marked stale, and from the project file; each refresh merges the driver's
// lines into the existing wrappers by name (Object::UpdateInfo decides
// whether a wrapper's cache stays valid). Wrappers that a refresh drops are
// torn down, giving back their cache's dictionary references.
//
// Failure behaviour: a missing driver collection or a failed EnumObjects
// leaves an empty, fresh list (the problem is logged). A line without
// exactly seven fields raises -32767 "Invalid object info.", a field that
// does not convert raises the conversion error: the lines before it are
// applied, nothing is removed and the list stays stale.
// Concurrency: user-interface thread only. Lifetime: owned by its
// collection, to which it and its objects point back without holding it;
// the collection clears those pointers as it goes (Forget). TearDown tears
// the objects down and lets go of the collection.

#include "ProjectInterfaces.h"

#include <Kxlib.h>
#include <basics/Borrowed.h>

#include <com/Variant.h>
#include <support/Collection.h>
#include <support/Dictionary.h>
#include <support/File.h>
#include <support/RecordWriter.h>

#include <QString>
#include <QStringList>

namespace kxlib {

class Collection;
class Object;
class ObjectCacheStrings;

class KXLIB_API Objects : public com::DispatchObject<Objects, _Objects> {
public:
    using DualInterface = _Objects;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    Objects();
    ~Objects() override;

    // Raises -32751 for "Parent" without a collection.
    void Initialize(Collection* parent);
    void TearDown();
    // Clears every pointer to `gone` (a collection or a project as it goes)
    // here and below.
    void Forget(const void* gone);

    // Adds a wrapper without asking the driver; raises -32750 before the
    // list was ever loaded or refreshed.
    com::ComPtr<kxlib::Object> Add(const QString& objectName);
    int32_t Count() override;
    com::ComPtr<kxlib::Object> Item(const com::Variant& index);
    // Item(com::Variant(position)) without the Variant: the walks' form.
    com::ComPtr<kxlib::Object> ItemAt(int32_t position);
    com::ComPtr<com::IDispatch> dispAdd(const QString& objectName) override;
    com::ComPtr<com::IDispatch> dispItem(const com::Variant& index) override;
    void Refresh();
    void Deactivate();
    void UpdateKey(const QString& oldName, const QString& newName);

    void AddToNameSpace(ObjectCacheStrings& table);
    void Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table);
    void Load(Collection* parent, zkcom::IFile* file, const QStringList& strings);

    bool IsFresh() const { return m_isFresh; }
    int32_t LoadedCount();
    com::ComPtr<kxlib::Object> LoadedItem(int32_t position);

private:
    void doRefresh();

    Borrowed<Collection> m_collection{"Objects::Collection"};
    com::ComPtr<zkcom::Collection> m_items;
    bool m_isFresh = false;
};

}  // namespace kxlib
