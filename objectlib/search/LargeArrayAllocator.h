#pragma once
// LargeArrayAllocator: the allocator of the large arrays a save fills and
// reads through once (the string table's entries, its sort's scratch
// arrays, the places of the texts by ItemID). An array of 1 MB or more is
// mapped on its own, in whole 2 MB extents, and the system is asked to back
// it with huge pages: every fresh page of memory costs the process a fault,
// and such an array is touched from end to end right after it is made, so
// one fault per 2 MB instead of one per 4 KB saves most of the time its
// memory takes to provide. Smaller arrays come from operator new. Where the
// system offers no huge pages the mapping has ordinary ones; the contents
// are the same either way (fresh memory, as operator new would give).
//
// Failure behaviour: std::bad_alloc when the memory cannot be had, as from
// operator new. Concurrency: any thread; instances are stateless and all
// compare equal. Lifetime: memory goes back to the system on deallocate.

#include "../Kxlib.h"

#include <cstddef>
#include <new>

namespace kxlib {

namespace largearray {
KXLIB_API void* allocate(size_t bytes);
KXLIB_API void release(void* memory, size_t bytes) noexcept;
}  // namespace largearray

template <class T>
class LargeArrayAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    LargeArrayAllocator() noexcept = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(largearray::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { largearray::release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace kxlib
