/*
 * Reads and writes brush files, turns triangle meshes into brushes and edits terrain with them.
 * The first two tests call the reader and the voxeliser directly. The last goes through the
 * library in the order a brush needs: save in the background, wait, load the file under an id,
 * edit with that id, destroy it. Positions given to At lie in a cube from -1 to 1 on each axis.
 */
#include <fstream>

#include "engine/base/decode_error.h"
#include "engine/voxel/mesh_brush.h"
#include "voxel_test.h"

namespace qv::voxel {
namespace {

// Lays out the ten header bytes by hand, so that a test can also make headers that must be
// refused: four magic bytes, then the version and three sizes, low byte first. A size of 256
// becomes 0, 1.
Bytes Header(uint16_t version, uint16_t x, uint16_t y, uint16_t z) {
    Bytes out{'Q', 'V', 'M', 'B'};
    for (uint16_t value : {version, x, y, z}) {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
    return out;
}

TEST(MeshBrushTest, TheReaderTakesOnlyWholeFiles) {
    const Bytes good = [] {
        Bytes out = Header(1, 2, 1, 3);
        // Six cells for 2 by 1 by 3, with x running fastest, so the 255 in second place is cell
        // (1, 0, 0).
        out.insert(out.end(), {0, 255, 10, 20, 30, 40});
        return out;
    }();
    const MeshBrush brush = ReadMeshBrush(good);
    EXPECT_EQ(brush.sizeX, 2);
    EXPECT_EQ(brush.sizeZ, 3);
    EXPECT_EQ(WriteMeshBrush(brush), good);
    // On x, 0.5 lies three quarters of the way from -1 to 1, which is 1.5 of two cells; on z, -0.9
    // is 0.15 of three cells. The byte 255 reads as 1.
    EXPECT_FLOAT_EQ(brush.At(0.5f, 0, -0.9f), 1.0f);  // Cell (1, 0, 0).
    EXPECT_EQ(brush.At(1.5f, 0, 0), 0.0f);

    const auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(size)); };
    Bytes longer = good;
    longer.push_back(0);
    Bytes wrongMagic = good;
    wrongMagic[0] = 'X';
    // The last entry claims 256 * 256 * 256 = 16,777,216 cells with none behind its header.
    const std::pair<const char*, Bytes> bad[] = {
        {"empty", {}},
        {"header cut short", cut(7)},
        {"cells cut short", cut(good.size() - 1)},
        {"trailing byte", longer},
        {"other magic", wrongMagic},
        {"version 2", Header(2, 1, 1, 1)},
        {"size 0", Header(1, 0, 5, 5)},
        {"size past 256", Header(1, 257, 1, 1)},
        {"sizes claim more cells than the file holds", Header(1, 256, 256, 256)},
    };
    for (const auto& [what, bytes] : bad) {
        EXPECT_THROW(ReadMeshBrush(bytes), DecodeError) << what;
    }
}

TEST(MeshBrushTest, AClosedMeshFillsItsInside) {
    // A box twice as wide as it is high and deep: its longer side spans the brush's cube.
    const float vertices[] = {-2, -1, -1, 2, -1, -1, -2, 1, -1, 2, 1, -1, -2, -1, 1, 2, -1, 1, -2, 1, 1, 2, 1, 1};
    // The final triangle names vertex 99 of eight; the box must come out filled in spite of it.
    const int32_t indices[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5,  4, 2, 6,
                               3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5, 99, 0, 1};
    // Scaling by one half takes x to -1..1 but y and z to -0.5..0.5, so 0.4 is inside and 0.6
    // outside.
    const MeshBrush brush = VoxeliseMesh(vertices, indices, 16);
    EXPECT_EQ(brush.At(0, 0, 0), 1.0f);
    EXPECT_EQ(brush.At(0.9f, 0.4f, -0.4f), 1.0f);
    EXPECT_EQ(brush.At(0, 0.6f, 0), 0.0f) << "above the box";
    EXPECT_EQ(brush.At(0, 0, -0.6f), 0.0f) << "in front of it";
}

using BrushVolumeTest = VoxelTest;

TEST_F(BrushVolumeTest, ASavedBrushCarvesItsShape) {
    const std::string path = PathOf("wedge_sphere_3.mct");
    // A flat slab: as a brush it fills only the middle layer of its cube.
    const float vertices[] = {-1, -0.2f, -1, 1, -0.2f, -1, -1, 0.2f, -1, 1, 0.2f, -1,
                              -1, -0.2f, 1,  1, -0.2f, 1,  -1, 0.2f, 1,  1, 0.2f, 1};
    const int32_t indices[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    // The counts are of numbers, not of points or triangles: 8 * 3 coordinates and 12 * 3 indices.
    ASSERT_EQ(vxCreateAndSaveMeshBrush(vertices, 24, indices, 36, path.data(), static_cast<int32_t>(path.size())),
              VX_SUCCESS);
    // Saving goes on in the background, and the file must be complete before it is loaded below.
    WaitForBackgroundWork();
    uint32_t finished = 0;
    ASSERT_EQ(vxIsCreateAndSaveMeshBrushFinished(&finished), VX_SUCCESS);
    EXPECT_EQ(finished, 1u);

    ASSERT_EQ(vxCreateMeshBrushFromFile(7, path.data(), static_cast<int32_t>(path.size())), VX_SUCCESS)
        << vxGetLastErrorMessage();
    const uint32_t volume = NewVolume("brushed.vdb", {{0, 0, 0}, {31, 31, 31}});
    // At size 8 the slab reaches 0.2 * 8 = 1.6 voxels above and below y = 16, so y = 21 stays
    // empty.
    ASSERT_EQ(vxAddOrSubTerrainVolume(volume, 16, 16, 16, 8, 1, 7, 1, 5, 1), VX_SUCCESS) << vxGetLastErrorMessage();
    EXPECT_EQ(Weight(VoxelAt(volume, 16, 16, 16), 5), 255);
    EXPECT_EQ(Weight(VoxelAt(volume, 22, 16, 10), 5), 255) << "the slab reaches the cube's sides";
    EXPECT_EQ(Weight(VoxelAt(volume, 16, 21, 16), 5), 0) << "but not far above the middle";

    // Growing by the brush adds its material only inside the slab.
    ASSERT_EQ(vxGrowOrErodeTerrainVolumeByMeshBrush(volume, 16, 5, 16, 4, 6, 1, 1, 7, 11, 1), VX_SUCCESS);
    EXPECT_EQ(Weight(VoxelAt(volume, 16, 5, 16), 11), 255);
    EXPECT_EQ(Weight(VoxelAt(volume, 16, 9, 16), 11), 0);

    ASSERT_EQ(vxDestroyMeshBrush(7), VX_SUCCESS);
    EXPECT_EQ(vxAddOrSubTerrainVolume(volume, 16, 16, 16, 8, 1, 7, 1, 5, 1), VX_INVALID_HANDLE);

    // The temporary stream closes at the end of this statement, so the five bytes, less than a
    // header, are in the file before the load.
    std::ofstream(PathOf("broken.mct"), std::ios::binary) << "QVMB\x01";
    const std::string broken = PathOf("broken.mct");
    EXPECT_EQ(vxCreateMeshBrushFromFile(8, broken.data(), static_cast<int32_t>(broken.size())), VX_CORRUPT_DATA);
}

}  // namespace
}  // namespace qv::voxel
