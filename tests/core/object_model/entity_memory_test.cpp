#include "core/object_model/entity_memory.h"

#include <array>
#include <cstring>

#include "stand_ins.h"

namespace qv::test {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using EntityMemoryTest = ObjectModelTest;

/// A size that no entity of the tests has, so that its chunks are the test's alone: 170 blocks fill one.
constexpr size_t kBlockBytes = 12 * 1024 + 8;

void Fill(void* block, size_t index) {
    std::memset(block, static_cast<int>(index % 251), kBlockBytes);
}

bool Holds(const void* block, size_t index) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < kBlockBytes; ++i) {
        if (bytes[i] != index % 251) return false;
    }
    return true;
}

TEST_F(EntityMemoryTest, BlocksLieApartAreTakenAgainOnceFreeAndTheirChunksGoBack) {
    if (kSanitized) GTEST_SKIP() << "The sanitizers' builds take every entity from the heap";
    const size_t chunksBefore = EntityMemory::ChunksMapped();
    const size_t heldBefore = EntityMemory::BytesHeld();

    // Enough for several chunks, the later ones with huge pages.
    std::vector<void*> blocks(700);
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = EntityMemory::Allocate(kBlockBytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 16, 0u);
        Fill(blocks[i], i);
    }
    const size_t chunksFull = EntityMemory::ChunksMapped();
    EXPECT_GE(chunksFull - chunksBefore, 5u);
    EXPECT_GE(EntityMemory::BytesHeld() - heldBefore, blocks.size() * kBlockBytes);

    // Every other one goes, and as many new ones take their room without another chunk.
    for (size_t i = 0; i < blocks.size(); i += 2) EntityMemory::Free(blocks[i], kBlockBytes);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i] = EntityMemory::Allocate(kBlockBytes);
        Fill(blocks[i], i);
    }
    EXPECT_EQ(EntityMemory::ChunksMapped(), chunksFull);
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(Holds(blocks[i], i)) << i;

    for (void* block : blocks) EntityMemory::Free(block, kBlockBytes);
    EXPECT_LE(EntityMemory::ChunksMapped(), chunksBefore + 1);

    // Freed from the last made back to the first, the first chunk, with small pages, is the size's only one at the end
    // and stays, holding its first page; it serves the next block as if new.
    blocks.resize(400);
    for (void*& block : blocks) block = EntityMemory::Allocate(kBlockBytes);
    for (size_t i = blocks.size(); i-- > 0;) EntityMemory::Free(blocks[i], kBlockBytes);
    EXPECT_EQ(EntityMemory::ChunksMapped(), chunksBefore + 1);
    EXPECT_LE(EntityMemory::BytesHeld() - heldBefore, size_t{4096});
    void* again = EntityMemory::Allocate(kBlockBytes);
    Fill(again, 7);
    EXPECT_TRUE(Holds(again, 7));
    EntityMemory::Free(again, kBlockBytes);
    EXPECT_EQ(EntityMemory::ChunksMapped(), chunksBefore + 1);
}

TEST_F(EntityMemoryTest, AnEntityMadeAndDestroyedBesideFullChunksKeepsItsChunk) {
    if (kSanitized) GTEST_SKIP() << "The sanitizers' builds take every entity from the heap";
    // A size of its own, as the test above leaves its size a chunk: 169 blocks fill one.
    constexpr size_t kBytes = kBlockBytes + 32;
    const size_t chunksBefore = EntityMemory::ChunksMapped();
    const size_t heldBefore = EntityMemory::BytesHeld();
    // Two full chunks, the second with huge pages.
    std::vector<void*> blocks(2 * 169);
    for (void*& block : blocks) block = EntityMemory::Allocate(kBytes);
    ASSERT_EQ(EntityMemory::ChunksMapped(), chunksBefore + 2);

    // One more comes and goes in every frame: its chunk stays for the next, and every one takes the same block.
    void* first = EntityMemory::Allocate(kBytes);
    for (int frame = 0; frame < 3; ++frame) {
        EntityMemory::Free(EntityMemory::Allocate(kBytes), kBytes);
        EXPECT_EQ(EntityMemory::ChunksMapped(), chunksBefore + 3) << frame;
    }
    EntityMemory::Free(first, kBytes);
    EXPECT_EQ(EntityMemory::ChunksMapped(), chunksBefore + 3);
    void* again = EntityMemory::Allocate(kBytes);
    EXPECT_EQ(again, first);
    Fill(again, 3);
    EXPECT_TRUE(Holds(again, 3));
    EntityMemory::Free(again, kBytes);

    // Once the rest go too, in whatever order, the size keeps only its small chunk's first page.
    for (size_t i = 0; i < blocks.size(); i += 2) EntityMemory::Free(blocks[i], kBytes);
    for (size_t i = blocks.size() - 1; i < blocks.size(); i -= 2) EntityMemory::Free(blocks[i], kBytes);
    EXPECT_EQ(EntityMemory::ChunksMapped(), chunksBefore + 1);
    EXPECT_LE(EntityMemory::BytesHeld() - heldBefore, size_t{4096});
}

/// Entities of a size that the chunks hold and of one over their limit.
struct Small : Folder {
    std::array<int32_t, 3> values{};
};
struct Large : Folder {
    std::array<std::byte, 64 * 1024> payload{};
};

TEST_F(EntityMemoryTest, EntitiesOfEverySizeAreDestroyedAloneThroughTheirBase) {
    const QVEntity& folder = Spawn<Folder>(Workspace());
    const size_t chunksBefore = EntityMemory::ChunksMapped();
    // Enough of the small ones for three chunks.
    std::vector<Small*> small;
    for (int i = 0; i < 12000; ++i) {
        small.push_back(&Spawn<Small>(folder));
        small.back()->values = {i, i + 1, i + 2};
    }
    std::vector<Large*> large;
    for (int i = 0; i < 3; ++i) large.push_back(&Spawn<Large>(folder));
    if (!kSanitized) EXPECT_GE(EntityMemory::ChunksMapped(), chunksBefore + 3);

    // One in ten goes at the end of the frame; the rest keep what they hold.
    for (size_t i = 0; i < small.size(); i += 10) small[i]->Destroy();
    large[1]->Destroy();
    StepFrames(1);
    for (size_t i = 0; i < small.size(); ++i) {
        if (i % 10 == 0) continue;
        const auto n = static_cast<int32_t>(i);
        ASSERT_EQ(small[i]->values, (std::array<int32_t, 3>{n, n + 1, n + 2})) << i;
        ASSERT_EQ(small[i]->GetParent(), &folder);
    }
    EXPECT_EQ(large[0]->GetParent(), &folder);

    // Whatever the order in which its chunks empty, a size keeps at most one of them.
    const_cast<QVEntity&>(folder).Destroy();
    StepFrames(1);
    EXPECT_LE(EntityMemory::ChunksMapped(), chunksBefore + 1);
}

}  // namespace
}  // namespace qv::test
