#pragma once
// A command bar: a top-level bar of CommandBars or the bar a pop-up opens.
// Protection takes 0 to 127 (the MsoBarProtection bits; else 5), Position
// 0 to 6 (else 5). Each let is stored at once.
#include "BarSet.h"
#include "MsoInterfaces.h"

namespace mso {

class Bar : public com::DispatchObject<Bar, CommandBar>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<CommandBar>& dispatchTable();
    Bar(std::shared_ptr<BarSet> set, std::shared_ptr<BarNode> node) : m_set(std::move(set)), m_node(std::move(node)) {}

    bool BuiltIn() override { return m_node->builtIn; }
    com::ComPtr<CommandBarControls> Controls() override;
    bool Enabled() override { return m_node->enabled; }
    void SetEnabled(bool value) override { set(m_node->enabled, value); }
    int32_t Height() override { return m_node->height; }
    void SetHeight(int32_t value) override { set(m_node->height, value); }
    int32_t Index() override;
    int32_t Left() override { return m_node->left; }
    void SetLeft(int32_t value) override { set(m_node->left, value); }
    QString Name() override { return m_node->displayName(); }
    void SetName(const QString& value) override;
    MsoBarPosition Position() override { return MsoBarPosition(m_node->position); }
    void SetPosition(MsoBarPosition value) override;
    MsoBarProtection Protection() override { return MsoBarProtection(m_node->protection); }
    void SetProtection(MsoBarProtection value) override;
    int32_t RowIndex() override { return m_node->rowIndex; }
    void SetRowIndex(int32_t value) override { set(m_node->rowIndex, value); }
    int32_t Top() override { return m_node->top; }
    void SetTop(int32_t value) override { set(m_node->top, value); }
    MsoBarType Type() override { return MsoBarType(m_node->type); }
    bool Visible() override { return m_node->visible; }
    void SetVisible(bool value) override { set(m_node->visible, value); }
    int32_t Width() override { return m_node->width; }
    void SetWidth(int32_t value) override { set(m_node->width, value); }

private:
    template <class T, class V>
    void set(T& field, V&& value)
    {
        m_set->assign(*m_node, field, std::forward<V>(value));
    }
    std::shared_ptr<BarSet> m_set;
    std::shared_ptr<BarNode> m_node;
};

}  // namespace mso
