// The memory layout callers and the walk depend on: 1016 pointer slots per
// table (the buckets, the side table, the count of entries, the index), the entry header's field order, and the 32-bit figures.
#include "table.h"

#include <gtest/gtest.h>

namespace {

TEST(Layout, TableIs1016PointerSlots)
{
    EXPECT_EQ(sizeof(hash_table), 1016 * sizeof(void *));
    EXPECT_EQ(offsetof(hash_table, side), 1013 * sizeof(void *));
    EXPECT_EQ(offsetof(hash_table, count), 1014 * sizeof(void *));
    EXPECT_EQ(offsetof(hash_table, index), 1015 * sizeof(void *));
}

TEST(Layout, EntryHeaderFieldOrder)
{
    EXPECT_EQ(offsetof(hash_entry, next), 0u);
    EXPECT_EQ(offsetof(hash_entry, key), sizeof(void *));
    EXPECT_EQ(offsetof(hash_entry, value), sizeof(void *) + sizeof(RXSTRING));
    EXPECT_EQ(offsetof(hash_entry, bucket),
              sizeof(void *) + 2 * sizeof(RXSTRING));
}

TEST(Layout, ThirtyTwoBitFigures)
{
#ifdef KOVANE_EXPECT_POINTER
    ASSERT_EQ(sizeof(void *), (size_t)KOVANE_EXPECT_POINTER)
        << "this build was meant for another pointer size";
#endif
    if (sizeof(void *) != 4)
        GTEST_SKIP() << "32-bit figures apply to the -m32 build";
    EXPECT_EQ(sizeof(hash_table), 4064u);
    EXPECT_EQ(sizeof(hash_entry), 24u);
    EXPECT_EQ(sizeof(RXSTRING), 8u);
}

} // namespace
