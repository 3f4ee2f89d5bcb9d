// The two keyed collections of the schema: Properties and Classes.
#include "Properties.h"

#include "Class.h"
#include "Property.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <support/Collection.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

com::ComPtr<zkcom::IKXCollection> newContainer()
{
    return com::ComPtr<zkcom::IKXCollection>(make<zkcom::Collection>());
}

// The item under a key or at a position, as the concrete class; null when
// there is none (or the container is gone).
template <class T>
struct Full;
template <>
struct Full<Property> {
    using type = _PropertyDefinition;
};
template <>
struct Full<Class> {
    using type = _ClassDefinition;
};

template <class T>
T* itemOf(zkcom::IKXCollection* items, const com::Variant& index)
{
    if (!items) return nullptr;
    const int32_t id = items->Find(index.deref());
    if (id == 0) return nullptr;
    com::ComPtr<com::IDispatch> item = items->Item(id);
    using I = typename Full<T>::type;
    // The collection holds only items of its own kind; the object outlives
    // this call through the container's reference.
    return static_cast<T*>(static_cast<I*>(item.as<I>().get()));
}

template <class T>
T* itemAt(zkcom::IKXCollection* items, int32_t position)
{
    return itemOf<T>(items, com::Variant(position));
}

template <class T, class F>
void forEachItem(zkcom::IKXCollection* items, F&& f)
{
    if (!items) return;
    const int32_t count = items->Count();
    for (int32_t i = 0; i < count; ++i)
        if (T* item = itemAt<T>(items, i)) f(item);
}

void rekey(zkcom::IKXCollection* items, const QString& oldName, const QString& newName)
{
    const int32_t id = items->Find(com::Variant(oldName));
    if (id == 0) zkhandler::RaiseInvalidArgument(u"OldName"_s, com::Variant(oldName));
    items->putKey(id, newName);
}

}  // namespace

// ---- Properties -------------------------------------------------------------

const com::CLSID& Properties::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{A41C7E92-58B3-4D06-9F2A-C3E17D5B0846}"_s);
    return id;
}

const com::InterfaceDescription& Properties::dispatchTable()
{
    using I = _PropertiesCollection;
    static const auto table = com::InterfaceTable<I>(u"_Properties"_s)
                                  .library(&typeLibrary)
                                  .method(u"Add"_s, 1, &I::Add, {"Name"})
                                  .propget(u"Count"_s, 2, &I::Count)
                                  .method(u"Item"_s, 3, &I::Item, {"Index"})
                                  .method(u"Find"_s, 4, &I::Find, {"Index"})
                                  .propget(u"Key"_s, 5, &I::Key, {"Index"})
                                  .method(u"Remove"_s, 6, &I::Remove, {"Index"});
    return table;
}

void Properties::Initialize(Class* parent)
{
    zkhandler::guard(u"Properties", u"Initialize", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant::nothing());
        m_parent = parent;
        // The class's identity, asked for rather than cast to: the cast
        // through the virtual base reads as possibly uninitialised to GCC's
        // sanitizer build.
        com::ComPtr<com::IUnknown> identity;
        parent->QueryInterface(com::IUnknown::iid(), identity.putVoid());
        m_parentRef = identity;
        if (!m_items) m_items = newContainer();
        SchemaServices::OnDefinitionsChanged();
    });
}

ISchemaOwner* Properties::Owner() const
{
    return m_parent ? m_parent->Owner() : nullptr;
}

void Properties::CheckNotLocked()
{
    ISchemaOwner* owner = Owner();
    if (owner && owner->IsLocked()) zkhandler::RaiseInvalidState();
}

int32_t Properties::Count()
{
    return zkhandler::guard(u"Properties", u"Count", [&] { return m_items ? m_items->Count() : 0; });
}

com::ComPtr<_Property> Properties::Item(const com::Variant& index)
{
    return zkhandler::guard(u"Properties", u"Item", [&] {
        return com::ComPtr<_Property>(itemOf<Property>(m_items.get(), index));
    });
}

int32_t Properties::Find(const com::Variant& Index)
{
    return zkhandler::guard(u"Properties", u"Find",
                            [&] { return m_items ? m_items->Find(Index.deref()) : 0; });
}

QString Properties::Key(const com::Variant& Index)
{
    return zkhandler::guard(u"Properties", u"Key", [&] {
        const int32_t id = m_items ? m_items->Find(Index.deref()) : 0;
        return KX_CALL(m_items->Key(id));
    });
}

com::ComPtr<_Property> Properties::Add(const QString& Name)
{
    return zkhandler::guard(u"Properties", u"Add", [&] {
        CheckNotLocked();
        const QString name = Name.isEmpty() ? KX_CALL(m_items->CreateKey(u"Property"_s, true)) : Name;
        auto property = make<Property>();
        KX_CALL(property->Initialize(m_parent, name));
        try {
            KX_CALL(m_items->Add(static_cast<_Property*>(property.get()), property->Name()));
        } catch (const com::Error&) {
            property->TearDown();
            throw;
        }
        SchemaServices::OnDefinitionsChanged();
        KX_CALL(m_parent->OnPropertyChanged(QString(), property->Name()));
        return com::ComPtr<_Property>(property.get());
    });
}

void Properties::AddLoaded(const com::ComPtr<Property>& property)
{
    m_items->Add(static_cast<_Property*>(property.get()), property->Name());
    SchemaServices::OnDefinitionsChanged();
}

void Properties::Remove(const com::Variant& index)
{
    zkhandler::guard(u"Properties", u"Remove", [&] {
        CheckNotLocked();
        QString name;
        const int32_t id = m_items ? m_items->Find(index.deref()) : 0;
        if (id != 0) {
            Property* property = itemOf<Property>(m_items.get(), index);
            name = property->Name();
            property->TearDown();
            KX_CALL(m_items->Remove(id));
            SchemaServices::OnDefinitionsChanged();
        }
        if (m_parent) KX_CALL(m_parent->OnPropertyChanged(name, QString()));
    });
}

void Properties::UpdateKey(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Properties", u"UpdateKey", [&] {
        rekey(m_items.get(), oldName, newName);
        SchemaServices::OnDefinitionsChanged();
    });
}

Property* Properties::At(int32_t position)
{
    return itemAt<Property>(m_items.get(), position);
}

const std::vector<Property*>& Properties::InOrder()
{
    const uint64_t now = SchemaServices::DefinitionsGeneration();
    if (!m_inOrderKept || m_inOrderGeneration != now) {
        m_inOrderKept = false;
        m_inOrder.clear();
        forEachItem<Property>(m_items.get(), [&](Property* p) { m_inOrder.push_back(p); });
        m_inOrderGeneration = now;
        m_inOrderKept = true;
    }
    return m_inOrder;
}

void Properties::AppendInOrder(std::vector<com::ComPtr<_Property>>& items)
{
    const std::vector<Property*>& inOrder = InOrder();
    items.reserve(items.size() + inOrder.size());
    for (Property* item : inOrder) items.push_back(com::ComPtr<_Property>(static_cast<_Property*>(item)));
}

void Properties::TearDown()
{
    zkhandler::guard(u"Properties", u"TearDown", [&] {
        m_parent = nullptr;
        m_parentRef = nullptr;
        forEachItem<Property>(m_items.get(), [](Property* p) { p->TearDown(); });
        m_items = nullptr;
        SchemaServices::OnDefinitionsChanged();
    });
}

void Properties::AddToNameSpace(zkcom::IDictionary* dictionary)
{
    zkhandler::guard(u"Properties", u"AddToNameSpace", [&] {
        forEachItem<Property>(m_items.get(), [&](Property* p) { p->AddToNameSpace(dictionary); });
    });
}

void Properties::Refresh()
{
    forEachItem<Property>(m_items.get(), [](Property* p) { p->Refresh(); });
}

KXLIB_CLASS(Properties, kNotCreatable)

// ---- Classes ----------------------------------------------------------------

const com::CLSID& Classes::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{5D83F0B6-1E27-4A94-8C5F-E92B6A07D3C1}"_s);
    return id;
}

const com::InterfaceDescription& Classes::dispatchTable()
{
    using I = _ClassesCollection;
    static const auto table = com::InterfaceTable<I>(u"_Classes"_s)
                                  .library(&typeLibrary)
                                  .method(u"Item"_s, 1, &I::Item, {"Index"})
                                  .propget(u"Count"_s, 2, &I::Count)
                                  .method(u"Add"_s, 3, &I::Add, {"Name"})
                                  .method(u"Remove"_s, 4, &I::Remove, {"Index"});
    return table;
}

void Classes::Initialize(_Interface* parent)
{
    zkhandler::guard(u"Classes", u"Initialize", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant::nothing());
        com::ComPtr<ISchemaOwner> owner = com::ComPtr<_Interface>(parent).as<ISchemaOwner>();
        if (!owner) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant(static_cast<com::IDispatch*>(parent)));
        m_parent = com::ComPtr<_Interface>(parent);
        m_owner = owner.get();
        if (!m_items) m_items = newContainer();
        SchemaServices::OnDefinitionsChanged();
    });
}

void Classes::CheckNotLocked()
{
    if (m_owner && m_owner->IsLocked()) zkhandler::RaiseInvalidState();
}

int32_t Classes::Count()
{
    return zkhandler::guard(u"Classes", u"Count", [&] { return m_items ? m_items->Count() : 0; });
}

com::ComPtr<_Class> Classes::Item(const com::Variant& index)
{
    return zkhandler::guard(u"Classes", u"Item",
                            [&] { return com::ComPtr<_Class>(itemOf<Class>(m_items.get(), index)); });
}

com::ComPtr<_Class> Classes::Add(const QString& Name)
{
    return zkhandler::guard(u"Classes", u"Add", [&] {
        CheckNotLocked();
        auto item = make<Class>();
        // A class that is not kept is torn down, so that the references it
        // and its property list hold of each other do not outlive it.
        try {
            KX_CALL(item->Initialize(m_parent.get(), Name));
            KX_CALL(m_items->Add(static_cast<_Class*>(item.get()), item->Name()));
        } catch (const com::Error&) {
            item->TearDown();
            throw;
        }
        SchemaServices::OnDefinitionsChanged();
        KX_CALL(m_owner->putDataIsDirty(true));
        return com::ComPtr<_Class>(item.get());
    });
}

void Classes::AddLoaded(const com::ComPtr<Class>& item)
{
    m_items->Add(static_cast<_Class*>(item.get()), item->Name());
    SchemaServices::OnDefinitionsChanged();
}

void Classes::Remove(const com::Variant& Index)
{
    zkhandler::guard(u"Classes", u"Remove", [&] {
        CheckNotLocked();
        const int32_t id = m_items ? m_items->Find(Index.deref()) : 0;
        if (id != 0) {
            itemOf<Class>(m_items.get(), Index)->TearDown();
            KX_CALL(m_items->Remove(id));
            SchemaServices::OnDefinitionsChanged();
        }
        if (m_owner) KX_CALL(m_owner->putDataIsDirty(true));
    });
}

void Classes::UpdateKey(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Classes", u"UpdateKey", [&] {
        rekey(m_items.get(), oldName, newName);
        SchemaServices::OnDefinitionsChanged();
    });
}

Class* Classes::At(int32_t position)
{
    return itemAt<Class>(m_items.get(), position);
}

void Classes::TearDown()
{
    zkhandler::guard(u"Classes", u"TearDown", [&] {
        m_parent = nullptr;
        m_owner = nullptr;
        forEachItem<Class>(m_items.get(), [](Class* c) { c->TearDown(); });
        m_items = nullptr;
        SchemaServices::OnDefinitionsChanged();
    });
}

void Classes::AddToNameSpace(zkcom::IDictionary* dictionary)
{
    zkhandler::guard(u"Classes", u"AddToNameSpace", [&] {
        forEachItem<Class>(m_items.get(), [&](Class* c) { c->AddToNameSpace(dictionary); });
    });
}

void Classes::Refresh()
{
    forEachItem<Class>(m_items.get(), [](Class* c) { c->Refresh(); });
}

KXLIB_CLASS(Classes, kNotCreatable)

}  // namespace kxlib
