// The allocator of a save's large arrays: arrays on both sides of the size
// mapped on its own keep what is put in them through growth and copies,
// and a size that cannot be had fails as operator new fails.
#include <search/LargeArrayAllocator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Values = std::vector<int32_t, kxlib::LargeArrayAllocator<int32_t>>;

TEST(LargeArrayAllocatorTest, ArraysKeepTheirValuesOnBothSidesOfTheMappedSize)
{
    // 262,144 values fill 1 MB: growth goes from small arrays to mapped
    // ones, and the copies and shrinks below go back.
    Values values;
    for (int32_t i = 0; i < 600000; ++i) values.push_back(i * 7);
    for (int32_t i = 0; i < 600000; ++i) {
        ASSERT_EQ(values[size_t(i)], i * 7) << i;
    }
    for (size_t size : {size_t(0), size_t(1), size_t(262143), size_t(262144), size_t(524289)}) {
        Values copy(values.begin(), values.begin() + std::ptrdiff_t(size));
        copy.shrink_to_fit();
        ASSERT_EQ(copy.size(), size);
        if (size) {
            EXPECT_EQ(copy.back(), int32_t(size - 1) * 7) << size;
        }
        Values fresh(size, -1);
        EXPECT_EQ(std::count(fresh.begin(), fresh.end(), -1), std::ptrdiff_t(size)) << size;
    }
}

TEST(LargeArrayAllocatorTest, ASizeThatCannotBeHadThrowsBadAlloc)
{
    kxlib::LargeArrayAllocator<int64_t> allocator;
    EXPECT_THROW((void)allocator.allocate(size_t(1) << 60), std::bad_alloc);
    EXPECT_THROW((void)allocator.allocate(size_t(-1) / 4), std::bad_alloc);
}

}  // namespace
