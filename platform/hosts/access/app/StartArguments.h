#pragma once
// The command line of the Access programs: the database path, then only
// the switches /wrkgrp <file>, /user <name>, /pwd <password>, /nostartup
// and /excl (case-blind), each at most once. A switch is "/" and a bare
// word; "/" followed by anything with a folder separator or a dot is a path. Anything else (an unknown
// switch, a repeated one, a second path, a missing value, or a value that
// is itself a switch) is refused, so that no switch can be smuggled in
// through a value.

#include "AppState.h"

#include <optional>

namespace acc {

// The request, or nothing when the line is refused.
std::optional<StartRequest> parseStartArguments(const QStringList& arguments);

// The text Access shows for a refused command line.
QString refusedCommandLineText();

}  // namespace acc
