#include <array>

#include "engine/base/chunk_memory.h"

#include "stand_ins.h"

namespace qv::test {
namespace {

using EntityMemoryTest = ObjectModelTest;

/// Entities of a size that the chunks hold and of one over their limit.
struct Small : Folder {
    std::array<int32_t, 3> values{};
};
struct Large : Folder {
    std::array<std::byte, 64 * 1024> payload{};
};

TEST_F(EntityMemoryTest, EntitiesOfEverySizeAreDestroyedAloneThroughTheirBase) {
    const QVEntity& folder = Spawn<Folder>(Workspace());
    const size_t chunksBefore = ChunkMemory::ChunksMapped();
    // Enough of the small ones for three chunks.
    std::vector<Small*> small;
    for (int i = 0; i < 12000; ++i) {
        small.push_back(&Spawn<Small>(folder));
        small.back()->values = {i, i + 1, i + 2};
    }
    std::vector<Large*> large;
    for (int i = 0; i < 3; ++i) large.push_back(&Spawn<Large>(folder));
    if (!ChunkMemory::kFromHeapAlone) EXPECT_GE(ChunkMemory::ChunksMapped(), chunksBefore + 3);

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
    EXPECT_LE(ChunkMemory::ChunksMapped(), chunksBefore + 1);
}

}  // namespace
}  // namespace qv::test
