// The library's property-sheet singletons and the workspace-visible flag.

#include "../Object.h"
#include "../workspace/Utility.h"
#include "PropertySheet.h"
#include "ZoomBox.h"

namespace kxlib::Utility {

namespace {

struct Singletons {
    com::ComPtr<_PropertySheet> sheet;
    com::ComPtr<_ZoomBox> zoom;
    bool workspaceVisible = false;
};

Singletons& singletons()
{
    static Singletons s;
    return s;
}

}  // namespace

com::ComPtr<_PropertySheet> PropertySheet()
{
    auto& s = singletons();
    if (!s.sheet) s.sheet = com::ComPtr<_PropertySheet>(make<kxlib::PropertySheet>().get());
    return s.sheet;
}

com::ComPtr<_ZoomBox> ZoomBox()
{
    auto& s = singletons();
    if (!s.zoom) s.zoom = com::ComPtr<_ZoomBox>(make<kxlib::ZoomBox>().get());
    return s.zoom;
}

void ReleaseGlobalSheet()
{
    auto& s = singletons();
    s.sheet = nullptr;
    s.zoom = nullptr;
}

bool IsWorkspaceVisible()
{
    return singletons().workspaceVisible;
}

void SetWorkspaceVisible(bool visible)
{
    singletons().workspaceVisible = visible;
}

}  // namespace kxlib::Utility
