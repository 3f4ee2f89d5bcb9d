#include "AlertSuppressor.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& AlertSuppressor::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{37B89419-CE3F-4E2E-8329-2CE86CE38878}"));
    return id;
}

const com::InterfaceDescription& AlertSuppressor::dispatchTable()
{
    static const auto table = com::InterfaceTable<IAlertSuppressor>(QStringLiteral("_AlertSuppressor"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Initialize"), 1, &IAlertSuppressor::Initialize, {"ProblemLog"});
    return table;
}

AlertSuppressor::~AlertSuppressor()
{
    if (!m_log) return;
    try {
        m_log->putAlerts(m_saved);
    } catch (...) {
    }
}

void AlertSuppressor::Initialize(IProblemLog* log)
{
    // With an empty context stack the log refuses the flag; the object then
    // stays unbound and its release changes nothing.
    if (!log) throw com::Error(zkhandler::kErrInvalidArgument, QStringLiteral("Invalid argument (ProblemLog = Nothing)."));
    m_saved = log->Alerts();
    log->putAlerts(false);
    m_log = com::ComPtr<IProblemLog>(log);
}

KXLIB_CLASS(AlertSuppressor, kCreatable)

}  // namespace kxlib
