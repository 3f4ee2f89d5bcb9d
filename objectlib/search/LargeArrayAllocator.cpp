#include "LargeArrayAllocator.h"

#include <sys/mman.h>

namespace kxlib::largearray {

namespace {

// Arrays from this size on are mapped on their own.
constexpr size_t kMapped = size_t(1) << 20;
// The extent of a huge page: a mapping of whole extents can be backed by
// huge pages throughout.
constexpr size_t kExtent = size_t(2) << 20;

size_t mappedBytes(size_t bytes) { return (bytes + kExtent - 1) & ~(kExtent - 1); }

}  // namespace

void* allocate(size_t bytes)
{
    if (bytes < kMapped) return ::operator new(bytes);
    if (bytes > size_t(-1) - kExtent) throw std::bad_alloc();
    const size_t length = mappedBytes(bytes);
    void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Advice only: refused (no huge pages here), the mapping keeps
    // ordinary pages.
    (void)madvise(memory, length, MADV_HUGEPAGE);
#endif
    return memory;
}

void release(void* memory, size_t bytes) noexcept
{
    if (!memory) return;
    if (bytes < kMapped) return ::operator delete(memory);
    munmap(memory, mappedBytes(bytes));
}

}  // namespace kxlib::largearray
