#pragma once
// The run-time errors of the Access application: 0x800A0000 + Access's
// number, Access's text ("|" replaced by the subject), source "Microsoft
// Access". One table; thread-safe.

#include "com/Error.h"

namespace acc {

com::Error accessError(int number, const QString& subject = {});

}  // namespace acc
