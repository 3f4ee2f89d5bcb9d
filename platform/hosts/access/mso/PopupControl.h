#pragma once
// A pop-up control (Types 10 to 14): it opens a bar of its own, which is
// not one of CommandBars and takes its name from the control's caption.
#include "ControlBase.h"

namespace mso {

class PopupControl : public ControlBase<PopupControl, CommandBarPopup> {
public:
    static const com::InterfaceTable<CommandBarPopup>& dispatchTable();
    using ControlBase::ControlBase;

    com::ComPtr<CommandBar> GetCommandBar() override;
    com::ComPtr<CommandBarControls> Controls() override;
    MsoOLEMenuGroup OLEMenuGroup() override { return MsoOLEMenuGroup(m_node->oleMenuGroup); }
    void SetOLEMenuGroup(MsoOLEMenuGroup value) override;
};

}  // namespace mso
