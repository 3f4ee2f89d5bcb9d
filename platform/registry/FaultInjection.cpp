#include "FaultInjection.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace reg {
namespace {

std::atomic<long> g_armed{0};
std::atomic<long> g_steps{0};

// A file of the counting layer: our methods, then the underlying file.
struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real(); }

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return realOf(f)->pMethods->xRead(realOf(f), p, n, o);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    detail::writeStep();
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    detail::writeStep();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    detail::writeStep();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return realOf(f)->pMethods->xFetch(realOf(f), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), o, p);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<CountingFile*>(f);
    std::memset(file, 0, sizeof(CountingFile));
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    // The methods are set even on failure, so that close reaches the real
    // file when it has methods of its own.
    f->pMethods = &g_methods;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    detail::writeStep();
    return g_real->xDelete(g_real, name, syncDir);
}

void registerVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.szOsFile = int(sizeof(CountingFile)) + g_real->szOsFile;
    g_vfs.zName = "kestrix-counting";
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_methods = sqlite3_io_methods{3,     xClose,       xRead,        xWrite,      xTruncate,
                                   xSync, xFileSize,    xLock,        xUnlock,     xCheckReservedLock,
                                   xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap,
                                   xShmLock, xShmBarrier, xShmUnmap, xFetch,      xUnfetch};
    sqlite3_vfs_register(&g_vfs, 0);
}

}  // namespace

void crashBeforeWriteStep(long n) {
    g_steps = 0;
    g_armed = n;
}

long writeStepsTaken() { return g_steps.load(); }

namespace detail {

void writeStep() {
    const long step = ++g_steps;
    if (step == g_armed.load()) ::_exit(kFaultExitCode);
}

const char* countingVfsName() {
    static std::once_flag once;
    std::call_once(once, registerVfs);
    return g_vfs.zName;
}

}  // namespace detail
}  // namespace reg
