#pragma once
// MinimumSizeSink: the window procedure of a sizable window that cannot be
// dragged smaller than a minimum: on WM_SIZING it moves the dragged edges
// so that the frame keeps at least MinWidth x MinHeight pixels (no
// maximum) and marks the message handled when it changed the rectangle; on
// WM_NCDESTROY it ends the window's subclassing. Every other message takes
// its normal course untouched.
//
// Failure: none (a message without a rectangle is passed on).
// Concurrency: user-interface thread only. Lifetime: held by zkhook while
// the window is subclassed.

#include "IWindowProc.h"

namespace kxlib {

class KXLIB_API MinimumSizeSink : public com::DispatchObject<MinimumSizeSink, _IWindowProc> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    void setMinimum(int minWidth, int minHeight)
    {
        m_minWidth = minWidth;
        m_minHeight = minHeight;
    }
    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed) override;

private:
    int m_minWidth = 0, m_minHeight = 0;
};

}  // namespace kxlib
