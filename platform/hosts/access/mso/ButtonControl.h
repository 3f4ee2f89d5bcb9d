#pragma once
// A button control (Type 1, and any kind without members of its own).
// FaceId and BuiltInFace go together: a face of its own (FaceId other than
// the control's id) clears BuiltInFace, BuiltInFace True on a built-in
// control gives back its own face.
#include "ControlBase.h"

namespace mso {

class ButtonControl : public ControlBase<ButtonControl, CommandBarButton> {
public:
    static const com::InterfaceTable<CommandBarButton>& dispatchTable();
    using ControlBase::ControlBase;

    bool BuiltInFace() override { return m_node->builtInFace; }
    void SetBuiltInFace(bool value) override;
    int32_t FaceId() override { return m_node->faceId; }
    void SetFaceId(int32_t value) override;
    QString ShortcutText() override { return m_node->shortcutText; }
    void SetShortcutText(const QString& value) override { set(m_node->shortcutText, value); }
    MsoButtonState State() override { return MsoButtonState(m_node->state); }
    void SetState(MsoButtonState value) override;
    MsoButtonStyle Style() override { return MsoButtonStyle(m_node->style); }
    void SetStyle(MsoButtonStyle value) override;

private:
    void setFace(int32_t faceId, bool builtInFace);
};

// The table of the members every control shares (CommandBarControl alone).
const com::InterfaceTable<CommandBarControl>& controlTable();

}  // namespace mso
