#pragma once
// A read-only view of a bound control's DataFormat group.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "DynamicDispatch.h"

namespace vbide {

// A read-only view of a group's values (DataFormat).
class DataFormatObject : public DynamicDispatch {
public:
    DataFormatObject(std::shared_ptr<IdeState> s, Target t) : DynamicDispatch(&dataFormatIid()), m_state(std::move(s)), m_t(t) {}

protected:
    std::vector<Member> members() override
    {
        m_state->check(m_t.component->project);
        std::vector<Member> out;
        if (const auto* g = groupOf(m_t.block(), u"DataFormat"_s))
            for (const auto& p : g->properties) out.push_back({p.key, com::DISPID(out.size() + 1)});
        return out;
    }
    com::Variant get(com::DISPID id, const std::vector<com::Variant>&) override
    {
        const auto* g = groupOf(m_t.block(), u"DataFormat"_s);
        const auto& p = g->properties[size_t(id - 1)];
        const QByteArray t = sourceOf(m_t).groupToken(*g, p.key);
        return t.startsWith('"') ? decode(t, PropType::String) : decode(t, t.contains('.') ? PropType::Single : PropType::Long);
    }
    void put(com::DISPID, const std::vector<com::Variant>&, const com::Variant&) override { throw com::vbError(383); }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

}  // namespace vbide
