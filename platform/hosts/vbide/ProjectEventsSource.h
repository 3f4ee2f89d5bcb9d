#pragma once
// The source of the project events (Events.VBProjectsEvents): the connection point of _dispVBProjectsEvents.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class ProjectEventsSource : public com::DispatchObject<ProjectEventsSource, VBProjectsEvents, com::IConnectionPointContainer> {
public:
    // Holds the connection point, not the IDE state: the state holds this
    // source, and a reference back would keep both alive for ever.
    explicit ProjectEventsSource(com::ComPtr<com::ConnectionPoint> events) : m_events(std::move(events)) {}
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
        m_events->AddRef();
        *point = m_events.get();
        return com::S_OK;
    }

private:
    com::ComPtr<com::ConnectionPoint> m_events;
};

}  // namespace vbide
