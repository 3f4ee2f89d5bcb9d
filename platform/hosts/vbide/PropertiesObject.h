#pragma once
// The design-time properties of a designer or control, in the IDE's order.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "PropertyObject.h"

namespace vbide {

class PropertiesObject : public com::DispatchObject<PropertiesObject, Properties> {
public:
    PropertiesObject(std::shared_ptr<IdeState> s, Target t) : m_state(std::move(s)), m_t(t) {}
    static const com::InterfaceTable<Properties>& dispatchTable()
    {
        static const auto t = table<Properties>(u"Properties"_s)
                                  .method(u"Item"_s, 0, &Properties::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &Properties::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &Properties::NewEnum);
        return t;
    }
    com::ComPtr<Property> Item(const com::Variant& index) override
    {
        if (index.deref().vt() == com::VT_BSTR) {
            // By name: the one entry, without the whole list.
            m_state->check(m_t.component->project);
            const QString name = propertyNamed(m_t, index.deref().bstrVal());
            if (name.isEmpty()) throw com::vbError(5);
            return com::make<PropertyObject>(m_state, m_t, name);
        }
        const QStringList& names = live();
        const size_t at = pickPosition(size_t(names.size()), index, [&](size_t i) { return names[qsizetype(i)]; }, 5);
        return com::make<PropertyObject>(m_state, m_t, names[qsizetype(at)]);
    }
    int32_t Count() override { return int32_t(live().size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::ComPtr<Property>> properties;
        for (const QString& n : live()) properties.push_back(com::make<PropertyObject>(m_state, m_t, n));
        return enumeratorOf(properties);
    }

private:
    // Built once per object: the names follow the target's type.
    const QStringList& live()
    {
        m_state->check(m_t.component->project);
        if (!m_names) m_names = propertyNames(m_t);
        return *m_names;
    }
    std::shared_ptr<IdeState> m_state;
    Target m_t;
    std::optional<QStringList> m_names;
};

}  // namespace vbide
