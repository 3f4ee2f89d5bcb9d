#include "DocumentWindow.h"

#include "../../controls/zkhook.h"
#include "../../documents/UtilitySheet.h"

#include <support/GlobalUtility.h>
#include <ui/Toolkit.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

namespace kxlib::DocumentWindow {

QString savePrompt(bool isNew, const QString& singularName, const QString& name)
{
    return (isNew ? QStringLiteral("Do you wish to save the new ")
                  : QStringLiteral("Do you wish to save your changes to ")) +
           singularName.toLower() + QStringLiteral(" '") + name + QStringLiteral("'?");
}

int32_t DocumentWindowSink::WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed)
{
    if (!m_window.widget) return 0;
    const auto message = ui::UINT(iMsg);
    if (message != ui::WM_ACTIVATE && message != ui::WM_NCACTIVATE && message != ui::WM_SIZING &&
        message != ui::WM_NCDESTROY)
        return 0;
    auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), m_window.className,
                                            QStringLiteral("IWindowProc_WindowProc"), true, true);
    int32_t result = 0;
    zkhandler::guard(m_window.className, u"IWindowProc_WindowProc", [&] {
        switch (message) {
        case ui::WM_ACTIVATE:
            if (wParam != 0)
                if (auto object = m_window.sheetObject())
                    if (auto sheet = Utility::PropertySheet()) sheet->Capture(hWnd, object);
            break;
        case ui::WM_NCACTIVATE:
            if (ui::Toolkit* toolkit = m_window.toolkit()) toolkit->setInactive(wParam == 0);
            break;
        case ui::WM_SIZING: {
            QRect* r = ui::SizingRect(ui::LPARAM(lParam));
            if (!r) break;
            int32_t rect[4] = {r->left(), r->top(), r->right() + 1, r->bottom() + 1};
            if (zkcom::GlobalUtility::constrainRect(wParam, rect, m_window.minWidth, m_window.minHeight, 0, 0)) {
                r->setCoords(rect[0], rect[1], rect[2] - 1, rect[3] - 1);
                Processed = true;
                result = 1;
            }
            break;
        }
        case ui::WM_NCDESTROY: zkhook::DisableWindowProc(ui::HWND(uint32_t(hWnd))); break;
        default: break;
        }
    });
    return result;
}

}  // namespace kxlib::DocumentWindow
