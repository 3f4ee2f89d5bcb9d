#pragma once
// CommandBars of an open file: the built-in bars, then the file's custom
// bars in the order they were added. Item takes a name (any case) or a
// position from 1; an unknown one raises 5. Add(Name, Position, MenuBar,
// Temporary) stores a new custom bar at once: a menu bar with MenuBar True,
// a pop-up bar with Position msoBarPopup, else a toolbar (floating unless
// a position is given); a name left out becomes "Custom <n>".
#include "BarSet.h"
#include "MsoInterfaces.h"

namespace mso {

class BarList : public com::DispatchObject<BarList, CommandBars>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<CommandBars>& dispatchTable();
    explicit BarList(std::shared_ptr<BarSet> set) : m_set(std::move(set)) {}

    com::ComPtr<CommandBar> Add(const com::Variant& name, const com::Variant& position, const com::Variant& menuBar,
                                const com::Variant& temporary) override;
    int32_t Count() override { return int32_t(m_set->bars().size()); }
    com::ComPtr<CommandBar> Item(const com::Variant& index) override;
    com::ComPtr<com::IEnumVARIANT> NewEnum() override;

private:
    std::shared_ptr<BarSet> m_set;
};

}  // namespace mso
