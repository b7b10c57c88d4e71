#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/voxel/database.h"
#include "voxel_test.h"

namespace qv::voxel {
namespace {

using DatabaseTest = VoxelTest;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), {}};
}

TEST_F(DatabaseTest, AcceptedVoxelsComeBackAfterReopening) {
    uint32_t volume = NewVolume("round.vdb", {{-40, 0, -40}, {40, 20, 40}});
    MaterialSet odd = Solid(5, 200);
    odd.nxInterp = 9;
    odd.meshGenerateType = 3;
    SetVoxel(volume, -40, 0, -40, Solid(1));  // In a chunk of negative coordinates.
    SetVoxel(volume, 40, 20, 40, odd);
    SetVoxel(volume, 3, 4, 5, Solid(23, 128));
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS) << vxGetLastErrorMessage();
    Close(volume);

    volume = OpenVolume("round.vdb", false);
    int32_t bounds[6] = {};
    ASSERT_EQ(vxGetEnclosingRegion(volume, &bounds[0], &bounds[1], &bounds[2], &bounds[3], &bounds[4], &bounds[5]),
              VX_SUCCESS);
    EXPECT_THAT(bounds, testing::ElementsAre(-40, 0, -40, 40, 20, 40));
    EXPECT_EQ(Weight(VoxelAt(volume, -40, 0, -40), 1), 255);
    const MaterialSet back = VoxelAt(volume, 40, 20, 40);
    EXPECT_EQ(std::memcmp(&back, &odd, sizeof odd), 0);
    EXPECT_EQ(Weight(VoxelAt(volume, 3, 4, 5), 23), 128);
    EXPECT_EQ(Weight(VoxelAt(volume, 3, 4, 6), 23), 0);
}

TEST_F(DatabaseTest, DiscardDropsOnlyWhatWasNotAccepted) {
    uint32_t volume = NewVolume("discard.vdb", {{0, 0, 0}, {63, 63, 63}});
    SetVoxel(volume, 1, 1, 1, Solid(2));
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    SetVoxel(volume, 1, 1, 1, Solid(3));
    SetVoxel(volume, 50, 50, 50, Solid(3));
    ASSERT_EQ(vxDiscardOverrideChunks(volume), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 1, 1, 1), 2), 255);
    EXPECT_EQ(Weight(VoxelAt(volume, 50, 50, 50), 3), 0);

    // Edits that were never accepted are gone once the volume closes.
    SetVoxel(volume, 2, 2, 2, Solid(4));
    Close(volume);
    volume = OpenVolume("discard.vdb", true);
    EXPECT_EQ(Weight(VoxelAt(volume, 2, 2, 2), 4), 0);
    EXPECT_EQ(Weight(VoxelAt(volume, 1, 1, 1), 2), 255);
}

TEST_F(DatabaseTest, EditsOverTheMemoryCeilingWaitAsideUntilAccepted) {
    uint32_t volume = NewVolume("ceiling.vdb", {{0, 0, 0}, {127, 31, 127}});
    ASSERT_EQ(vxSetMaxMemoryUsage(1), VX_SUCCESS);
    // Each voxel in a chunk of its own: every chunk but the last is written aside and dropped.
    for (int32_t i = 0; i < 4; ++i) {
        MaterialSet voxel = Solid(i);
        voxel.weight23 = 1;  // Not uniform with its chunk, so that the chunk is dense.
        SetVoxel(volume, i * 32, 0, i * 32, voxel);
    }
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Weight(VoxelAt(volume, i * 32, 0, i * 32), i), 255) << i;
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    SetVoxel(volume, 64, 0, 64, Solid(9));
    SetVoxel(volume, 0, 0, 0, Solid(9));
    ASSERT_EQ(vxDiscardOverrideChunks(volume), VX_SUCCESS);
    Close(volume);
    volume = OpenVolume("ceiling.vdb", false);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Weight(VoxelAt(volume, i * 32, 0, i * 32), i), 255) << i;
}

TEST_F(DatabaseTest, AReadOnlyOpenLeavesTheFileAsItWas) {
    uint32_t volume = NewVolume("still.vdb", {{0, 0, 0}, {63, 63, 63}});
    SetVoxel(volume, 7, 7, 7, Solid(1));
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    Close(volume);
    const std::string path = PathOf("still.vdb");
    const std::string bytes = ReadFile(path);
    const auto time = std::filesystem::last_write_time(path);
    const auto files = std::distance(std::filesystem::directory_iterator(dataFolder.Path()), {});

    volume = OpenVolume("still.vdb", false);
    SetVoxel(volume, 8, 8, 8, Solid(2));
    vxSetMaxMemoryUsage(1);  // Would write edits aside, if the file could take them.
    SetVoxel(volume, 40, 40, 40, Solid(2));
    EXPECT_EQ(Weight(VoxelAt(volume, 8, 8, 8), 2), 255) << "edits stay in memory";
    EXPECT_EQ(vxAcceptOverrideChunks(volume), VX_READ_ONLY);
    EXPECT_EQ(vxDiscardOverrideChunks(volume), VX_SUCCESS);
    MeshAll(volume);
    Close(volume);

    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), time);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataFolder.Path()), {}), files)
        << "no journal left beside it";
}

/// A child commits generation after generation of edits over many chunks and reports each accepted one down a pipe;
/// the parent kills it without warning while it is writing the next.
TEST_F(DatabaseTest, AKillDuringACommitKeepsEveryAcceptedGenerationWhole) {
    constexpr int32_t kSide = 160;
    uint32_t volume = NewVolume("killed.vdb", {{0, 0, 0}, {kSide - 1, 31, kSide - 1}});
    Close(volume);
    const std::string path = PathOf("killed.vdb");

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        uint32_t handle = 0;
        if (vxNewTerrainVolumeFromVDB(path.data(), static_cast<int32_t>(path.size()), 1, 32, &handle) != 0) _exit(2);
        for (uint8_t generation = 1;; generation = static_cast<uint8_t>(generation % 250 + 1)) {
            // One voxel that differs in every chunk keeps each chunk dense, so that a commit writes a lot.
            for (int32_t z = 0; z < kSide; ++z) {
                for (int32_t x = 0; x < kSide; ++x) {
                    MaterialSet voxel = Solid(0, generation);
                    voxel.weight1 = static_cast<uint8_t>(x + z);
                    vxSetVoxel(handle, x, 0, z, &voxel, 0);
                }
            }
            if (vxAcceptOverrideChunks(handle) != 0) _exit(3);
            if (write(report[1], &generation, 1) != 1) _exit(4);
        }
    }
    close(report[1]);
    uint8_t accepted = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(read(report[0], &accepted, 1), 1) << "the child stopped";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // It may have accepted one more after the last report reached us.
    uint8_t more = 0;
    while (read(report[0], &more, 1) == 1) accepted = more;
    close(report[0]);

    // The read-write open rolls back a commit that the kill cut short; the file is sound after it.
    volume = OpenVolume("killed.vdb", true);
    EXPECT_EQ(Database::Open(path, false)->CheckIntegrity(), "ok");
    std::set<int> generations;
    for (int32_t z = 0; z < kSide; z += 7) {
        for (int32_t x = 0; x < kSide; x += 5) generations.insert(Weight(VoxelAt(volume, x, 0, z), 0));
    }
    ASSERT_EQ(generations.size(), 1u) << "a commit was written in part";
    const int found = *generations.begin();
    EXPECT_TRUE(found == accepted || found == accepted % 250 + 1) << found << " after " << int(accepted);
}

}  // namespace
}  // namespace qv::voxel
