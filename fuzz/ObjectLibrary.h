#pragma once
// The object library in a harness: the library's error module bound, a
// problem log of the harness's own, and problem alerts and logging switched
// off for the whole process (a damaged input is to be refused, not to open
// a window or grow the log without end).

#include "FuzzSupport.h"

namespace kxfuzz {

// Once, from LLVMFuzzerInitialize, after nothing else (calls initialize()).
void initializeObjectLibrary();

}  // namespace kxfuzz
