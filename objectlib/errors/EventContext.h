#pragma once
// EventContext: an error context pushed for an event handler; its release pops it.
// It also tells how many problems were logged under its context.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API EventContext : public com::DispatchObject<EventContext, IEventContext> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~EventContext() override;
    void Initialize(IProblemLog* log, int32_t contextId) override;
    // Never raises: any failure gives 0.
    int32_t ProblemCount() override;

private:
    com::ComPtr<IProblemLog> m_log;
    int32_t m_contextId = 0;
};

}  // namespace kxlib
