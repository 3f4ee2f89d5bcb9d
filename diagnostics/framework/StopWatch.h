#pragma once
// kxcomd.StopWatch: the object library's stop watch under kxcomd's own ids.
// Each object drives one kxlib.StopWatch, created by its ProgID and called
// late-bound, so it measures exactly as the object library's does: Reset,
// Start (error -32767 before the first Reset), Stopp, ElapsedTime in
// seconds (never below 0).
//
// Failure behaviour: errors of the object library's watch (also "class not
// registered" when kxlib40 is missing) pass to the caller unchanged.

#include "Kxcomd.h"

namespace kxcomd {

struct _StopWatch : com::IDispatch {
    KXCOMD_IID("{1FDDEF12-9E49-45A2-B44F-AA548B9489F5}")
    virtual void Reset() = 0;
    virtual void Start() = 0;
    virtual void Stopp() = 0;
    virtual double ElapsedTime() = 0;
    virtual double VirtualCpuCycles() = 0;
};

class KXCOMD_API StopWatch : public com::DispatchObject<StopWatch, _StopWatch> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Reset() override;
    void Start() override;
    void Stopp() override;
    double ElapsedTime() override;
    double VirtualCpuCycles() override;

private:
    com::IDispatch* watch();
    com::ComPtr<com::IDispatch> m_watch;
};

}  // namespace kxcomd
