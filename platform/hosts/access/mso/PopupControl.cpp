/*
 * Gives a pop-up control its late-binding table and access to the bar it opens. Controls goes
 * through GetCommandBar, so a control added by way of either member lands on the bar that the
 * control's node holds.
 */
#include "PopupControl.h"

using namespace com;

namespace mso {

const IID& CommandBarPopup::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C030A-0000-0000-C000-000000000046}"));
    return id;
}

const InterfaceTable<CommandBarPopup>& PopupControl::dispatchTable()
{
    using B = CommandBarPopup;
    static const InterfaceTable<B> table = [] {
        InterfaceTable<B> t(QStringLiteral("_CommandBarPopup"));
        addControlMembers(t)
            .propget(QStringLiteral("CommandBar"), 301, &B::GetCommandBar)
            .propget(QStringLiteral("Controls"), 302, &B::Controls)
            .propget(QStringLiteral("OLEMenuGroup"), 303, &B::OLEMenuGroup)
            .propput(QStringLiteral("OLEMenuGroup"), 303, &B::SetOLEMenuGroup);
        return t;
    }();
    return table;
}

ComPtr<CommandBar> PopupControl::GetCommandBar()
{
    return barObject(m_set, m_node->subBar);
}

ComPtr<CommandBarControls> PopupControl::Controls()
{
    return GetCommandBar()->Controls();
}

void PopupControl::SetOLEMenuGroup(MsoOLEMenuGroup value)
{
    // Both ends are allowed, -1 to 5. The test comes before set, so a refused value such as 6
    // leaves the stored group as it was.
    if (value < msoOLEMenuGroupNone || value > msoOLEMenuGroupHelp) throw msoError(5);
    set(m_node->oleMenuGroup, int(value));
}

}  // namespace mso
