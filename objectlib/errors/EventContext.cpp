#include "EventContext.h"

#include "../TypeLibrary.h"

namespace kxlib {

const com::CLSID& EventContext::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{714943B0-54A0-4553-8F6E-29945D5616CA}"));
    return id;
}

const com::InterfaceDescription& EventContext::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IEventContext>(QStringLiteral("_EventContext"))
            .library(&typeLibrary)
            .method(QStringLiteral("Initialize"), 1, &IEventContext::Initialize, {"ProblemLog", "ContextID"})
            .propget(QStringLiteral("ProblemCount"), 2, &IEventContext::ProblemCount);
    return table;
}

EventContext::~EventContext()
{
    if (!m_log) return;
    try {
        m_log->PopContext();
    } catch (...) {
    }
}

void EventContext::Initialize(IProblemLog* log, int32_t contextId)
{
    m_log = com::ComPtr<IProblemLog>(log);
    m_contextId = contextId;
}

int32_t EventContext::ProblemCount()
{
    try {
        return m_log ? m_log->ContextProblemCount(m_contextId) : 0;
    } catch (...) {
        return 0;
    }
}

KXLIB_CLASS(EventContext, kCreatable)

}  // namespace kxlib
