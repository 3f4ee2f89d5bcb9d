#pragma once
// What the searchable classes of the test driver share: the context of one
// driver object's operation and the implementation of a component's
// properties over a Component of the model.
//
// Every property access is a driver call: it is traced (PropertyGet or
// PropertyPut, collection, object, property [, index]) and may meet an
// injected failure. A write changes the model and marks the operation; the
// model is written back to the fixture when the object is disposed (at once
// for a write through a component that outlives its object's Dispose).
// Single-threaded; the objects keep their model alive.

#include "TestInterfaces.h"
#include "TestModel.h"

#include <com/DispatchObject.h>
#include <com/VbErrors.h>

#include <memory>

namespace kxtestdrv {

// One operation on one object of a collection (GetObject ... Dispose).
struct ObjectContext {
    std::shared_ptr<TestModel> model;
    QString collection;
    std::shared_ptr<ObjectModel> object;
    bool wrote = false;
    bool disposed = false;

    void changed()
    {
        wrote = true;
        if (disposed) model->save();
    }
};

namespace detail {

template <class T>
T fromVariant(const com::Variant& v)
{
    if constexpr (std::is_same_v<T, bool>)
        return v.boolVal() != 0;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return v.ui1Val();
    else if constexpr (std::is_same_v<T, int16_t>)
        return v.i2Val();
    else if constexpr (std::is_same_v<T, int32_t>)
        return v.i4Val();
    else if constexpr (std::is_same_v<T, float>)
        return v.r4Val();
    else if constexpr (std::is_same_v<T, double>)
        return v.r8Val();
    else if constexpr (std::is_same_v<T, com::Date>)
        return com::Date(v.dateVal());
    else if constexpr (std::is_same_v<T, QString>)
        return v.bstrVal();
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(v.i4Val());
    else
        return v;
}

template <class T>
com::Variant toVariant(const T& value)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return com::Variant(static_cast<unsigned char>(value));
    else if constexpr (std::is_same_v<T, int16_t>)
        return com::Variant::i2(value);
    else if constexpr (std::is_same_v<T, int32_t> || std::is_enum_v<T>)
        return com::Variant::i4(static_cast<int32_t>(value));
    else if constexpr (std::is_same_v<T, com::Variant>)
        return value.deref();
    else
        return com::Variant(value);
}

}  // namespace detail

// Makes the wrapper of a nested component (TestComponent.cpp).
com::ComPtr<ITestComponent> makeComponent(const std::shared_ptr<ObjectContext>& context,
                                          const std::shared_ptr<Component>& node);
// Makes the collection wrapper of a component's Components (TestComponents.cpp).
com::ComPtr<ITestComponents> makeComponents(const std::shared_ptr<ObjectContext>& context,
                                            const std::shared_ptr<Component>& node);

template <class Derived, class I, class... Extra>
class ComponentImpl : public com::DispatchObject<Derived, I, Extra...> {
public:
    QString Name() override
    {
        enter(u"PropertyGet", u"Name");
        return m_node->name;
    }
    void putName(const QString& value) override
    {
        enter(u"PropertyPut", u"Name");
        m_node->name = value;
        m_context->model->nameChanged();
        m_context->changed();
    }

#define KXTEST_DEFINE_PROPERTY(Name, Type, Vt)                                                   \
    Type Name() override { return get<Type>(ValueProperty::Name, u"" #Name, Vt); }              \
    void put##Name(Type value) override { put(ValueProperty::Name, u"" #Name, Vt, detail::toVariant(value)); }
    KXTEST_VALUE_PROPERTIES(KXTEST_DEFINE_PROPERTY)
#undef KXTEST_DEFINE_PROPERTY

    QString ReadOnlyText() override
    {
        enter(u"PropertyGet", u"ReadOnlyText");
        return m_node->readOnlyText;
    }
    QString IndexedText(int16_t Index) override
    {
        enter(u"PropertyGet", u"IndexedText", Index);
        return m_node->indexedText.at(checkedIndex(Index));
    }
    void putIndexedText(int16_t Index, const QString& value) override
    {
        enter(u"PropertyPut", u"IndexedText", Index);
        m_node->indexedText[checkedIndex(Index)] = value;
        m_context->changed();
    }
    int32_t IndexedTextCount() override
    {
        enter(u"PropertyGet", u"IndexedTextCount");
        return static_cast<int32_t>(m_node->indexedText.size());
    }
    com::ComPtr<ITestComponent> Child() override
    {
        enter(u"PropertyGet", u"Child");
        return m_node->child ? makeComponent(m_context, m_node->child) : nullptr;
    }
    com::Variant Parts() override
    {
        enter(u"PropertyGet", u"Parts");
        auto array = com::SafeArray::vector(com::VT_VARIANT, 0, static_cast<uint32_t>(m_node->parts.size()));
        for (uint32_t i = 0; i < array->count(); ++i)
            array->element(i) = com::Variant(com::ComPtr<com::IDispatch>(makeComponent(m_context, m_node->parts[i])));
        return com::Variant::array(array);
    }
    com::ComPtr<ITestComponents> Components() override
    {
        enter(u"PropertyGet", u"Components");
        return makeComponents(m_context, m_node);
    }

protected:
    ComponentImpl(std::shared_ptr<ObjectContext> context, std::shared_ptr<Component> node)
        : m_context(std::move(context)), m_node(std::move(node))
    {
    }

    void enter(const char16_t* member, const char16_t* property, int index = -1)
    {
        if (m_context->model->quiet()) return;
        QStringList fields{QString::fromUtf16(member), m_context->collection, m_context->object->name,
                           QString::fromUtf16(property)};
        if (index >= 0) fields.append(QString::number(index));
        m_context->model->enter(fields, fields[0], m_context->collection, m_context->object->name, fields[3]);
    }
    // A set value is converted straight from where the model keeps it,
    // without a copy of its Variant; an unset one is its type's default.
    template <class T>
    T get(ValueProperty number, const char16_t* property, com::VARTYPE vt)
    {
        enter(u"PropertyGet", property);
        if (const com::Variant* set = m_node->values.find(number)) return detail::fromVariant<T>(*set);
        return detail::fromVariant<T>(m_node->value(number, vt));
    }
    void put(ValueProperty number, const char16_t* property, com::VARTYPE vt, const com::Variant& value)
    {
        enter(u"PropertyPut", property);
        // Only what the fixture can hold: anything else would be lost at the
        // write-back.
        if (vt == com::VT_VARIANT && !TestModel::canStore(value)) throw com::vbError(13);
        m_node->values.assign(number, vt == com::VT_VARIANT ? value : value.converted(vt));
        m_context->changed();
    }
    qsizetype checkedIndex(int16_t index) const
    {
        if (index < 0 || index >= m_node->indexedText.size()) throw com::vbError(9);
        return index;
    }

    std::shared_ptr<ObjectContext> m_context;
    std::shared_ptr<Component> m_node;
};

// The members of a component's interface in table order, for the tables
// of both TestComponent and TestObject.
template <class I>
com::InterfaceTable<I>& addComponentMembers(com::InterfaceTable<I>& t)
{
    using C = ITestComponent;
    com::DISPID id = 1;
    t.propget(QStringLiteral("Name"), id, &C::Name).propput(QStringLiteral("Name"), id, &C::putName);
    ++id;
#define KXTEST_TABLE_PROPERTY(Name, Type, Vt)                                  \
    t.propget(QStringLiteral(#Name), id, &C::Name)                             \
        .propput(QStringLiteral(#Name), id, &C::put##Name, {"Value"});       \
    ++id;
    KXTEST_VALUE_PROPERTIES(KXTEST_TABLE_PROPERTY)
#undef KXTEST_TABLE_PROPERTY
    t.propget(QStringLiteral("ReadOnlyText"), id++, &C::ReadOnlyText);
    t.propget(QStringLiteral("IndexedText"), id, &C::IndexedText, {"Index"})
        .propput(QStringLiteral("IndexedText"), id, &C::putIndexedText, {"Index", "Value"});
    ++id;
    t.propget(QStringLiteral("IndexedTextCount"), id++, &C::IndexedTextCount);
    t.propget(QStringLiteral("Child"), id++, &C::Child);
    t.propget(QStringLiteral("Parts"), id++, &C::Parts);
    t.propget(QStringLiteral("Components"), id++, &C::Components);
    return t;
}

}  // namespace kxtestdrv
