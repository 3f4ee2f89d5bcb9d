#include "LoggingSuppressor.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& LoggingSuppressor::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{980960CE-328B-42DF-87CA-4EC8EBB7F5B7}"));
    return id;
}

const com::InterfaceDescription& LoggingSuppressor::dispatchTable()
{
    static const auto table = com::InterfaceTable<ILoggingSuppressor>(QStringLiteral("_LoggingSuppressor"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Initialize"), 1, &ILoggingSuppressor::Initialize, {"ProblemLog"});
    return table;
}

LoggingSuppressor::~LoggingSuppressor()
{
    if (!m_log) return;
    try {
        m_log->putLogging(m_saved);
    } catch (...) {
    }
}

void LoggingSuppressor::Initialize(IProblemLog* log)
{
    // With an empty context stack the log refuses the flag; the object then
    // stays unbound and its release changes nothing.
    if (!log) throw com::Error(zkhandler::kErrInvalidArgument, QStringLiteral("Invalid argument (ProblemLog = Nothing)."));
    m_saved = log->Logging();
    log->putLogging(false);
    m_log = com::ComPtr<IProblemLog>(log);
}

KXLIB_CLASS(LoggingSuppressor, kCreatable)

}  // namespace kxlib
