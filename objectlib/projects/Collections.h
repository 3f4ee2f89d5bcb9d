#pragma once
// Collections: a project's list of collection wrappers, kept by name
// (compared without regard to case) in ascending name order. It is filled
// from the driver's NameString on the first Count or Item after it was
// marked stale, and from the project file when the project's data loads;
// the two are merged by name, so a wrapper keeps its object list and
// cached scans across enumerations. Wrappers that a refresh drops are torn
// down.
//
// Failure behaviour: driver failures are logged (prbEnumCollections,
// prbVerifyCollectionName) and leave the list fresh; other errors are
// promoted. Concurrency: user-interface thread only. Lifetime: owned by its
// project, to which it and its wrappers point back without holding it;
// the project clears those pointers as it goes (Forget). TearDown tears
// the wrappers down and lets go of the project.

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

class Project;
class Collection;
class ObjectCacheStrings;

class KXLIB_API Collections : public com::DispatchObject<Collections, _Collections> {
public:
    using DualInterface = _Collections;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    Collections();
    ~Collections() override;

    void Initialize(Project* parent);
    void TearDown();
    // Clears every pointer to `gone` (a project as it goes) here and below.
    void Forget(const void* gone);

    int32_t Count() override;
    // A name (case ignored) or a 0-based position; null when none.
    com::ComPtr<Collection> Item(const com::Variant& index);
    com::ComPtr<com::IDispatch> dispItem(const com::Variant& index) override;

    // Marks the list stale: the next Count or Item asks the driver again.
    void Refresh();
    void Deactivate();

    // The project file's data section.
    void AddToNameSpace(ObjectCacheStrings& table);
    void Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table);
    void Load(Project* project, zkcom::IFile* file, const QStringList& strings);

    // Without a refresh (the file writers walk what is in memory).
    int32_t LoadedCount();
    com::ComPtr<Collection> LoadedItem(int32_t position);

private:
    void doRefresh();
    void ensureList();

    Borrowed<Project> m_project{"Collections::Project"};
    com::ComPtr<zkcom::IKXCollection> m_items;
    bool m_isFresh = false;
};

}  // namespace kxlib
