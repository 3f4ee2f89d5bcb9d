#pragma once
// A project of the IDE.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "ComponentsObject.h"

namespace vbide {

class ProjectObject : public com::DispatchObject<ProjectObject, VBProject> {
public:
    ProjectObject(std::shared_ptr<IdeState> s, Project* p) : m_state(std::move(s)), m_p(p) {}
    static const com::InterfaceTable<VBProject>& dispatchTable()
    {
        static const auto t = table<VBProject>(u"VBProject"_s)
                                  .propget(u"FileName"_s, 1, &VBProject::FileName)
                                  .propget(u"Name"_s, 0, &VBProject::Name)
                                  .propget(u"VBComponents"_s, 2, &VBProject::GetVBComponents)
                                  .propget(u"VBE"_s, 3, &VBProject::GetVBE)
                                  .propget(u"Collection"_s, 4, &VBProject::Collection);
        return t;
    }
    QString FileName() override { return live()->fileName; }
    QString Name() override { return live()->name; }
    com::ComPtr<VBComponents> GetVBComponents() override
    {
        live();
        return com::make<ComponentsObject>(m_state, m_p);
    }
    com::ComPtr<VBE> GetVBE() override
    {
        live();
        return makeVBE(m_state);
    }
    com::ComPtr<VBProjects> Collection() override { return GetVBE()->GetVBProjects(); }

private:
    Project* live()
    {
        m_state->check(m_p);
        return m_p;
    }
    std::shared_ptr<IdeState> m_state;
    Project* m_p;
};

}  // namespace vbide
