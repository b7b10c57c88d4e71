#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/voxel/database.h"
#include "engine/voxel/region.h"

namespace qv::voxel {

/// A colour packed into 32 bits: red in bits 31-27, green 26-21, blue 20-16, alpha 15-12; bits 11-0 are zero. A
/// cube of alpha 0 is empty.
uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
/// Red, green, blue and alpha as 8-bit values.
std::array<uint8_t, 4> UnpackColour(uint32_t colour);
inline bool IsSolidColour(uint32_t colour) {
    return (colour & 0xF000u) != 0;
}

/// The packed colours of one chunk: one colour alone while the chunk is uniform.
struct ColourChunk {
    std::vector<uint32_t> colours = std::vector<uint32_t>(1, 0);
    bool edited = false;

    /// Runs of equal colours: a format byte, then for each run a LEB128 length and the colour, little-endian.
    Bytes Encode() const;
    /// Throws `DecodeError` unless the runs cover the chunk exactly.
    static ColourChunk Decode(ByteView bytes);
};

/// An open volume of coloured cubes: its database, the chunks read from it and the edits not yet accepted. It has no
/// meshes of its own. Main thread only.
class ColoredCubesVolume {
public:
    /// Over a database of coloured cubes.
    explicit ColoredCubesVolume(std::unique_ptr<Database> database);

    const Region& GetRegion() const { return database_->GetRegion(); }
    Database& GetDatabase() { return *database_; }

    /// Empty (0) outside the region.
    uint32_t Get(Int3 p);
    /// Throws `VoxelError` outside the region.
    void Set(Int3 p, uint32_t colour);

    /// Writes the edited chunks into the database in one transaction.
    void Accept();
    /// Forgets the edited chunks; they read as they were at the last accept.
    void Discard();

private:
    ColourChunk& Load(Int3 key);

    std::unique_ptr<Database> database_;
    std::unordered_map<Int3, ColourChunk, Int3Hash> chunks_;
};

/// The most voxels that a volume built from images may span, so that a picture cannot decide how much memory the
/// build takes.
inline constexpr int64_t kMostBuiltVoxels = int64_t{1} << 26;

/// A new database at `path` from a folder of slice images: "0.png", "1.png", ... of one size, slice n being z = n and
/// pixel (x, row) being voxel (x, height - 1 - row, n), coloured by the pixel; a pixel of alpha 0 is empty.
std::unique_ptr<ColoredCubesVolume> BuildFromVolDat(const std::string& folder, const std::string& path);
/// A new database at `path` from a height map and a colour map of one size: the column at (x, z), z being the row,
/// is filled from y = 0 up to, not including, the height map's red value there, in the colour map's opaque colour.
std::unique_ptr<ColoredCubesVolume> BuildFromHeightmap(const std::string& heightmap, const std::string& colourmap,
                                                       const std::string& path);

}  // namespace qv::voxel
