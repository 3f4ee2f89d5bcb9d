#include "DriverTrace.h"

#include "../errors/DriverEventLog.h"
#include "../documents/Lifecycle.h"

namespace kxlib {

bool DriverTrace::begin(const QString& platformName, const QString& callText, Arguments arguments)
{
    if (!Utility::DriverEventLogging()) return false;
    Utility::BeginDriverEvent(platformName, callText);
    for (const auto& [name, value] : arguments) Utility::AddDriverEventParam(name, value, false);
    return true;
}

void DriverTrace::end(const QString& result, bool hasResult)
{
    if (hasResult) Utility::AddDriverEventParam(QStringLiteral("Result"), result, false);
    Utility::EndDriverEvent();
}

void DriverTrace::failed(const com::Error& e)
{
    try {
        Utility::AddDriverEventParam(QStringLiteral("Error"),
                                     QString::number(e.number()) + QStringLiteral(": ") + e.description(), true);
        Utility::EndDriverEvent();
    } catch (const com::Error&) {
        // The driver's error is the one the caller must see.
    }
}

}  // namespace kxlib
