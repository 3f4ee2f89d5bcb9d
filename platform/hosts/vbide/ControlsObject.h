#pragma once
// The controls of a designer, in file order.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "VBControlObject.h"

namespace vbide {

class ControlsObject : public com::DispatchObject<ControlsObject, VBControls> {
public:
    ControlsObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<VBControls>& dispatchTable()
    {
        static const auto t = table<VBControls>(u"VBControls"_s)
                                  .method(u"Item"_s, 0, &VBControls::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &VBControls::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &VBControls::NewEnum);
        return t;
    }
    com::ComPtr<VBControl> Item(const com::Variant& index) override
    {
        const auto all = blocks();
        const size_t at = pickPosition(all.size() - 1, index, [&](size_t i) { return all[i + 1]->name; });
        return com::make<VBControlObject>(m_state, Target{m_c, int(at + 1)});
    }
    int32_t Count() override { return int32_t(blocks().size()) - 1; }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::ComPtr<VBControl>> controls;
        for (size_t i = 1; i < blocks().size(); ++i) controls.push_back(com::make<VBControlObject>(m_state, Target{m_c, int(i)}));
        return enumeratorOf(controls);
    }

private:
    std::vector<const SourceFile::Block*> blocks()
    {
        m_state->check(m_c->project);
        return m_c->source->blocks();
    }
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

}  // namespace vbide
