/*
 * Checks coloured cubes from the packing of one colour, through the encoding of a chunk, to whole
 * volumes made empty, from a height map or from a stack of pictures. The first two tests call the
 * engine's functions directly; the others go through the library with files in the fixture's data
 * folder. Volumes are noted in opened_, by the helpers or by the test that made them. WritePng
 * takes colours as red, green, blue, alpha from the highest byte down, which is not the packed
 * form a volume returns, so expected colours go through PackColour.
 */
#include "engine/voxel/colored_cubes.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

#include "engine/base/decode_error.h"
#include "engine/voxel/chunk.h"
#include "voxel_test.h"

namespace qv::voxel {
namespace {

/// Writes an RGBA picture, row by row from the top.
void WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint32_t>& rgba) {
    std::vector<uint8_t> pixels;
    for (const uint32_t pixel : rgba) {
        // Shifting from the highest byte down gives the same order on any machine: 0x030000FF
        // becomes 3, 0, 0, 255.
        for (int shift = 24; shift >= 0; shift -= 8) pixels.push_back(static_cast<uint8_t>(pixel >> shift));
    }
    // The last argument is the length of a row in bytes, four for each pixel. A failed ASSERT
    // leaves this helper, but the calling test goes on.
    ASSERT_TRUE(stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4));
}

class ColoredCubesTest : public VoxelTest {
protected:
    uint32_t NewCubes(const std::string& name, Region region) {
        uint32_t volume = 0;
        const std::string path = PathOf(name);
        // ASSERT works only in functions without a result, so this is an EXPECT: after a failure
        // the helper goes on and returns the handle as it then stands.
        EXPECT_EQ(
            vxNewEmptyColoredCubesVolume(region.lower.x, region.lower.y, region.lower.z, region.upper.x, region.upper.y,
                                         region.upper.z, path.data(), static_cast<int32_t>(path.size()), 32, &volume),
            VX_SUCCESS)
            << vxGetLastErrorMessage();
        opened_.push_back(volume);
        return volume;
    }

    // Hands the status back unchecked, since some tests expect a refusal; a handle is noted in
    // opened_ only after a success.
    int32_t OpenCubes(const std::string& name, bool writable, uint32_t& volume) {
        const std::string path = PathOf(name);
        const int32_t status = vxNewColoredCubesVolumeFromVDB(path.data(), static_cast<int32_t>(path.size()),
                                                              writable ? 1 : 0, 32, &volume);
        if (status == VX_SUCCESS) opened_.push_back(volume);
        return status;
    }

    static uint32_t ColourAt(uint32_t volume, int32_t x, int32_t y, int32_t z) {
        // The low twelve bits of a packed colour are clear and those of this start value are not,
        // so a read that wrote nothing cannot pass for a packed colour.
        uint32_t colour = 0xDEADBEEF;
        EXPECT_EQ(vxGetVoxel(volume, x, y, z, &colour), VX_SUCCESS) << vxGetLastErrorMessage();
        return colour;
    }

    // Returns the status so that a test can also expect a write to fail.
    static int32_t SetColour(uint32_t volume, int32_t x, int32_t y, int32_t z, uint32_t colour) {
        return vxSetVoxel(volume, x, y, z, &colour, 1);
    }
};

TEST(QuantizedColours, ChannelsKeepTheirTopBitsAndScaleBackByWholeSteps) {
    struct Case {
        std::array<uint8_t, 4> in;
        uint32_t packed;
        std::array<uint8_t, 4> out;
    };
    // Red has five bits from bit 27, green six from 21, blue five from 16 and alpha four from 12.
    // Unpacking multiplies by 8, 4, 8 and 17. For 100 that gives 12 * 8 = 96, 25 * 4 = 100 and 5 *
    // 17 = 85. Alpha is counted in whole steps of 17, not by its top bits: 16 still packs to 0.
    const Case cases[] = {
        {{255, 255, 255, 255}, 0xFFFFF000, {248, 252, 248, 255}},
        {{8, 4, 8, 17}, 1u << 27 | 1u << 21 | 1u << 16 | 1u << 12, {8, 4, 8, 17}},
        {{100, 100, 100, 100}, 12u << 27 | 25u << 21 | 12u << 16 | 5u << 12, {96, 100, 96, 85}},
        {{7, 3, 7, 16}, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t packed = PackColour(c.in[0], c.in[1], c.in[2], c.in[3]);
        EXPECT_EQ(packed, c.packed);
        EXPECT_EQ(UnpackColour(packed), c.out);
    }
    // Alpha alone decides: white with alpha 16 packs to alpha 0 and is empty, while black with
    // alpha 17 is solid.
    EXPECT_FALSE(IsSolidColour(PackColour(255, 255, 255, 16)));
    EXPECT_TRUE(IsSolidColour(PackColour(0, 0, 0, 17)));
}

TEST(QuantizedColours, ChunksComeBackAsTheyWereAndBadOnesAreRefused) {
    ColourChunk chunk;
    chunk.colours.assign(kChunkVoxels, 7);
    // One differing voxel keeps the chunk from being uniform, so the encoding has to preserve a
    // position as well as the colours.
    chunk.colours[100] = 0xFFFFF000;
    const ColourChunk back = ColourChunk::Decode(chunk.Encode());
    EXPECT_EQ(back.colours, chunk.colours);
    // A default chunk comes back as a single colour 0, not as a full array of voxels.
    EXPECT_EQ(ColourChunk::Decode(ColourChunk{}.Encode()).colours, std::vector<uint32_t>{0});

    const Bytes whole = chunk.Encode();
    // These include no bytes at all, a good chunk without its last byte and one with a byte too
    // many: the decoder has to use its input up exactly.
    const Bytes bad[] = {
        {}, {2, 1, 0, 0, 0, 0}, Bytes(whole.begin(), whole.end() - 1), {1, 0x80, 0x80, 0x03, 1, 2, 3, 4}, [&] {
            Bytes longer = ColourChunk{}.Encode();
            longer.push_back(0);
            return longer;
        }()};
    for (const Bytes& bytes : bad) EXPECT_THROW(ColourChunk::Decode(bytes), DecodeError);
}

TEST_F(ColoredCubesTest, ColoursAreKeptOnceAcceptedAndDroppedWhenDiscarded) {
    const uint32_t volume = NewCubes("cubes.vdb", {{0, 0, 0}, {40, 9, 9}});
    const uint32_t red = PackColour(255, 0, 0, 255), blue = PackColour(0, 0, 255, 255);
    // The upper corner is part of the volume, so x = 40 can be written and 41 cannot.
    ASSERT_EQ(SetColour(volume, 40, 9, 9, red), VX_SUCCESS);
    ASSERT_EQ(SetColour(volume, 0, 0, 0, red), VX_SUCCESS);
    EXPECT_EQ(SetColour(volume, 41, 0, 0, red), VX_OUT_OF_RANGE);
    EXPECT_EQ(ColourAt(volume, 40, 9, 9), red);
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    ASSERT_EQ(SetColour(volume, 0, 0, 0, blue), VX_SUCCESS);
    ASSERT_EQ(vxDiscardOverrideChunks(volume), VX_SUCCESS);
    // Discarding goes back to the accepted red, not to an empty voxel.
    EXPECT_EQ(ColourAt(volume, 0, 0, 0), red);

    int32_t bounds[6] = {};
    ASSERT_EQ(vxGetEnclosingRegion(volume, &bounds[0], &bounds[1], &bounds[2], &bounds[3], &bounds[4], &bounds[5]),
              VX_SUCCESS);
    EXPECT_EQ(bounds[3], 40);
    uint32_t upToDate = 0;
    EXPECT_EQ(vxUpdateVolume(volume, 0, 0, 0, 1, &upToDate), VX_INVALID_HANDLE) << "coloured cubes have no octree";
    // Closed before the file is opened again, so that the colours below have to come from the
    // database.
    Close(volume);

    uint32_t reopened = 0;
    ASSERT_EQ(OpenCubes("cubes.vdb", false, reopened), VX_SUCCESS) << vxGetLastErrorMessage();
    EXPECT_EQ(ColourAt(reopened, 40, 9, 9), red);
    EXPECT_EQ(ColourAt(reopened, 1, 1, 1), 0u);
    // A volume opened for reading still takes edits in memory; it is accepting them that fails.
    ASSERT_EQ(SetColour(reopened, 1, 1, 1, blue), VX_SUCCESS);
    EXPECT_EQ(vxAcceptOverrideChunks(reopened), VX_READ_ONLY);
}

TEST_F(ColoredCubesTest, EachKindOfDatabaseOpensOnlyAsItself) {
    NewVolume("terrain.vdb", {{0, 0, 0}, {7, 7, 7}});
    NewCubes("cubes.vdb", {{0, 0, 0}, {7, 7, 7}});
    uint32_t volume = 0;
    // Both files are intact, so the refusal is about their kind: the argument is wrong, the data
    // is not corrupt.
    EXPECT_EQ(OpenCubes("terrain.vdb", false, volume), VX_INVALID_ARGUMENT);
    const std::string cubes = PathOf("cubes.vdb");
    EXPECT_EQ(vxNewTerrainVolumeFromVDB(cubes.data(), static_cast<int32_t>(cubes.size()), 0, 32, &volume),
              VX_INVALID_ARGUMENT);
    EXPECT_EQ(vxConvertOldVDBToNew(cubes.data(), static_cast<int32_t>(cubes.size())), VX_SUCCESS)
        << "a current file of either kind needs no conversion";
}

TEST_F(ColoredCubesTest, RaysStopAtTheFirstOpaqueCube) {
    const uint32_t volume = NewCubes("cubes.vdb", {{0, 0, 0}, {15, 3, 3}});
    ASSERT_EQ(SetColour(volume, 3, 0, 0, PackColour(255, 255, 255, 10)), VX_SUCCESS);  // alpha 0: empty
    ASSERT_EQ(SetColour(volume, 6, 0, 0, PackColour(0, 255, 0, 255)), VX_SUCCESS);
    int32_t x = 0, y = 0, z = 0;
    uint32_t hit = 0;
    // The second three numbers give the ray's direction and its length at once: (15, 0, 0) reaches
    // the cube at x = 6, and (5, 0, 0) further down ends before it. The voxel at x = 3 has a
    // colour but no alpha, so the ray passes through it.
    ASSERT_EQ(vxPickFirstSolidVoxel(volume, 0, 0, 0, 15, 0, 0, &x, &y, &z, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 1u);
    EXPECT_EQ(x, 6);
    ASSERT_EQ(vxPickLastEmptyVoxel(volume, 0, 0, 0, 15, 0, 0, &x, &y, &z, &hit), VX_SUCCESS);
    // The last empty voxel is the one just before the hit, where a new cube could be set against
    // the solid one.
    EXPECT_EQ(x, 5);
    ASSERT_EQ(vxPickFirstSolidVoxel(volume, 0, 0, 0, 5, 0, 0, &x, &y, &z, &hit), VX_SUCCESS);
    EXPECT_EQ(hit, 0u) << "the cube lies beyond the ray's length";
}

TEST_F(ColoredCubesTest, AHeightmapRaisesColumnsInTheColourMapsColours) {
    // The red channel is the height, and the picture's rows run along z. The columns are 3 high at
    // (0, 0), 0 at (1, 0), 1 at (0, 1) and 255 at (1, 1). A height of 3 fills y = 0 to 2, and 255
    // fills up to 254.
    WritePng(dataFolder / "height.png", 2, 2, {0x030000FF, 0x000000FF, 0x010000FF, 0xFF0000FF});
    WritePng(dataFolder / "colour.png", 2, 2, {0xFF000000, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF});
    const std::string heights = PathOf("height.png"), colours = PathOf("colour.png"), path = PathOf("land.vdb");
    uint32_t volume = 0;
    ASSERT_EQ(vxNewColoredCubesVolumeFromHeightmap(heights.data(), static_cast<int32_t>(heights.size()), colours.data(),
                                                   static_cast<int32_t>(colours.size()), path.data(),
                                                   static_cast<int32_t>(path.size()), 32, &volume),
              VX_SUCCESS)
        << vxGetLastErrorMessage();
    opened_.push_back(volume);
    const uint32_t red = PackColour(255, 0, 0, 255);
    EXPECT_EQ(ColourAt(volume, 0, 2, 0), red) << "a transparent colour map pixel still makes opaque ground";
    EXPECT_EQ(ColourAt(volume, 0, 3, 0), 0u);
    EXPECT_EQ(ColourAt(volume, 1, 0, 0), 0u);
    EXPECT_EQ(ColourAt(volume, 0, 0, 1), PackColour(0, 0, 255, 255));
    EXPECT_EQ(ColourAt(volume, 1, 254, 1), PackColour(255, 255, 255, 255));
    EXPECT_EQ(ColourAt(volume, 1, 255, 1), 0u);
    Close(volume);
    // The test accepted nothing before closing, so the import itself has to store the columns.
    EXPECT_EQ(OpenCubes("land.vdb", false, volume), VX_SUCCESS) << "the columns were written to the file";
    EXPECT_EQ(ColourAt(volume, 0, 2, 0), red);

    WritePng(dataFolder / "small.png", 1, 1, {0xFFFFFFFF});
    const std::string small = PathOf("small.png"), other = PathOf("other.vdb");
    // The colour map is 1 by 1 and the height map 2 by 2; differing sizes are refused.
    EXPECT_EQ(vxNewColoredCubesVolumeFromHeightmap(heights.data(), static_cast<int32_t>(heights.size()), small.data(),
                                                   static_cast<int32_t>(small.size()), other.data(),
                                                   static_cast<int32_t>(other.size()), 32, &volume),
              VX_INVALID_ARGUMENT);
}

TEST_F(ColoredCubesTest, SlicesStackAlongZWithTheirTopRowHighest) {
    const std::filesystem::path slices = dataFolder / "slices";
    std::filesystem::create_directories(slices);
    // The file's number is the slice's z, and the top row of a 2 by 2 picture is y = 1. The first
    // pixel, red, therefore lands at (0, 1, 0) and the last, green, at (1, 0, 0). Pixels with
    // alpha 0 stay empty.
    WritePng(slices / "0.png", 2, 2, {0xFF0000FF, 0x00000000, 0x00000000, 0x00FF00FF});
    WritePng(slices / "1.png", 2, 2, {0x00000000, 0x00000000, 0x0000FFFF, 0x00000000});
    const std::string folder = slices.string(), path = PathOf("slices.vdb");
    uint32_t volume = 0;
    ASSERT_EQ(vxNewColoredCubesVolumeFromVolDat(folder.data(), static_cast<int32_t>(folder.size()), path.data(),
                                                static_cast<int32_t>(path.size()), 32, &volume),
              VX_SUCCESS)
        << vxGetLastErrorMessage();
    opened_.push_back(volume);
    EXPECT_EQ(ColourAt(volume, 0, 1, 0), PackColour(255, 0, 0, 255));
    EXPECT_EQ(ColourAt(volume, 1, 0, 0), PackColour(0, 255, 0, 255));
    EXPECT_EQ(ColourAt(volume, 0, 0, 1), PackColour(0, 0, 255, 255));
    EXPECT_EQ(ColourAt(volume, 1, 1, 0), 0u);
    int32_t bounds[6] = {};
    ASSERT_EQ(vxGetEnclosingRegion(volume, &bounds[0], &bounds[1], &bounds[2], &bounds[3], &bounds[4], &bounds[5]),
              VX_SUCCESS);
    // Two slices fill z = 0 and 1, and the upper corner is inclusive.
    EXPECT_EQ(bounds[5], 1);

    // A slice of another size fails the build, which leaves no file behind.
    WritePng(slices / "2.png", 1, 1, {0xFFFFFFFF});
    // A fresh name, so the check at the end can tell whether this build left a file.
    const std::string failed = PathOf("failed.vdb");
    EXPECT_EQ(vxNewColoredCubesVolumeFromVolDat(folder.data(), static_cast<int32_t>(folder.size()), failed.data(),
                                                static_cast<int32_t>(failed.size()), 32, &volume),
              VX_INVALID_ARGUMENT);
    EXPECT_FALSE(std::filesystem::exists(failed));
}

}  // namespace
}  // namespace qv::voxel
