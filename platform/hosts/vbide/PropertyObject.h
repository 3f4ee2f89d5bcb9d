#pragma once
// One design-time property of a designer or control.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"

namespace vbide {

class PropertyObject : public com::DispatchObject<PropertyObject, Property> {
public:
    PropertyObject(std::shared_ptr<IdeState> s, Target t, QString name) : m_state(std::move(s)), m_t(t), m_name(std::move(name)) {}
    static const com::InterfaceTable<Property>& dispatchTable()
    {
        static const auto t = table<Property>(u"Property"_s)
                                  .propget(u"Value"_s, 0, &Property::Value)
                                  .propput(u"Value"_s, 0, &Property::SetValue)
                                  .propget(u"Name"_s, 1, &Property::Name)
                                  .propget(u"Object"_s, 2, &Property::Object);
        return t;
    }
    QString Name() override
    {
        m_state->check(m_t.component->project);
        return m_name;
    }
    com::Variant Value() override { return readProperty(m_state, m_t, m_name); }
    void SetValue(const com::Variant& value) override { writeProperty(m_state, m_t, m_name, value); }
    com::ComPtr<com::IDispatch> Object() override
    {
        m_state->check(m_t.component->project);
        return objectOf(m_state, m_t, m_name);
    }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
    QString m_name;
};

}  // namespace vbide
