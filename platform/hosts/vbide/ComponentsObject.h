#pragma once
// The components of a project, in project-file order.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

// VB's "Error loading from file".
constexpr int kErrLoadingFromFile = 31037;

class ComponentsObject : public com::DispatchObject<ComponentsObject, VBComponents> {
public:
    ComponentsObject(std::shared_ptr<IdeState> s, Project* p) : m_state(std::move(s)), m_p(p) {}
    static const com::InterfaceTable<VBComponents>& dispatchTable()
    {
        static const auto t = table<VBComponents>(u"VBComponents"_s)
                                  .method(u"Item"_s, 0, &VBComponents::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &VBComponents::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &VBComponents::NewEnum)
                                  .propget(u"Parent"_s, 2, &VBComponents::Parent)
                                  .propget(u"VBE"_s, 3, &VBComponents::GetVBE);
        return t;
    }
    com::ComPtr<VBComponent> Item(const com::Variant& index) override
    {
        Component* c = pick(items(), index, [](Component* c) { return c->name(); });
        // A designer that could not be read is listed but not handed out by
        // name: whoever asks for it learns why.
        if (!c->loadError.isEmpty() && index.deref().vt() == com::VT_BSTR)
            throw com::Error(com::vbErrorHResult(kErrLoadingFromFile), c->loadError);
        return makeVBComponent(m_state, c);
    }
    int32_t Count() override { return int32_t(items().size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::ComPtr<VBComponent>> all;
        for (Component* c : items()) all.push_back(makeVBComponent(m_state, c));
        return enumeratorOf(all);
    }
    com::ComPtr<VBProject> Parent() override
    {
        items();
        return makeVBProject(m_state, m_p);
    }
    com::ComPtr<VBE> GetVBE() override
    {
        items();
        return makeVBE(m_state);
    }

private:
    std::vector<Component*> items()
    {
        m_state->check(m_p);
        std::vector<Component*> out;
        for (const auto& c : m_p->components) out.push_back(c.get());
        return out;
    }
    std::shared_ptr<IdeState> m_state;
    Project* m_p;
};

}  // namespace vbide
