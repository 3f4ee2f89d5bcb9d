/*
 * Supplies, once for all control kinds, both the dispatch entries and the bodies of the
 * CommandBarControl members. Gets read the shared ControlNode, while lets go through set, which
 * finds the parent bar and has the BarSet make the change. The state lives in the node and not in
 * the object, so several objects made for one node show the same values. Lets need a live parent
 * bar, and Index and Left also need the control's place in that bar's list; without them they
 * raise 424.
 */
#pragma once
// The members every control shares (CommandBarControl), for the classes of
// the control kinds: ControlBase<Derived, I> implements them over the
// control's node, and addControlMembers puts them first in a kind's table.
// Each let stores the bar at once (see BarSet).
#include "BarSet.h"
#include "MsoInterfaces.h"
#include "MsoLibrary.h"

namespace mso {

// The CommandBar object of a bar node.
com::ComPtr<CommandBar> barObject(const std::shared_ptr<BarSet>& set, const std::shared_ptr<BarNode>& bar);
// The object of a control node, of the class of its kind.
com::ComPtr<CommandBarControl> controlObject(const std::shared_ptr<BarSet>& set,
                                             const std::shared_ptr<ControlNode>& control);

template <class I>
com::InterfaceTable<I>& addControlMembers(com::InterfaceTable<I>& t)
{
    using C = CommandBarControl;
    t.library(&office9Library)
        .propget(QStringLiteral("BeginGroup"), 1, &C::BeginGroup)
        .propput(QStringLiteral("BeginGroup"), 1, &C::SetBeginGroup)
        .propget(QStringLiteral("BuiltIn"), 2, &C::BuiltIn)
        .propget(QStringLiteral("Caption"), 3, &C::Caption)
        .propput(QStringLiteral("Caption"), 3, &C::SetCaption)
        .propget(QStringLiteral("DescriptionText"), 4, &C::DescriptionText)
        .propput(QStringLiteral("DescriptionText"), 4, &C::SetDescriptionText)
        .propget(QStringLiteral("Enabled"), 5, &C::Enabled)
        .propput(QStringLiteral("Enabled"), 5, &C::SetEnabled)
        .propget(QStringLiteral("Height"), 6, &C::Height)
        .propput(QStringLiteral("Height"), 6, &C::SetHeight)
        .propget(QStringLiteral("HelpContextId"), 7, &C::HelpContextId)
        .propput(QStringLiteral("HelpContextId"), 7, &C::SetHelpContextId)
        .propget(QStringLiteral("HelpFile"), 8, &C::HelpFile)
        .propput(QStringLiteral("HelpFile"), 8, &C::SetHelpFile)
        .propget(QStringLiteral("Id"), 9, &C::Id)
        .propget(QStringLiteral("Index"), 10, &C::Index)
        .propget(QStringLiteral("Left"), 11, &C::Left)
        .propget(QStringLiteral("OLEUsage"), 12, &C::OLEUsage)
        .propput(QStringLiteral("OLEUsage"), 12, &C::SetOLEUsage)
        .propget(QStringLiteral("OnAction"), 13, &C::OnAction)
        .propput(QStringLiteral("OnAction"), 13, &C::SetOnAction)
        .propget(QStringLiteral("Parent"), 14, &C::Parent)
        .propget(QStringLiteral("Parameter"), 15, &C::Parameter)
        .propput(QStringLiteral("Parameter"), 15, &C::SetParameter)
        .propget(QStringLiteral("Priority"), 16, &C::Priority)
        .propput(QStringLiteral("Priority"), 16, &C::SetPriority)
        .propget(QStringLiteral("Tag"), 17, &C::Tag)
        .propput(QStringLiteral("Tag"), 17, &C::SetTag)
        .propget(QStringLiteral("TooltipText"), 18, &C::TooltipText)
        .propput(QStringLiteral("TooltipText"), 18, &C::SetTooltipText)
        .propget(QStringLiteral("Top"), 19, &C::Top)
        .propget(QStringLiteral("Type"), 20, &C::Type)
        .propget(QStringLiteral("Visible"), 21, &C::Visible)
        .propput(QStringLiteral("Visible"), 21, &C::SetVisible)
        .propget(QStringLiteral("Width"), 22, &C::Width)
        .propput(QStringLiteral("Width"), 22, &C::SetWidth);
    return t;
}

template <class Derived, class I>
class ControlBase : public com::DispatchObject<Derived, I>, public com::ModuleCounted {
public:
    // The object shares ownership of the set and the node, so both outlive it even when the caller
    // has dropped its own pointers.
    ControlBase(std::shared_ptr<BarSet> set, std::shared_ptr<ControlNode> node)
        : m_set(std::move(set)), m_node(std::move(node))
    {
    }

    const std::shared_ptr<ControlNode>& node() const { return m_node; }

    bool BeginGroup() override { return m_node->beginGroup; }
    void SetBeginGroup(bool v) override { set(m_node->beginGroup, v); }
    bool BuiltIn() override { return m_node->builtIn; }
    QString Caption() override { return m_node->caption; }
    void SetCaption(const QString& v) override { set(m_node->caption, v); }
    QString DescriptionText() override { return m_node->descriptionText; }
    void SetDescriptionText(const QString& v) override { set(m_node->descriptionText, v); }
    bool Enabled() override { return m_node->enabled; }
    void SetEnabled(bool v) override { set(m_node->enabled, v); }
    int32_t Height() override { return m_node->height; }
    void SetHeight(int32_t v) override { set(m_node->height, v); }
    int32_t HelpContextId() override { return m_node->helpContextId; }
    void SetHelpContextId(int32_t v) override { set(m_node->helpContextId, v); }
    QString HelpFile() override { return m_node->helpFile; }
    void SetHelpFile(const QString& v) override { set(m_node->helpFile, v); }
    int32_t Id() override { return m_node->id; }
    // position() counts from 0 and callers count from 1. The number is worked out at each read, so
    // it follows controls inserted earlier in the bar.
    int32_t Index() override { return position() + 1; }
    int32_t Left() override
    {
        const BarNode& bar = parentBar();
        int32_t left = bar.left;
        // Adds up the widths of the controls before this one. On a bar at 10 whose first two
        // controls are 20 and 30 wide, the third gets 10 + 20 + 30 = 60.
        for (int i = 0; i < position(); ++i) left += bar.controls[size_t(i)]->width;
        return left;
    }
    MsoControlOLEUsage OLEUsage() override { return MsoControlOLEUsage(m_node->oleUsage); }
    void SetOLEUsage(MsoControlOLEUsage v) override
    {
        // The four values run from 0 to 3 without a gap, so testing the two ends is enough.
        if (v < msoControlOLEUsageNeither || v > msoControlOLEUsageBoth) throw msoError(5);
        set(m_node->oleUsage, int(v));
    }
    QString OnAction() override { return m_node->onAction; }
    void SetOnAction(const QString& v) override { set(m_node->onAction, v); }
    com::ComPtr<CommandBar> Parent() override { return barObject(m_set, m_node->parent.lock()); }
    QString Parameter() override { return m_node->parameter; }
    void SetParameter(const QString& v) override { set(m_node->parameter, v); }
    int32_t Priority() override { return m_node->priority; }
    void SetPriority(int32_t v) override
    {
        // The accepted priorities are 0 to 7; 8 and -1 raise 5 before the node is touched.
        if (v < 0 || v > 7) throw msoError(5);
        set(m_node->priority, v);
    }
    QString Tag() override { return m_node->tag; }
    void SetTag(const QString& v) override { set(m_node->tag, v); }
    // The get asks the node's screenTip() and does not read tooltipText, the field that the let
    // writes.
    QString TooltipText() override { return m_node->screenTip(); }
    void SetTooltipText(const QString& v) override { set(m_node->tooltipText, v); }
    // A control has no top of its own: the controls of one bar all report the bar's.
    int32_t Top() override { return parentBar().top; }
    MsoControlType Type() override { return MsoControlType(m_node->type); }
    bool Visible() override { return m_node->visible; }
    void SetVisible(bool v) override { set(m_node->visible, v); }
    int32_t Width() override { return m_node->width; }
    void SetWidth(int32_t v) override { set(m_node->width, v); }

protected:
    template <class T, class V>
    void set(T& field, V&& value)
    {
        // The field is passed by reference into the node, so assign can change it in place.
        // parentBar() comes with it because the bar is what gets stored, and it throws 424 before
        // assign runs when the bar is gone.
        m_set->assign(parentBar(), field, std::forward<V>(value));
    }
    const BarNode& parentBar() const
    {
        // The link up to the bar is weak because the bar's list owns its controls; a strong link
        // would form a cycle and neither would be freed. An expired link raises 424, VB's "Object
        // required".
        auto bar = m_node->parent.lock();
        if (!bar) throw msoError(424);
        return *bar;
    }
    int position() const
    {
        const auto& controls = parentBar().controls;
        // Compares the pointers and not the contents, so two controls with equal captions and ids
        // keep separate positions.
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i] == m_node) return int(i);
        // The bar is alive but no longer lists this control, so there is no position to report.
        throw msoError(424);
    }
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == CommandBarControl::iid()) return static_cast<CommandBarControl*>(static_cast<I*>(this));
        return com::DispatchObject<Derived, I>::queryInterface(iid);
    }

    std::shared_ptr<BarSet> m_set;
    // Shared with the bar's list and with other objects for the same control.
    std::shared_ptr<ControlNode> m_node;
};

}  // namespace mso
