#include <cmath>
#include <map>

#include "engine/voxel/mesher.h"
#include "voxel_test.h"

namespace qv::voxel {
namespace {

struct Point3 {
    double x, y, z;
};

/// Triangles in voxel units, from any number of node meshes.
struct Surface {
    std::vector<Point3> points;
    std::vector<uint32_t> indices;
    std::vector<std::array<int64_t, 3>> keys;  ///< Exact positions, to join nodes' vertices.

    void Add(const TerrainVertex* vertices, size_t vertexCount, const uint16_t* index, size_t indexCount,
             Int3 corner = {}) {
        const auto base = static_cast<uint32_t>(points.size());
        for (size_t i = 0; i < vertexCount; ++i) {
            const TerrainVertex& v = vertices[i];
            points.push_back({corner.x + v.x / 256.0, corner.y + v.y / 256.0, corner.z + v.z / 256.0});
            keys.push_back(
                {int64_t{corner.x} * 256 + v.x, int64_t{corner.y} * 256 + v.y, int64_t{corner.z} * 256 + v.z});
        }
        for (size_t i = 0; i < indexCount; ++i) indices.push_back(base + index[i]);
    }

    /// Every edge is met by exactly two triangles that run along it in opposite directions.
    bool IsClosedAndConsistent() const {
        std::map<std::pair<std::array<int64_t, 3>, std::array<int64_t, 3>>, int> directed;
        for (size_t t = 0; t < indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const auto& a = keys[indices[t + k]];
                const auto& b = keys[indices[t + (k + 1) % 3]];
                if (a == b) continue;  // A folded corner of a degenerate triangle.
                ++directed[{a, b}];
            }
        }
        for (const auto& [edge, count] : directed) {
            const auto back = directed.find({edge.second, edge.first});
            if (count != 1 || back == directed.end() || back->second != 1) return false;
        }
        return !directed.empty();
    }

    /// The share of triangles whose front (the side from which they run clockwise) faces away from `center`.
    double ShareFacingOut(Point3 center) const {
        int out = 0, counted = 0;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Point3 a = points[indices[t]], b = points[indices[t + 1]], c = points[indices[t + 2]];
            const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
            const Point3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            const Point3 m{(a.x + b.x + c.x) / 3 - center.x, (a.y + b.y + c.y) / 3 - center.y,
                           (a.z + b.z + c.z) / 3 - center.z};
            const double dot = n.x * m.x + n.y * m.y + n.z * m.z;
            if (dot == 0) continue;
            ++counted;
            out += dot > 0;
        }
        return counted ? static_cast<double>(out) / counted : 0;
    }
};

/// A ball of material `left` where x < the centre and `right` elsewhere, in one node's samples.
MeshInput Ball(float radius, int left, int right, int32_t cells = 32) {
    MeshInput input;
    input.cells = cells;
    input.samples.resize(static_cast<size_t>(input.Side()) * input.Side() * input.Side());
    const float c = static_cast<float>(input.Side()) / 2;
    for (int32_t z = 0; z < input.Side(); ++z) {
        for (int32_t y = 0; y < input.Side(); ++y) {
            for (int32_t x = 0; x < input.Side(); ++x) {
                const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
                const float density = std::clamp((radius - d) * 128 + 128, 0.0f, 255.0f);
                input.At(x, y, z) = Solid(x < c ? left : right, static_cast<uint8_t>(density));
            }
        }
    }
    return input;
}

TEST(MesherTest, ABallIsOneClosedSurfaceFacingOut) {
    for (const float radius : {2.5f, 7.3f, 12.0f}) {
        const TerrainMesh mesh = MeshTerrain(Ball(radius, 0, 0));
        Surface surface;
        surface.Add(mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(), mesh.indices.size());
        EXPECT_TRUE(surface.IsClosedAndConsistent()) << radius;
        EXPECT_EQ(surface.ShareFacingOut({17, 17, 17}), 1.0) << radius;
        const double area = 4 * M_PI * radius * radius;
        EXPECT_GT(mesh.vertices.size(), area * 0.5) << radius;
        EXPECT_LT(mesh.vertices.size(), area * 2.5) << radius;
        for (const auto& point : surface.points) {
            const double d = std::hypot(point.x - 17, point.y - 17, point.z - 17);
            ASSERT_NEAR(d, radius, 0.6) << radius;
        }
    }
}

TEST(MesherTest, VerticesCarryTheWeightsOfTheNodesFourMaterials) {
    const TerrainMesh mesh = MeshTerrain(Ball(10, 4, 19));
    EXPECT_THAT((std::vector<int32_t>{mesh.materials[0], mesh.materials[1]}), testing::UnorderedElementsAre(4, 19));
    for (int32_t slot : mesh.materials) EXPECT_TRUE(slot >= 0 && slot < 24);
    const int leftPlace = mesh.materials[0] == 4 ? 0 : 1;
    int checked = 0;
    for (const TerrainVertex& v : mesh.vertices) {
        const uint8_t* w = &v.m0;
        ASSERT_EQ(w[0] + w[1] + w[2] + w[3], 255);
        const double x = v.x / 256.0;
        if (x < 14) {
            EXPECT_EQ(w[leftPlace], 255);
            ++checked;
        } else if (x > 20) {
            EXPECT_EQ(w[1 - leftPlace], 255);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(MesherTest, RegularVoxelsOfAFlaggedSlotSitAtCellCentres) {
    MeshInput input = Ball(8, 3, 3);
    for (MaterialSet& voxel : input.samples) voxel.meshGenerateType = 3;
    const auto atCentres = [](const TerrainMesh& mesh) {
        return std::all_of(mesh.vertices.begin(), mesh.vertices.end(),
                           [](const TerrainVertex& v) { return v.x % 256 == 128 && v.y % 256 == 128; });
    };
    EXPECT_FALSE(atCentres(MeshTerrain(input))) << "smooth while the slot asks for nothing";
    input.materialBits[3] = 1;
    EXPECT_TRUE(atCentres(MeshTerrain(input)));
}

TEST(MesherTest, EmptyAndFullNodesHaveNoTriangles) {
    EXPECT_TRUE(MeshTerrain(Ball(-5, 0, 0)).IsEmpty());
    EXPECT_TRUE(MeshTerrain(Ball(1000, 0, 0)).IsEmpty());
}

using VolumeMeshTest = VoxelTest;

TEST_F(VolumeMeshTest, NodesMeetWithoutSeamsAcrossChunksAndLevels) {
    // A ball across the corner that eight finest nodes share, and a slab out to the region's sides.
    for (const uint32_t nodeSize : {16u, 32u}) {
        const uint32_t volume = NewVolume(fmt::format("seams{}.vdb", nodeSize), {{0, 0, 0}, {63, 63, 63}}, nodeSize);
        ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 32, 32, 32, 9.5f, 1, 0, 1, 6, 1), VX_SUCCESS);
        for (const int32_t maxLod : {0, 1}) {
            ASSERT_EQ(vxSetLodRange(volume, 0, maxLod), VX_SUCCESS);
            MeshAll(volume, 32, 32, 32);
            Surface surface;
            int meshedNodes = 0;
            for (uint32_t node : AllNodes(volume)) {
                const VxOctreeNode record = NodeRecord(node);
                if (!record.renderThisNode || !record.hasMesh) continue;
                uint16_t vertexCount = 0;
                uint32_t indexCount = 0;
                const void* vertices = nullptr;
                const uint16_t* indices = nullptr;
                const int32_t* materials = nullptr;
                ASSERT_EQ(vxGetMesh(node, &vertexCount, &vertices, &indexCount, &indices, &materials), VX_SUCCESS);
                EXPECT_EQ(materials[0], 6);
                surface.Add(static_cast<const TerrainVertex*>(vertices), vertexCount, indices, indexCount,
                            {record.posX, record.posY, record.posZ});
                ++meshedNodes;
            }
            EXPECT_GE(meshedNodes, maxLod == 0 ? 8 : 1) << nodeSize;
            EXPECT_TRUE(surface.IsClosedAndConsistent()) << nodeSize << " " << maxLod;
            EXPECT_GT(surface.ShareFacingOut({32, 32, 32}), 0.99) << nodeSize << " " << maxLod;
        }
    }
}

TEST(MesherTest, TheCoarsestLevelStillFitsSixteenBits) {
    EXPECT_EQ(MaxMeshableHeight(32), 2);
    EXPECT_EQ(MaxMeshableHeight(128), 0);
    EXPECT_LE((32 + 1) * (1 << MaxMeshableHeight(32)) * 256, 65535);
}

}  // namespace
}  // namespace qv::voxel
