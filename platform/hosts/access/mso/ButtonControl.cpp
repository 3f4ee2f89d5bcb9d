/*
 * Serves the button kind of command-bar control: it describes the button's members to late-bound
 * callers and checks the values they assign. A setter raises 5 for a value outside its range and
 * hands what passes to ControlBase::set, which writes the shared node. BuiltInFace and FaceId meet
 * in setFace, so that the flag and the number change together.
 */
#include "ButtonControl.h"

using namespace com;

namespace mso {

const IID& CommandBarControl::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C0308-0000-0000-C000-000000000046}"));
    return id;
}

const IID& CommandBarButton::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C030E-0000-0000-C000-000000000046}"));
    return id;
}

const InterfaceTable<CommandBarControl>& controlTable()
{
    static const InterfaceTable<CommandBarControl> table = [] {
        InterfaceTable<CommandBarControl> t(QStringLiteral("CommandBarControl"));
        addControlMembers(t);
        return t;
    }();
    return table;
}

const InterfaceTable<CommandBarButton>& ButtonControl::dispatchTable()
{
    using B = CommandBarButton;
    static const InterfaceTable<B> table = [] {
        InterfaceTable<B> t(QStringLiteral("_CommandBarButton"));
        // addControlMembers returns t itself, so the chain goes on filling the same table. Ids 101
        // to 105 stay clear of the shared ids 1 to 22.
        addControlMembers(t)
            .propget(QStringLiteral("BuiltInFace"), 101, &B::BuiltInFace)
            .propput(QStringLiteral("BuiltInFace"), 101, &B::SetBuiltInFace)
            .propget(QStringLiteral("FaceId"), 102, &B::FaceId)
            .propput(QStringLiteral("FaceId"), 102, &B::SetFaceId)
            .propget(QStringLiteral("ShortcutText"), 103, &B::ShortcutText)
            .propput(QStringLiteral("ShortcutText"), 103, &B::SetShortcutText)
            .propget(QStringLiteral("State"), 104, &B::State)
            .propput(QStringLiteral("State"), 104, &B::SetState)
            .propget(QStringLiteral("Style"), 105, &B::Style)
            .propput(QStringLiteral("Style"), 105, &B::SetStyle);
        return t;
    }();
    return table;
}

void ButtonControl::SetBuiltInFace(bool value)
{
    // Only a built-in control has a face of its own to return to.
    if (value && !m_node->builtIn) throw msoError(5);
    // False keeps the current face and clears only the flag. True brings back the control's own id
    // as its face: Save (id 3) showing face 19 gets 3 again.
    setFace(value ? m_node->id : m_node->faceId, value);
}

void ButtonControl::SetFaceId(int32_t value)
{
    if (value < 0) throw msoError(5);
    // The flag can survive here but is not turned on. On Save (id 3) FaceId 19 clears it, and
    // FaceId 3 afterwards leaves it False until BuiltInFace is set.
    setFace(value, m_node->builtIn && value == m_node->id && m_node->builtInFace);
}

void ButtonControl::setFace(int32_t faceId, bool builtInFace)
{
    // One change of the file for both members: either both or neither.
    const bool old = m_node->builtInFace;
    // The flag goes in before set, because set stores the bar and the stored bar must hold both
    // values. set knows only faceId, so the flag is put back by hand on failure.
    m_node->builtInFace = builtInFace;
    try {
        set(m_node->faceId, faceId);
    } catch (...) {
        m_node->builtInFace = old;
        throw;
    }
}

void ButtonControl::SetState(MsoButtonState value)
{
    // Down is -1 and Mixed is 2, so a range test would let 1 through.
    if (value != msoButtonUp && value != msoButtonDown && value != msoButtonMixed) throw msoError(5);
    set(m_node->state, int(value));
}

void ButtonControl::SetStyle(MsoButtonStyle value)
{
    // The values of MsoButtonStyle, which has gaps: 4, for example, raises 5. A style added to the
    // enumeration must be added here too.
    static const int allowed[] = {0, 1, 2, 3, 7, 11, 14, 15};
    if (std::find(std::begin(allowed), std::end(allowed), int(value)) == std::end(allowed)) throw msoError(5);
    set(m_node->style, int(value));
}

}  // namespace mso
