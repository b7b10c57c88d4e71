/*
 * Fills a vector through the allocator until its storage must leave the heap, then sizes byte
 * buffers, and checks values, alignment and the process-wide count of mapped bytes.
 */
#include "engine/base/large_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/base/chunk_memory.h"

namespace qv {
namespace {

struct Entry {
    int64_t tag = 0;
    int32_t index = 0;
};

using LargeBytes = std::vector<uint8_t, LargeAllocator<uint8_t>>;

TEST(LargeAllocatorTest, ArraysKeepTheirValuesAsTheyGrowPastTheMappedSizeAndGiveItBack) {
    const size_t before = LargeMemory::BytesMapped();
    {
        // From the heap to a mapping and on to a larger one, each copy taking the values along.
        std::vector<Entry, LargeAllocator<Entry>> entries;
        // Three times the least mapped size in bytes, whatever the size of Entry, so the last
        // growths must move to a mapping.
        const size_t count = 3 * LargeMemory::kLeastMappedBytes / sizeof(Entry);
        for (size_t i = 0; i < count; ++i) entries.push_back({static_cast<int64_t>(i) << 20, static_cast<int32_t>(i)});
        for (size_t i = 0; i < count; i += 997) {
            ASSERT_EQ(entries[i].tag, static_cast<int64_t>(i) << 20);
            ASSERT_EQ(entries[i].index, static_cast<int32_t>(i));
        }
        if (!ChunkMemory::kFromHeapAlone) {
            // Capacity rather than size is counted, since the whole block is mapped, spare room
            // included.
            EXPECT_GE(LargeMemory::BytesMapped(), before + entries.capacity() * sizeof(Entry));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(entries.data()) % LargeMemory::kLeastMappedBytes, 0u)
                << "a mapped block starts a huge page";
        }

        // A byte buffer is sized without clearing, and written whole.
        LargeBytes bytes(LargeMemory::kLeastMappedBytes + 5);
        std::iota(bytes.begin(), bytes.end(), uint8_t{0});
        // The bytes wrap at 256, so the last one is the size less one, cut to eight bits.
        EXPECT_EQ(bytes.back(), static_cast<uint8_t>(bytes.size() - 1));
        LargeBytes small(100, 7);
        EXPECT_EQ(small[99], 7) << "a value given is a value kept";
    }
    // Read after the inner block has destroyed its containers, and compared with the starting
    // count rather than zero.
    EXPECT_EQ(LargeMemory::BytesMapped(), before);
}

}  // namespace
}  // namespace qv
