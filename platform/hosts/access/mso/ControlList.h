#pragma once
// The controls of one bar, from position 1. Item takes a position or a
// caption (any case); Add makes a custom control of a type (1 button,
// 2 edit, 3 drop-down, 4 combo box, 10 pop-up) or the built-in control of
// an id of the catalogue; anything else, and a position outside 1 to
// Count + 1, raises 5 with nothing changed.
#include "BarSet.h"
#include "MsoInterfaces.h"

namespace mso {

class ControlList : public com::DispatchObject<ControlList, CommandBarControls>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<CommandBarControls>& dispatchTable();
    ControlList(std::shared_ptr<BarSet> set, std::shared_ptr<BarNode> bar) : m_set(std::move(set)), m_bar(std::move(bar)) {}

    com::ComPtr<CommandBarControl> Add(const com::Variant& type, const com::Variant& id, const com::Variant& parameter,
                                       const com::Variant& before, const com::Variant& temporary) override;
    int32_t Count() override { return int32_t(m_bar->controls.size()); }
    com::ComPtr<CommandBarControl> Item(const com::Variant& index) override;
    com::ComPtr<CommandBar> Parent() override;
    com::ComPtr<com::IEnumVARIANT> NewEnum() override;

private:
    std::shared_ptr<BarSet> m_set;
    std::shared_ptr<BarNode> m_bar;
};

}  // namespace mso
