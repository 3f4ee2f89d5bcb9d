/*
 * Gives combo, edit and drop-down controls one class over the shared ControlNode. Gets read the
 * node directly, and lets end in ControlBase::set, after a check where the value has a range.
 */
#pragma once
// A combo box, edit box or drop-down (Types 2 to 4): a list of texts, 1-based.
#include "ControlBase.h"

namespace mso {

class ComboControl : public ControlBase<ComboControl, CommandBarComboBox> {
public:
    static const com::InterfaceTable<CommandBarComboBox>& dispatchTable();
    using ControlBase::ControlBase;

    // Index left out: at the end; otherwise 1 to ListCount + 1 (else 5).
    void AddItem(const QString& text, const com::Variant& index) override;
    void Clear() override;
    int32_t DropDownLines() override { return m_node->dropDownLines; }
    void SetDropDownLines(int32_t value) override;
    int32_t DropDownWidth() override { return m_node->dropDownWidth; }
    void SetDropDownWidth(int32_t value) override;
    QString List(int32_t index) override;
    void SetList(int32_t index, const QString& value) override;
    // Counted from the list at each call, so it cannot drift from the items.
    int32_t ListCount() override { return int32_t(m_node->list.size()); }
    int32_t ListHeaderCount() override { return m_node->listHeaderCount; }
    void SetListHeaderCount(int32_t value) override;
    int32_t ListIndex() override { return m_node->listIndex; }
    void SetListIndex(int32_t value) override;
    void RemoveItem(int32_t index) override;
    MsoComboStyle Style() override { return MsoComboStyle(m_node->style); }
    void SetStyle(MsoComboStyle value) override;
    QString Text() override { return m_node->text; }
    // The text is a field of its own and is not checked against the list, so it need not equal an
    // item.
    void SetText(const QString& value) override { set(m_node->text, value); }

private:
    // Turns a 1-based index into a list offset, or raises 5. It must be given the index before the
    // list is changed.
    qsizetype itemIndex(int32_t index) const;
};

}  // namespace mso
