#pragma once
// Interfaces: the workspace's interface documents, one per ".kxi" file of
// the interface folder (the per-user InterfaceFolder when set, else the
// data store's), plus, when no InterfaceFolder is set, the system-defined
// ones of the application folder. Loaded on first use from the files'
// headers; a second interface of a type library already listed is left
// out (the user's win over system-defined ones). Refresh reloads when the
// interface refresh level differs from the level at the load.
//
// Failure: an invalid file name or a second interface of one library is
// told in a message box and the file left out; unreadable files are left
// out silently (their problems are logged without alerts). Item answers no
// object for an absent entry; UpdateKey of an absent name raises 1005.
//
// Lifetime: holds each interface until TearDown. Not creatable (a global
// singleton). Concurrency: the user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <documents/Documents.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>

namespace kxlib {

class Interface;

class KXLIB_API Interfaces : public com::DispatchObject<Interfaces, _InterfacesCollection>,
                             public IDocumentCollection {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // _Interfaces / _InterfacesCollection
    int32_t Count() override;
    com::ComPtr<_Interface> Item(const com::Variant& index) override;
    com::ComPtr<_Interface> Add(const QString& PreferredName) override;
    void Remove(const com::Variant& Index, bool SendToRecycleBin) override;

    // IDocumentCollection
    bool AreLoaded() override;
    IDocument* Item(int32_t index) override;
    void Remove(int32_t index, bool recycle) override;
    void TearDown() override;

    void AddExisting(const QString& name, const QString& folder);
    void UpdateKey(const QString& oldName, const QString& newName);
    void Refresh();
    // The folder the next load reads (and new interfaces go to).
    QString InterfaceFolder();

private:
    void Load();
    Interface* At(const com::Variant& index);
    void LoadFolder(const QString& folder, bool systemDefined, zkcom::IKXCollection* byGuid);

    com::ComPtr<zkcom::IKXCollection> m_items;
    int32_t m_levelAtLoad = 0;
    int32_t m_nameCounter = 0;
};

// The index of the classes of the loaded interfaces by versioned class
// name, class id and implemented interface id. Built on first use, dropped
// by Refresh.
class KXLIB_API ClassIdentifier : public com::DispatchObject<ClassIdentifier, _ClassIdentifier> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Name() override { return m_name; }
    QString Kind() override { return QString::number(m_kind); }
    com::ComPtr<_Class> Class() override { return m_class; }

    void Initialize(const QString& name, int32_t kind, const com::ComPtr<_Class>& cls);

private:
    QString m_name;
    int32_t m_kind = 0;
    com::ComPtr<_Class> m_class;
};

class KXLIB_API ClassIdentifiers : public com::DispatchObject<ClassIdentifiers, _ClassIdentifiersIndex> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Count() override;
    com::ComPtr<com::IDispatch> Item(const com::Variant& index) override;
    void Refresh() override;

    // A number that changes whenever the index is built or dropped (the
    // only times what Item answers for a key can change) and that no other
    // index ever has: an answer kept with this index's number holds while
    // the index has that number, and the entry it named (with its class)
    // stays alive as long.
    uint64_t Generation() const { return m_generation; }

private:
    void Load();
    void AddEntry(const QString& name, int32_t kind, _Class* cls);
    static uint64_t nextGeneration();

    com::ComPtr<zkcom::IKXCollection> m_items;
    uint64_t m_generation = nextGeneration();
};

}  // namespace kxlib
