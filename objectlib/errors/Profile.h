#pragma once
// Profile: the figures of one profiled procedure (a site): how often it
// ran, its own time, its longest own time and its time with callees.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

#include <zkwin32.h>

namespace kxlib {

class KXLIB_API Profile : public com::DispatchObject<Profile, IProfile> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(const QString& name) override;
    void OnEnterProc() override;
    void OnSuspendProc() override;
    void OnResumeProc() override;
    void OnExitProc() override;
    QString Name() override { return m_name; }
    int32_t InvocationCount() override { return m_invocationCount; }
    double TotalExecutionTime() override { return m_totalExecutionTime; }
    double MaximumExecutionTime() override { return m_maximumExecutionTime; }
    double TotalActivationTime() override { return m_totalActivationTime; }
    void Merge(int32_t count, double dtSum, double dtMax, double dtSumWithChildren) override;

private:
    void addInvocations(int32_t count);

    QString m_name;
    int32_t m_invocationCount = 0;
    double m_totalExecutionTime = 0;
    double m_maximumExecutionTime = 0;
    double m_totalActivationTime = 0;
    zkwin32::CounterReading m_segmentStart;
    zkwin32::CounterReading m_activationStart;
    double m_activationExecutionTime = 0;
};

}  // namespace kxlib
