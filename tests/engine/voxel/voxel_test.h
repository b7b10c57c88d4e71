#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/tasks/background.h"
#include "engine/voxel/region.h"
#include "engine/voxel/voxel_api.h"
#include "support/engine_test.h"

namespace qv::voxel {

/// A voxel that is all one material.
inline MaterialSet Solid(int material = 0, uint8_t weight = 255) {
    MaterialSet voxel{};
    (&voxel.weight0)[material] = weight;
    return voxel;
}

inline uint8_t Weight(const MaterialSet& voxel, int material) {
    return (&voxel.weight0)[material];
}

class VoxelTest : public test::EngineTest {
protected:
    void TearDown() override {
        WaitForBackgroundWork();
        for (uint32_t volume : opened_) vxDeleteVolume(volume);
        vxDestroyAllMeshBrushes();
        vxSetMaxMemoryUsage(0);
        EngineTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (dataFolder / name).string(); }

    /// A new database over the region, closed when the test ends.
    uint32_t NewVolume(const std::string& name, Region region, uint32_t nodeSize = 32) {
        uint32_t volume = 0;
        const std::string path = PathOf(name);
        EXPECT_EQ(
            vxNewEmptyTerrainVolume(region.lower.x, region.lower.y, region.lower.z, region.upper.x, region.upper.y,
                                    region.upper.z, path.data(), static_cast<int32_t>(path.size()), nodeSize, &volume),
            VX_SUCCESS)
            << vxGetLastErrorMessage();
        opened_.push_back(volume);
        return volume;
    }

    uint32_t OpenVolume(const std::string& name, bool writable, uint32_t nodeSize = 32) {
        uint32_t volume = 0;
        const std::string path = PathOf(name);
        EXPECT_EQ(vxNewTerrainVolumeFromVDB(path.data(), static_cast<int32_t>(path.size()), writable ? 1 : 0, nodeSize,
                                            &volume),
                  VX_SUCCESS)
            << vxGetLastErrorMessage();
        opened_.push_back(volume);
        return volume;
    }

    void Close(uint32_t volume) {
        EXPECT_EQ(vxDeleteVolume(volume), VX_SUCCESS);
        std::erase(opened_, volume);
    }

    /// Updates until every drawn node has its mesh.
    static void MeshAll(uint32_t volume, float eyeX = 0, float eyeY = 0, float eyeZ = 0, float threshold = 1) {
        for (int round = 0; round < 10000; ++round) {
            uint32_t upToDate = 0;
            ASSERT_EQ(vxUpdateVolume(volume, eyeX, eyeY, eyeZ, threshold, &upToDate), VX_SUCCESS)
                << vxGetLastErrorMessage();
            if (upToDate) return;
            WaitForBackgroundWork();
        }
        FAIL() << "the volume never came up to date";
    }

    static MaterialSet VoxelAt(uint32_t volume, int32_t x, int32_t y, int32_t z) {
        MaterialSet voxel{};
        EXPECT_EQ(vxGetVoxel(volume, x, y, z, &voxel), VX_SUCCESS) << vxGetLastErrorMessage();
        return voxel;
    }

    static void SetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const MaterialSet& voxel) {
        ASSERT_EQ(vxSetVoxel(volume, x, y, z, &voxel, 1), VX_SUCCESS) << vxGetLastErrorMessage();
    }

    static VxOctreeNode NodeRecord(uint32_t node) {
        VxOctreeNode record{};
        EXPECT_EQ(vxGetOctreeNode(node, &record), VX_SUCCESS);
        return record;
    }

    /// The handles of every node, root first.
    static std::vector<uint32_t> AllNodes(uint32_t volume) {
        uint32_t root = 0;
        EXPECT_EQ(vxGetRootOctreeNode(volume, &root), VX_SUCCESS);
        std::vector<uint32_t> nodes{root};
        for (size_t i = 0; i < nodes.size(); ++i) {
            const VxOctreeNode record = NodeRecord(nodes[i]);
            const uint32_t* children = &record.childHandle000;
            for (int c = 0; c < 8; ++c) {
                if (children[c] != VX_NO_HANDLE) nodes.push_back(children[c]);
            }
        }
        return nodes;
    }

    std::vector<uint32_t> opened_;
};

}  // namespace qv::voxel
