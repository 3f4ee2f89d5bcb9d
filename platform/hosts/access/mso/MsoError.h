#pragma once
// The errors of the command-bar objects: VB run-time numbers with their
// texts, source "Office". A failure of the file that stores the bars keeps
// its Jet number and text.
#include "JetError.h"
#include "com/Error.h"

namespace mso {

// 5 "Invalid procedure call or argument" and the other run-time errors.
com::Error msoError(int number);
com::Error msoError(const jet::JetError& error);

}  // namespace mso
