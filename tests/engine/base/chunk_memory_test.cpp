#include "engine/base/chunk_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qv {
namespace {

/// A size that no object of the tests has, so that its chunks are the test's alone: 170 blocks fill one.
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

TEST(ChunkMemoryTest, BlocksLieApartAreTakenAgainOnceFreeAndTheirChunksGoBack) {
    if (ChunkMemory::kFromHeapAlone) GTEST_SKIP() << "The sanitizers' builds take every block from the heap";
    // A size keeps its first chunk once it has one: counted from there, the figures hold however often this runs.
    ChunkMemory::Free(ChunkMemory::Allocate(kBlockBytes), kBlockBytes);
    const size_t chunksBefore = ChunkMemory::ChunksMapped();
    const size_t heldBefore = ChunkMemory::BytesHeld();
    const size_t usedBefore = ChunkMemory::BytesInUse();

    // Enough for several chunks, the later ones with huge pages.
    std::vector<void*> blocks(700);
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = ChunkMemory::Allocate(kBlockBytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % ChunkMemory::kAlignment, 0u);
        Fill(blocks[i], i);
    }
    const size_t chunksFull = ChunkMemory::ChunksMapped();
    EXPECT_GE(chunksFull - chunksBefore, 4u);
    EXPECT_GE(ChunkMemory::BytesHeld() - heldBefore, blocks.size() * kBlockBytes);
    // The blocks in use count by their size rounded to the alignment, however many pages they touch.
    EXPECT_EQ(ChunkMemory::BytesInUse() - usedBefore, blocks.size() * (kBlockBytes + 8));

    // Every other one goes, and as many new ones take their room without another chunk.
    for (size_t i = 0; i < blocks.size(); i += 2) ChunkMemory::Free(blocks[i], kBlockBytes);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i] = ChunkMemory::Allocate(kBlockBytes);
        Fill(blocks[i], i);
    }
    EXPECT_EQ(ChunkMemory::ChunksMapped(), chunksFull);
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(Holds(blocks[i], i)) << i;

    for (void* block : blocks) ChunkMemory::Free(block, kBlockBytes);
    EXPECT_LE(ChunkMemory::ChunksMapped(), chunksBefore);
    EXPECT_EQ(ChunkMemory::BytesInUse(), usedBefore);

    // Freed from the last made back to the first, the first chunk, with small pages, is the size's only one at the end
    // and stays, holding its first page; it serves the next block as if new.
    blocks.resize(400);
    for (void*& block : blocks) block = ChunkMemory::Allocate(kBlockBytes);
    for (size_t i = blocks.size(); i-- > 0;) ChunkMemory::Free(blocks[i], kBlockBytes);
    EXPECT_EQ(ChunkMemory::ChunksMapped(), chunksBefore);
    EXPECT_LE(ChunkMemory::BytesHeld(), heldBefore);
    void* again = ChunkMemory::Allocate(kBlockBytes);
    Fill(again, 7);
    EXPECT_TRUE(Holds(again, 7));
    ChunkMemory::Free(again, kBlockBytes);
    EXPECT_EQ(ChunkMemory::ChunksMapped(), chunksBefore);
}

TEST(ChunkMemoryTest, AnObjectMadeAndDestroyedBesideFullChunksKeepsItsChunk) {
    if (ChunkMemory::kFromHeapAlone) GTEST_SKIP() << "The sanitizers' builds take every block from the heap";
    // A size of its own, as the test above leaves its size a chunk: 169 blocks fill one. Counted from the size's kept
    // first chunk, as above.
    constexpr size_t kBytes = kBlockBytes + 32;
    ChunkMemory::Free(ChunkMemory::Allocate(kBytes), kBytes);
    const size_t chunksBefore = ChunkMemory::ChunksMapped();
    const size_t heldBefore = ChunkMemory::BytesHeld();
    // Two full chunks, the second with huge pages.
    std::vector<void*> blocks(2 * 169);
    for (void*& block : blocks) block = ChunkMemory::Allocate(kBytes);
    ASSERT_EQ(ChunkMemory::ChunksMapped(), chunksBefore + 1);

    // One more comes and goes in every frame: its chunk stays for the next, and every one takes the same block.
    void* first = ChunkMemory::Allocate(kBytes);
    for (int frame = 0; frame < 3; ++frame) {
        ChunkMemory::Free(ChunkMemory::Allocate(kBytes), kBytes);
        EXPECT_EQ(ChunkMemory::ChunksMapped(), chunksBefore + 2) << frame;
    }
    ChunkMemory::Free(first, kBytes);
    EXPECT_EQ(ChunkMemory::ChunksMapped(), chunksBefore + 2);
    void* again = ChunkMemory::Allocate(kBytes);
    EXPECT_EQ(again, first);
    std::memset(again, 3, kBytes);
    ChunkMemory::Free(again, kBytes);

    // Once the rest go too, in whatever order, the size keeps only its small chunk's first page.
    for (size_t i = 0; i < blocks.size(); i += 2) ChunkMemory::Free(blocks[i], kBytes);
    for (size_t i = blocks.size() - 1; i < blocks.size(); i -= 2) ChunkMemory::Free(blocks[i], kBytes);
    EXPECT_EQ(ChunkMemory::ChunksMapped(), chunksBefore);
    EXPECT_LE(ChunkMemory::BytesHeld(), heldBefore);
}

/// A class that takes its objects from the chunks, and subclasses of other sizes: one that the chunks hold and one
/// over their limit, which comes from the heap. Each is freed through the base.
struct Shape {
    virtual ~Shape() = default;
    static void* operator new(size_t bytes) { return ChunkMemory::Allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { ChunkMemory::Free(block, bytes); }
    int64_t id = 0;
};
struct Box final : Shape {
    std::array<float, 9> corners{};
};
struct Hull final : Shape {
    std::array<std::byte, 20 * 1024> points{};
};

TEST(ChunkMemoryTest, SubclassesOfOtherSizesAreFreedThroughTheirBase) {
    delete static_cast<Shape*>(new Box);
    const size_t chunksBefore = ChunkMemory::ChunksMapped();
    std::vector<std::unique_ptr<Shape>> shapes;
    // Enough boxes for two chunks, with a hull from the heap now and then.
    for (int i = 0; i < 60000; ++i) {
        shapes.push_back(i % 1000 == 0 ? std::unique_ptr<Shape>(new Hull) : std::unique_ptr<Shape>(new Box));
        shapes.back()->id = i;
    }
    if (!ChunkMemory::kFromHeapAlone) EXPECT_GE(ChunkMemory::ChunksMapped(), chunksBefore + 1);

    // Half of them go, boxes and hulls; the others keep what they hold.
    for (size_t i = 0; i < shapes.size(); i += 2) shapes[i].reset();
    for (size_t i = 1; i < shapes.size(); i += 2) ASSERT_EQ(shapes[i]->id, static_cast<int64_t>(i));

    shapes.clear();
    EXPECT_LE(ChunkMemory::ChunksMapped(), chunksBefore);
}

}  // namespace
}  // namespace qv
