#pragma once
// The IDE itself (VBE).
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "EventsObject.h"
#include "ProjectsObject.h"

namespace vbide {

class VBEObject : public com::DispatchObject<VBEObject, VBE> {
public:
    explicit VBEObject(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<VBE>& dispatchTable()
    {
        static const auto t = table<VBE>(u"VBE"_s)
                                  .propget(u"Version"_s, 1, &VBE::Version)
                                  .propget(u"VBProjects"_s, 2, &VBE::GetVBProjects)
                                  .propget(u"MainWindow"_s, 3, &VBE::MainWindow)
                                  .propget(u"Events"_s, 4, &VBE::GetEvents)
                                  .propget(u"ActiveVBProject"_s, 5, &VBE::ActiveVBProject);
        return t;
    }
    QString Version() override
    {
        m_state->check();
        return m_state->major == 5 ? u"5.00"_s : u"6.00"_s;
    }
    com::ComPtr<VBProjects> GetVBProjects() override
    {
        m_state->check();
        return com::make<ProjectsObject>(m_state);
    }
    com::ComPtr<Window> MainWindow() override
    {
        m_state->check();
        return makeWindow(m_state, m_state->mainWindow, nullptr);
    }
    com::ComPtr<Events> GetEvents() override
    {
        m_state->check();
        return com::make<EventsObject>(m_state);
    }
    com::ComPtr<VBProject> ActiveVBProject() override
    {
        m_state->check();
        if (m_state->projects.empty()) return nullptr;
        return makeVBProject(m_state, m_state->projects.front().get());
    }

private:
    std::shared_ptr<IdeState> m_state;
};

}  // namespace vbide
