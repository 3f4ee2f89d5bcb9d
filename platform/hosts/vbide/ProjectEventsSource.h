#pragma once
// The source of the project events (Events.VBProjectsEvents): the connection point of _dispVBProjectsEvents.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class ProjectEventsSource : public com::DispatchObject<ProjectEventsSource, VBProjectsEvents, com::IConnectionPointContainer> {
public:
    explicit ProjectEventsSource(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<VBProjectsEvents>& dispatchTable()
    {
        static const auto t = table<VBProjectsEvents>(u"VBProjectsEvents"_s);
        return t;
    }
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** point) override
    {
        if (!point) return com::E_POINTER;
        *point = nullptr;
        if (iid != _dispVBProjectsEvents::iid() && iid != com::IDispatch::iid()) return com::CONNECT_E_NOCONNECTION;
        m_state->projectEvents->AddRef();
        *point = m_state->projectEvents.get();
        return com::S_OK;
    }

private:
    std::shared_ptr<IdeState> m_state;
};

}  // namespace vbide
