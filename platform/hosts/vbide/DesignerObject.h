#pragma once
// A designer with controls (forms, user controls, pages, documents, other designers).
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "ControlsObject.h"

namespace vbide {

// The late-bound face of a designer: its controls.
struct IDesigner : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{A0855885-B35F-45A4-A6F7-8CF0EE0CEDB8}"_s);
        return id;
    }
    virtual com::ComPtr<VBControls> GetVBControls() = 0;
};

class DesignerObject : public com::DispatchObject<DesignerObject, IDesigner> {
public:
    DesignerObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<IDesigner>& dispatchTable()
    {
        static const auto t = table<IDesigner>(u"Designer"_s).propget(u"VBControls"_s, 1, &IDesigner::GetVBControls);
        return t;
    }
    com::ComPtr<VBControls> GetVBControls() override
    {
        m_state->check(m_c->project);
        return com::make<ControlsObject>(m_state, m_c);
    }

private:
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

}  // namespace vbide
