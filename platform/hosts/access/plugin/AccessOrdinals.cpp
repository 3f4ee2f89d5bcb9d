// The Access program's exports by ordinal 33, 34 and 35 (AccessHost.h):
// what the macro actions' arguments are, for the version of the instance
// whose code calls them. Outside an Access instance there is no Access to
// answer: every argument reads as absent (kind -1, no value list).

#include "AccessHost.h"
#include "AppHost.h"
#include "MacroActionTable.h"

namespace {

// The version of the Access instance the calling code runs in; 0 outside one.
int callingVersion()
{
    const auto host = acc::AppHost::of(os::currentHostInstance());
    return host ? host->state()->major : 0;
}

}  // namespace

extern "C" Q_DECL_EXPORT int32_t KxOrdinal33(int32_t action, int32_t argument)
{
    const int major = callingVersion();
    return major && acc::MacroActionTable::get().argumentKind(major, action, argument) != acc::kArgumentNone ? 1 : 0;
}

extern "C" Q_DECL_EXPORT int32_t KxOrdinal34(int32_t action, int32_t argument)
{
    const int major = callingVersion();
    return major ? acc::MacroActionTable::get().valueListId(major, action, argument) : 0;
}

extern "C" Q_DECL_EXPORT int32_t KxOrdinal35(int32_t action, int32_t argument)
{
    const int major = callingVersion();
    return major ? acc::MacroActionTable::get().argumentKind(major, action, argument) : acc::kArgumentNone;
}
