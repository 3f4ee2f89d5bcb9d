#pragma once
// VBE.Events: the event sources of the IDE.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class EventsObject : public com::DispatchObject<EventsObject, Events> {
public:
    explicit EventsObject(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<Events>& dispatchTable()
    {
        static const auto t = table<Events>(u"Events"_s).propget(u"VBProjectsEvents"_s, 1, &Events::GetVBProjectsEvents);
        return t;
    }
    com::ComPtr<VBProjectsEvents> GetVBProjectsEvents() override
    {
        m_state->check();
        return m_state->projectEventsSource;
    }

private:
    std::shared_ptr<IdeState> m_state;
};

}  // namespace vbide
