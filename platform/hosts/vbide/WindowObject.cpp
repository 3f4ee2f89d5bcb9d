#include "WindowObject.h"

namespace vbide {

com::ComPtr<Window> makeWindow(const std::shared_ptr<IdeState>& state, uintptr_t hwnd, Component* designerOf)
{
    return com::make<WindowObject>(state, hwnd, designerOf);
}

}  // namespace vbide
