#pragma once
// kxdiag40 --run-all: the window's road without a user. The window starts
// as usual (its first activation lists the suites), Select All, Execute and
// Save As Html run, and the question whether to view the report is
// answered No; every other question takes its default answer and is
// printed. Answers the program's exit code: 0 when every test passed, 1
// when one failed or none ran, 2 when no work folder is set. The report's
// path and one line per test go to `out`.

#include <cstdio>

namespace kxdiag {

int RunAll(std::FILE* out);

}  // namespace kxdiag
