#include "MinimumSizeSink.h"

#include "zkhook.h"

#include <support/GlobalUtility.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

namespace kxlib {

int32_t MinimumSizeSink::WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed)
{
    if (iMsg == int32_t(ui::WM_SIZING)) {
        QRect* r = ui::SizingRect(ui::LPARAM(lParam));
        if (!r) return 0;
        int32_t rect[4] = {r->left(), r->top(), r->right() + 1, r->bottom() + 1};
        if (zkcom::GlobalUtility::constrainRect(wParam, rect, m_minWidth, m_minHeight, 0, 0)) {
            r->setCoords(rect[0], rect[1], rect[2] - 1, rect[3] - 1);
            Processed = true;
            return 1;
        }
    } else if (iMsg == int32_t(ui::WM_NCDESTROY)) {
        zkhook::DisableWindowProc(ui::HWND(uint32_t(hWnd)));
    }
    return 0;
}

}  // namespace kxlib
