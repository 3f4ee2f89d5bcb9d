#pragma once
// IWindowProc: a message sink. A window registered with zkhook hands every
// message to its sink first; the sink may handle it and set Processed (the
// window's own procedure then never sees it, and the sink's result is the
// message's result) or leave it to pass on, with lParam as the sink left it.
// One sink may serve several windows and tells them apart by hWnd.
//
// The class IWindowProc itself does nothing and returns 0; windows and
// controls implement _IWindowProc. Not creatable.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

namespace kxlib {

struct _IWindowProc : com::IDispatch {
    KXLIB_DECLARE_IID("{B35A54C4-4A1A-4CAB-BC54-2C4639B961E9}")
    virtual int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed) = 0;
};

class KXLIB_API IWindowProc : public com::DispatchObject<IWindowProc, _IWindowProc> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed) override;
};

}  // namespace kxlib
