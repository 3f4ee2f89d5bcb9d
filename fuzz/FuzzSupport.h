#pragma once
// What the libFuzzer harnesses share. Every harness runs in private
// surroundings made once per process (a temporary folder under $TMPDIR
// holding the registry root, HOME and the XDG folders, as the tests have
// them), with a Qt application object (ObjectLibrary.h adds what a harness
// of the object library needs).
//
// A finding is a crash, a sanitizer report or a broken promise of the code
// under test, which a harness reports with `broken` (it prints what differs
// and aborts, so libFuzzer keeps the input). Not thread-safe: libFuzzer
// calls a harness from one thread.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kxfuzz {

// Once, from LLVMFuzzerInitialize (repeated calls do nothing).
void initialize();

// The process's scratch folder (below the private temporary folder).
QString scratchFolder();
// Writes `bytes` into a file of the scratch folder, replacing it, and
// returns its path.
QString writeScratch(const QString& name, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// The input cut at each NUL byte into at most `count` fields, the last one
// taking the rest (NULs included); missing fields are empty.
std::vector<QByteArray> fields(const uint8_t* data, size_t size, size_t count);

// Where a harness may leave seeds of its own making (inputs the product
// itself wrote, such as a saved document): the folder fuzz/run names in
// $KXFUZZ_WRITE_SEEDS on a harness's first run, else empty.
QString seedFolder();
void writeSeed(const QString& name, const QByteArray& bytes);

// Reports a broken promise and aborts.
[[noreturn]] void broken(const char* what, const QString& detail = {});
inline void expect(bool holds, const char* what, const QString& detail = {})
{
    if (!holds) broken(what, detail);
}

}  // namespace kxfuzz
