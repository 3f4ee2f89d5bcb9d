#include "Refusal.h"

#include <zkhandler.h>

namespace driverkit {

void raiseRefusal(const QString& description, std::source_location where)
{
    throw zkhandler::LinedError(com::Error(kErrRefusal, description), static_cast<int32_t>(where.line()));
}

}  // namespace driverkit
