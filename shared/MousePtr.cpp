#include "MousePtr.h"

#include <ui/Cursor.h>

namespace kxshared {

MousePtr::MousePtr() : m_initial(ui::MousePointer()) {}

MousePtr::MousePtr(int style) : MousePtr()
{
    putStyle(style);
}

MousePtr::~MousePtr()
{
    try {
        ui::SetMousePointer(m_initial);
    } catch (...) {
        // The remembered code was valid when read; nothing to restore otherwise.
    }
}

void MousePtr::putStyle(int style)
{
    ui::SetMousePointer(style);
}

}  // namespace kxshared
