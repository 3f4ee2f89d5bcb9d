#pragma once
// The projects of the IDE.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class ProjectsObject : public com::DispatchObject<ProjectsObject, VBProjects> {
public:
    explicit ProjectsObject(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<VBProjects>& dispatchTable()
    {
        static const auto t = table<VBProjects>(u"VBProjects"_s)
                                  .method(u"Item"_s, 0, &VBProjects::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &VBProjects::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &VBProjects::NewEnum)
                                  .propget(u"VBE"_s, 2, &VBProjects::GetVBE);
        return t;
    }
    com::ComPtr<VBProject> Item(const com::Variant& index) override
    {
        return makeVBProject(m_state, pick(items(), index, [](Project* p) { return p->name; }));
    }
    int32_t Count() override { return int32_t(items().size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::ComPtr<VBProject>> all;
        for (Project* p : items()) all.push_back(makeVBProject(m_state, p));
        return enumeratorOf(all);
    }
    com::ComPtr<VBE> GetVBE() override
    {
        m_state->check();
        return makeVBE(m_state);
    }

private:
    std::vector<Project*> items()
    {
        m_state->check();
        std::vector<Project*> out;
        for (const auto& p : m_state->projects) out.push_back(p.get());
        return out;
    }
    std::shared_ptr<IdeState> m_state;
};

}  // namespace vbide
