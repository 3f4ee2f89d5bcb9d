#include "ObjectLibrary.h"

#include <Object.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <zkhandler.h>

namespace kxfuzz {

namespace {

com::ComPtr<kxlib::ProblemLog> problemLog;
com::ComPtr<kxlib::IAlertSuppressor> alerts;
com::ComPtr<kxlib::ILoggingSuppressor> logging;

}  // namespace

void initializeObjectLibrary()
{
    initialize();
    if (problemLog) return;
    zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
    problemLog = kxlib::make<kxlib::ProblemLog>();
    kxlib::Utility::SetProblemLog(problemLog);
    kxlib::Utility::SetDiagnosticMode(false);
    kxlib::Utility::SetProfilingEnabled(false);
    alerts = zkhandler::SuppressAlerts();
    logging = zkhandler::SuppressLogging();
}

}  // namespace kxfuzz
