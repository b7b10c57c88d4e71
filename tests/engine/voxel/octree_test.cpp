#include <fstream>
#include <sstream>

#include "voxel_test.h"

namespace qv::voxel {
namespace {

using OctreeTest = VoxelTest;

/// Drawn nodes by height.
std::map<int, int> DrawnHeights(const std::vector<VxOctreeNode>& records) {
    std::map<int, int> heights;
    for (const VxOctreeNode& record : records) {
        if (record.renderThisNode) ++heights[record.height];
    }
    return heights;
}

TEST_F(OctreeTest, TheEyePicksFineNodesNearAndCoarseOnesFar) {
    const uint32_t volume = NewVolume("lod.vdb", {{0, 0, 0}, {255, 63, 255}});
    ASSERT_EQ(vxGenerateFloor(volume, 20, 0, 4, 1), VX_SUCCESS);
    const auto records = [&] {
        std::vector<VxOctreeNode> all;
        for (uint32_t node : AllNodes(volume)) all.push_back(NodeRecord(node));
        return all;
    };
    const auto allFinest = records();
    const size_t leaves = std::count_if(allFinest.begin(), allFinest.end(), [](auto& r) { return r.height == 0; });
    EXPECT_EQ(leaves, 8u * 2 * 8);

    // The default range draws the finest nodes only, wherever the eye is.
    MeshAll(volume, 10000, 0, 10000);
    EXPECT_EQ(DrawnHeights(records()), (std::map<int, int>{{0, static_cast<int>(leaves)}}));

    ASSERT_EQ(vxSetLodRange(volume, 0, 9), VX_SUCCESS);
    MeshAll(volume, 10000, 0, 10000);
    const auto far = DrawnHeights(records());
    EXPECT_EQ(far, (std::map<int, int>{{2, 4}})) << "the top is clamped to what 16-bit vertices hold";

    MeshAll(volume, 0, 20, 0);
    const auto near = DrawnHeights(records());
    EXPECT_GT(near.at(0), 0);
    EXPECT_GT(near.at(2), 0) << "the far corner stays coarse";

    // Every drawn node of the floor's top got a mesh, and the drawn nodes cover the region once.
    int64_t covered = 0;
    for (const VxOctreeNode& record : records()) {
        if (!record.renderThisNode) continue;
        const int64_t side = int64_t{32} << record.height;
        covered += side * std::min<int64_t>(side, 64) * side;
        if (record.posY == 0) EXPECT_EQ(record.hasMesh, 1) << record.posX << " " << record.posZ;
    }
    EXPECT_EQ(covered, 256 * 64 * 256);
}

TEST_F(OctreeTest, ChangeTimesOnlyGrowAndRiseOnlyWhereSomethingChanged) {
    const uint32_t volume = NewVolume("clocks.vdb", {{0, 0, 0}, {63, 31, 63}});
    ASSERT_EQ(vxGenerateFloor(volume, 10, 2, 0, 0), VX_SUCCESS);
    MeshAll(volume);
    uint32_t synced = 0;
    ASSERT_EQ(vxGetCurrentTime(&synced), VX_SUCCESS);
    std::map<uint32_t, VxOctreeNode> before;
    for (uint32_t node : AllNodes(volume)) before[node] = NodeRecord(node);
    for (const auto& [node, record] : before) {
        if (record.height == 0) {
            EXPECT_EQ(record.hasMesh, 1);
            EXPECT_GT(record.meshLastChanged, record.dataLastChanged) << "the mesh shows the latest data";
        }
    }

    // A dent in the node at the origin only.
    ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 8, 10, 8, 3, 1, 0, 0, 0, 1), VX_SUCCESS);
    MeshAll(volume);
    uint32_t root = 0;
    ASSERT_EQ(vxGetRootOctreeNode(volume, &root), VX_SUCCESS);
    int changed = 0;
    for (const auto& [node, old] : before) {
        const VxOctreeNode now = NodeRecord(node);
        EXPECT_GE(now.meshLastChanged, old.meshLastChanged);
        EXPECT_GE(now.dataLastChanged, old.dataLastChanged);
        EXPECT_GE(now.nodeOrChildrenLastChanged, old.nodeOrChildrenLastChanged);
        if (now.height != 0) continue;
        const bool dented = now.posX == 0 && now.posZ == 0;
        EXPECT_EQ(now.meshLastChanged > synced, dented) << now.posX << " " << now.posZ;
        changed += now.meshLastChanged > synced;
    }
    EXPECT_EQ(changed, 1);
    EXPECT_GT(NodeRecord(root).nodeOrChildrenLastChanged, synced) << "the change shows at the root";

    // A forced re-mesh of unchanged voxels raises the clocks again.
    ASSERT_EQ(vxGetCurrentTime(&synced), VX_SUCCESS);
    ASSERT_EQ(vxMarkAsModified(volume, 40, 0, 40, 41, 1, 41), VX_SUCCESS);
    MeshAll(volume);
    for (const auto& [node, old] : before) {
        const VxOctreeNode now = NodeRecord(node);
        if (now.height == 0 && now.posX == 32 && now.posZ == 32) EXPECT_GT(now.meshLastChanged, synced);
    }
}

TEST_F(OctreeTest, AClearedMeshReadsEmptyAndAnEditWhileMeshingIsNotLost) {
    const uint32_t volume = NewVolume("clear.vdb", {{0, 0, 0}, {31, 31, 31}});
    ASSERT_EQ(vxGenerateFloor(volume, 10, 0, 0, 0), VX_SUCCESS);
    uint32_t root = 0, upToDate = 1;
    ASSERT_EQ(vxGetRootOctreeNode(volume, &root), VX_SUCCESS);
    ASSERT_EQ(vxUpdateVolume(volume, 0, 0, 0, 1, &upToDate), VX_SUCCESS);
    EXPECT_EQ(upToDate, 0u);
    // Edited while the first mesh is on a worker: that mesh is stale and must not win.
    ASSERT_EQ(vxGenerateFloor(volume, 20, 0, 0, 0), VX_SUCCESS);
    MeshAll(volume);
    uint16_t vertexCount = 0;
    uint32_t indexCount = 0;
    const void* vertices = nullptr;
    const uint16_t* indices = nullptr;
    ASSERT_EQ(vxGetMesh(root, &vertexCount, &vertices, &indexCount, &indices, nullptr), VX_SUCCESS);
    ASSERT_GT(vertexCount, 0);
    const auto* terrain = static_cast<const TerrainVertex*>(vertices);
    for (uint16_t i = 0; i < vertexCount; ++i) {
        // The top, away from the walls that close the ground at the region's sides.
        const double x = terrain[i].x / 256.0, z = terrain[i].z / 256.0;
        if (x > 2 && x < 30 && z > 2 && z < 30) ASSERT_NEAR(terrain[i].y / 256.0, 19.5, 0.01);
    }
    ASSERT_EQ(vxClearMesh(root), VX_SUCCESS);
    ASSERT_EQ(vxGetMesh(root, &vertexCount, &vertices, &indexCount, &indices, nullptr), VX_SUCCESS);
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(vertices, nullptr);
}

TEST_F(OctreeTest, TheDrawnMeshesSaveAsOneObjFile) {
    const uint32_t volume = NewVolume("obj.vdb", {{0, 0, 0}, {63, 31, 31}});
    ASSERT_EQ(vxGenerateFloor(volume, 6, 0, 0, 0), VX_SUCCESS);
    MeshAll(volume);
    size_t triangles = 0;
    for (uint32_t node : AllNodes(volume)) {
        uint16_t vertexCount = 0;
        uint32_t indexCount = 0;
        const void* vertices = nullptr;
        const uint16_t* indices = nullptr;
        ASSERT_EQ(vxGetMesh(node, &vertexCount, &vertices, &indexCount, &indices, nullptr), VX_SUCCESS);
        if (NodeRecord(node).renderThisNode) triangles += indexCount / 3;
    }
    const std::string path = PathOf("ground.obj");
    ASSERT_EQ(vxSaveTerrainMesh(volume, path.data(), static_cast<int32_t>(path.size())), VX_SUCCESS);
    std::ifstream in(path);
    size_t faces = 0, highest = 0, vertices = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("v ")) ++vertices;
        if (!line.starts_with("f ")) continue;
        ++faces;
        std::istringstream words(line.substr(2));
        for (size_t index; words >> index;) highest = std::max(highest, index);
    }
    EXPECT_EQ(faces, triangles);
    EXPECT_GT(faces, 0u);
    EXPECT_EQ(highest, vertices) << "faces count vertices from 1 across all nodes";
}

}  // namespace
}  // namespace qv::voxel
