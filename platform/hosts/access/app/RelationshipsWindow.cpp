#include "RelationshipsWindow.h"

#include "AccessError.h"
#include "ui/Window.h"

using namespace Qt::StringLiterals;

namespace acc {

void openRelationshipsWindow(AppState& state)
{
    state.check();
    if (!state.file || state.file->format() == jet::Format::Project) throw accessError(2046, u"Relationships"_s);
    if (state.relationshipsWindow) return;
    ui::WindowDescription d;
    d.className = u"OSysRel"_s;
    d.text = u"Relationships"_s;
    d.style = ui::WS_CHILD;
    d.parent = ui::HWND(state.mdiClient);
    state.relationshipsWindow = ui::createWindow(d);
}

void closeRelationshipsWindow(AppState& state)
{
    if (!state.relationshipsWindow) return;
    ui::DestroyWindow(ui::HWND(std::exchange(state.relationshipsWindow, 0)));
}

}  // namespace acc
