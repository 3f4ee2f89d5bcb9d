/*
 * Refuses work in two ways: check throws 462 once the instance has ended, and require runs check
 * first, so a dead instance never answers 438.
 */
#include "AppState.h"

#include "com/VbErrors.h"

namespace acc {

com::Error endedError() { return com::vbError(462); }

com::Error missingMember(const QString& member)
{
    return com::Error(com::vbErrorHResult(438),
                      QStringLiteral("Object doesn't support this property or method: %1").arg(member));
}

void AppState::check() const
{
    if (!alive) throw endedError();
}

void AppState::require(int since, const QString& member) const
{
    check();
    if (major < since) throw missingMember(member);
}

}  // namespace acc
