#pragma once
// LoggingSuppressor: switches logging off on the top context of a problem log;
// its release restores the value from before.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API LoggingSuppressor : public com::DispatchObject<LoggingSuppressor, ILoggingSuppressor> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~LoggingSuppressor() override;
    void Initialize(IProblemLog* log) override;

private:
    com::ComPtr<IProblemLog> m_log;
    bool m_saved = true;
};

}  // namespace kxlib
