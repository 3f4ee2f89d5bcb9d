#include "IdeState.h"

#include "com/VbErrors.h"

namespace vbide {

void IdeState::check() const
{
    if (!alive) throw com::vbError(462);
}

void IdeState::check(const Project* p) const
{
    check();
    if (p && p->removed) throw com::vbError(462);
}

}  // namespace vbide
