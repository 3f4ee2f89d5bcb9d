#pragma once
// A control of a designer (VBControl).
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"

namespace vbide {

class VBControlObject : public com::DispatchObject<VBControlObject, VBControl> {
public:
    VBControlObject(std::shared_ptr<IdeState> s, Target t) : m_state(std::move(s)), m_t(t) {}
    static const com::InterfaceTable<VBControl>& dispatchTable()
    {
        static const auto t = table<VBControl>(u"VBControl"_s)
                                  .propget(u"Properties"_s, 1, &VBControl::GetProperties)
                                  .propget(u"ControlObject"_s, 2, &VBControl::ControlObject)
                                  .propget(u"ProgID"_s, 3, &VBControl::ProgID);
        return t;
    }
    com::ComPtr<Properties> GetProperties() override
    {
        m_state->check(m_t.component->project);
        return makeProperties(m_state, m_t);
    }
    com::ComPtr<com::IDispatch> ControlObject() override
    {
        m_state->check(m_t.component->project);
        return makeControlObject(m_state, m_t);
    }
    QString ProgID() override
    {
        m_state->check(m_t.component->project);
        return m_t.type();
    }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

}  // namespace vbide
