#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "engine/voxel/voxel_api.h"
#include "scenarios/scenario_fixture.h"

namespace qv::test {
namespace {

/// The top of the hill, which rises from flat ground at y = 0 by 0.35 for each metre closer to its peak.
constexpr float kPeakX = 24, kPeakHeight = 6;

/// A floor over the whole region whose surface is y = 0, with the hill on it.
void WriteHill(const std::filesystem::path& file) {
    const std::string path = file.string();
    uint32_t volume = 0;
    ASSERT_EQ(
        vxNewEmptyTerrainVolume(-24, -4, -24, 48, 15, 24, path.data(), static_cast<int32_t>(path.size()), 32, &volume),
        VX_SUCCESS)
        << vxGetLastErrorMessage();
    for (int32_t z = -24; z <= 24; ++z) {
        for (int32_t x = -24; x <= 48; ++x) {
            const float height = std::max(kPeakHeight - 0.35f * std::hypot(x - kPeakX, float(z)), 0.0f) - 0.5f;
            for (int32_t y = -4; y <= 15; ++y) {
                // Weights that pass half-full at the height put the surface there, between the voxels.
                MaterialSet voxel{};
                voxel.weight1 = static_cast<uint8_t>(std::clamp((height - y) * 255 + 127.5f, 0.0f, 255.0f));
                if (voxel.weight1) ASSERT_EQ(vxSetVoxel(volume, x, y, z, &voxel, 0), VX_SUCCESS);
            }
        }
    }
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS) << vxGetLastErrorMessage();
    ASSERT_EQ(vxDeleteVolume(volume), VX_SUCCESS);
}

constexpr std::string_view kScene = R"([
    {
        "class": "WorkSpace",
        "children": [
            {"class": "Spawn", "properties": {"Anchored": true, "Position": [0, 0.05, 0], "Size": [3, 0.1, 3]}},
            {"class": "Terrain", "properties": {"RelativePath": "hill.vdb", "Path": 3, "WritePermissions": 0}}
        ]
    }
])";

/// The player walks from the spawn to the hill's peak, over nothing but voxels.
constexpr std::string_view kClimb = R"(
local me = ScriptApiHelper.getMainPlayerIdForLua()
repeat wait(0.1) until AvatarOf(me)
local avatar = AvatarOf(me)
wait(1.5)
local start = avatar.Position.y
print(string.format("the terrain is %s", tostring(World.WorkSpace.Terrain ~= nil)))
WalkTo(avatar, 24, 0, 0.8)
wait(1)
print(string.format("climbed %.1f", avatar.Position.y - start))
)";

TEST_F(RoomScenario, AnAvatarWalksUpAVoxelHill) {
    Write("map/scene.json", kScene);
    WriteHill(dataFolder / "map" / "hill.vdb");
    OpenRoom("", std::string(kAvatarOf) + std::string(kFindAndWalk) + std::string(kClimb));
    Process server = Server();
    Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForOutput("climbed")) << ann.Output() << ann.Errors() << server.Errors();
    float climbed = 0;
    const size_t at = ann.Output().find("climbed");
    ASSERT_EQ(std::sscanf(ann.Output().c_str() + at, "climbed %f", &climbed), 1);
    EXPECT_THAT(ann.Output(), testing::HasSubstr("the terrain is true"));
    // Most of the way to the peak, which the mesh rounds off over a voxel or so, and no higher.
    EXPECT_GT(climbed, kPeakHeight - 1.5f) << ann.Output();
    EXPECT_LT(climbed, kPeakHeight + 0.5f) << ann.Output();
    for (Process* process : {&ann, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv::test
