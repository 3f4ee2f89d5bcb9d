#pragma once
// A test seam for kill tests of the registry's storage. Every step that
// changes a file of a hive (a write, a sync, a truncation, a rename, a link
// or a removal, in the database layer or around it) is counted; when armed
// with n > 0, the process ends at once with _exit(kFaultExitCode) just
// before its n-th step, as a kill at that instant would leave it. Meant
// for a forked child process; the count is per process and atomic.

#include "Registry.h"

namespace reg {

constexpr int kFaultExitCode = 77;

// Arms the seam (0 disarms) and resets the count of steps.
KXREG_API void crashBeforeWriteStep(long n);
// The steps counted since the last crashBeforeWriteStep.
KXREG_API long writeStepsTaken();

namespace detail {
// Counts one step (and ends the process if it is the armed one).
void writeStep();
// The name of the database file layer that counts the steps of the
// database engine (registered on first use).
const char* countingVfsName();
}  // namespace detail

}  // namespace reg
