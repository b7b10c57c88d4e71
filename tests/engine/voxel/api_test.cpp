/*
 * Calls the library's C functions with good and bad arguments and checks what a caller can
 * observe: the status, the last error message, the out-parameters and the log file. Most failures
 * sit in one table, whose calls run while the array is being built, before the loop compares them.
 * Later lines in that test rely on what those calls left alone, such as the out-parameter and the
 * file that must not exist. The last test covers the version and the library's clock.
 */
#include <fstream>

#include "voxel_test.h"

namespace qv::voxel {
namespace {

using ApiTest = VoxelTest;

TEST_F(ApiTest, FailuresReturnTheirCodeAndSayWhy) {
    // Both corners belong to the volume, so each axis runs from 0 to 15: 16 and -1 are the nearest
    // positions outside, and (15, 15, 15) can still be read.
    const uint32_t volume = NewVolume("a.vdb", {{0, 0, 0}, {15, 15, 15}});
    // Nothing creates this file, so the path serves both as a database that cannot be found and as
    // a free name for the refused creates.
    const std::string missing = PathOf("missing.vdb");
    const std::string existing = PathOf("a.vdb");
    MaterialSet voxel{};
    uint32_t out = 0;
    // The calls run in order during initialisation and share one last error message, so the table
    // can hold codes alone; the message is checked after a separate call below.
    const struct {
        const char* what;
        int32_t status;
        VxStatus expected;
    } cases[] = {
        {"unknown volume", vxAcceptOverrideChunks(volume + 100), VX_INVALID_HANDLE},
        {"unknown node", vxClearMesh(0xFFFFFFF0u), VX_INVALID_HANDLE},
        {"null out-parameter", vxGetRootOctreeNode(volume, nullptr), VX_INVALID_ARGUMENT},
        {"voxel past the upper corner", vxGetVoxel(volume, 16, 0, 0, &voxel), VX_OUT_OF_RANGE},
        {"write past the lower corner", vxSetVoxel(volume, -1, 0, 0, &voxel, 1), VX_OUT_OF_RANGE},
        {"material slot 24", vxPaintTerrainVolume(volume, 1, 1, 1, 1, 2, 1, 1, 24), VX_INVALID_ARGUMENT},
        {"shape 3", vxBlurTerrainVolume(volume, 1, 1, 1, 2, 1, 3), VX_INVALID_ARGUMENT},
        {"not a number", vxGrowOrErodeTerrainVolume(volume, NAN, 1, 1, 1, 2, 1), VX_INVALID_ARGUMENT},
        {"unknown brush", vxAddOrSubTerrainVolume(volume, 1, 1, 1, 2, 1, 77, 1, 0, 1), VX_INVALID_HANDLE},
        {"node size 24", vxNewTerrainVolumeFromVDB(existing.data(), 0, 1, 24, &out), VX_INVALID_ARGUMENT},
        {"negative length", vxNewTerrainVolumeFromVDB(existing.data(), -1, 1, 32, &out), VX_INVALID_ARGUMENT},
        {"no database", vxNewTerrainVolumeFromVDB(missing.data(), static_cast<int32_t>(missing.size()), 1, 32, &out),
         VX_FILE_NOT_FOUND},
        {"database exists",
         vxNewEmptyTerrainVolume(0, 0, 0, 1, 1, 1, existing.data(), static_cast<int32_t>(existing.size()), 32, &out),
         VX_FILE_EXISTS},
        {"inverted region",
         vxNewEmptyTerrainVolume(0, 5, 0, 1, 1, 1, missing.data(), static_cast<int32_t>(missing.size()), 32, &out),
         VX_INVALID_ARGUMENT},
        {"upside-down level range", vxSetLodRange(volume, 2, 1), VX_INVALID_ARGUMENT},
        {"converting no database", vxConvertOldVDBToNew(missing.data(), static_cast<int32_t>(missing.size())),
         VX_FILE_NOT_FOUND},
        {"a region too large to hold",
         vxNewEmptyTerrainVolume(INT32_MIN, 0, INT32_MIN, INT32_MAX, 0, INT32_MAX, missing.data(),
                                 static_cast<int32_t>(missing.size()), 32, &out),
         VX_INVALID_ARGUMENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.status, c.expected) << c.what;
    }
    EXPECT_EQ(out, 0u) << "out-parameters are written only on success";

    EXPECT_EQ(vxGetVoxel(volume, 99, 0, 0, &voxel), VX_OUT_OF_RANGE);
    EXPECT_NE(std::string(vxGetLastErrorMessage()).find("(99, 0, 0)"), std::string::npos) << vxGetLastErrorMessage();
    EXPECT_STREQ(vxGetErrorCodeAsString(VX_OUT_OF_RANGE), "VX_OUT_OF_RANGE");
    // A number that is no status still gives a readable string, not null.
    EXPECT_STREQ(vxGetErrorCodeAsString(12345), "VX_UNKNOWN_STATUS");
    EXPECT_EQ(vxGetVoxel(volume, 15, 15, 15, &voxel), VX_SUCCESS);
    EXPECT_STREQ(vxGetLastErrorMessage(), "") << "a success clears the message";
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a refused create leaves no file";
    EXPECT_EQ(vxConvertOldVDBToNew(existing.data(), static_cast<int32_t>(existing.size())), VX_SUCCESS)
        << "a current database needs nothing";
}

TEST_F(ApiTest, TheLogFileGetsEachFailure) {
    const std::string log = PathOf("voxel.log");
    ASSERT_EQ(vxOpenLogFile(log.data(), static_cast<int32_t>(log.size())), VX_SUCCESS);
    EXPECT_EQ(vxDestroyMeshBrush(4242), VX_INVALID_HANDLE);
    // No call closes the log before this read, so a failure has to reach the file when it happens.
    std::ifstream in(log);
    // The empty braces make a default iterator, which marks the end of the stream.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("vxDestroyMeshBrush: no mesh brush has the id 4242"), std::string::npos) << text;
}

TEST_F(ApiTest, TheVersionAndTheClock) {
    uint32_t version[4] = {};
    ASSERT_EQ(vxGetVersionNumber(&version[0], &version[1], &version[2], &version[3]), VX_SUCCESS);
    EXPECT_EQ(version[0], 1u);
    uint32_t before = 0, after = 0;
    ASSERT_EQ(vxGetCurrentTime(&before), VX_SUCCESS);
    const uint32_t volume = NewVolume("clock.vdb", {{0, 0, 0}, {7, 7, 7}});
    SetVoxel(volume, 1, 1, 1, Solid());
    ASSERT_EQ(vxGetCurrentTime(&after), VX_SUCCESS);
    // Creating a volume and setting one voxel must move the clock on, although the test does not
    // wait; equal readings fail.
    EXPECT_GT(after, before);
}

}  // namespace
}  // namespace qv::voxel
