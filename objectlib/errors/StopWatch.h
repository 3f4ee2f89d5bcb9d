#pragma once
// StopWatch: an accumulating timer on the high-resolution counter; each
// stretch is corrected by the measured cost of the stop call itself.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

#include <zkwin32.h>

namespace kxlib {

class KXLIB_API StopWatch : public com::DispatchObject<StopWatch, IStopWatch> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Reset() override;
    void Start() override;
    void Stopp() override;
    double ElapsedTime() override;
    double VirtualCpuCycles() override;

private:
    zkwin32::CounterReading m_start;
    double m_accumulated = 0;
    bool m_initialized = false;
    bool m_started = false;  // a Start has given m_start a reading
};

}  // namespace kxlib
