#pragma once
// Properties and Classes: the keyed collections of a class's property
// definitions and of an interface's class definitions, each on one
// support-library Collection. Keys are the items' names, unique without
// regard to case; positions are 0-based in ascending key order (not the
// order of adding) and every walk visits the items in that order. An
// Index that is a text is a key, anything else a position.
//
// Failure: a duplicate key raises the support library's 1008 and adds
// nothing; Key and UpdateKey of an absent entry raise 1005; Item and Find
// answer no object and 0 for an absent entry; Add and Remove raise -32750
// while the interface is locked.
//
// Lifetime: each holds its parent by counted reference until TearDown,
// which tears every item down. Not creatable. Concurrency: the
// user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>

#include <cstdint>
#include <vector>

namespace kxlib {

class Class;
class Property;

class KXLIB_API Properties : public com::DispatchObject<Properties, _PropertiesCollection> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Count() override;
    com::ComPtr<_Property> Item(const com::Variant& index) override;
    void Remove(const com::Variant& index) override;
    com::ComPtr<_Property> Add(const QString& Name) override;
    int32_t Find(const com::Variant& Index) override;
    QString Key(const com::Variant& Index) override;

    void Initialize(Class* parent);
    void TearDown();
    void AddToNameSpace(zkcom::IDictionary* dictionary);
    void Refresh();
    void UpdateKey(const QString& oldName, const QString& newName);
    // The definition at a 0-based position (key order); null past the end.
    Property* At(int32_t position);
    // Every definition in position order, as At gives them, for a reader
    // that walks the list per object. Kept while the definitions'
    // generation (SchemaServices::DefinitionsGeneration) stays the same:
    // every change of this list (an addition, removal, rename, load or
    // teardown) raises it, and the list holds each item it gives meanwhile.
    const std::vector<Property*>& InOrder();
    // The interface's form: InOrder's definitions.
    void AppendInOrder(std::vector<com::ComPtr<_Property>>& items) override;
    // Adds a definition read from a file under its name.
    void AddLoaded(const com::ComPtr<Property>& property);

private:
    ISchemaOwner* Owner() const;
    void CheckNotLocked();

    Class* m_parent = nullptr;  // counted through m_parentRef
    com::ComPtr<com::IUnknown> m_parentRef;
    com::ComPtr<zkcom::IKXCollection> m_items;
    std::vector<Property*> m_inOrder;
    uint64_t m_inOrderGeneration = 0;
    bool m_inOrderKept = false;
};

class KXLIB_API Classes : public com::DispatchObject<Classes, _ClassesCollection> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Count() override;
    com::ComPtr<_Class> Item(const com::Variant& index) override;
    com::ComPtr<_Class> Add(const QString& Name) override;
    void Remove(const com::Variant& Index) override;

    // parent must also offer ISchemaOwner.
    void Initialize(_Interface* parent);
    void TearDown();
    void AddToNameSpace(zkcom::IDictionary* dictionary);
    void Refresh();
    void UpdateKey(const QString& oldName, const QString& newName);
    Class* At(int32_t position);
    void AddLoaded(const com::ComPtr<Class>& item);

private:
    void CheckNotLocked();

    com::ComPtr<_Interface> m_parent;
    ISchemaOwner* m_owner = nullptr;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

}  // namespace kxlib
