/*
 * Keeps volumes of packed 32-bit colours in chunks and builds such volumes from image files. Get
 * and Set go through Load, which takes a chunk from the database once and then keeps it in
 * chunks_. A chunk changed by Set carries an edited flag until Accept writes it out or Discard
 * drops it. The two builders check their pictures, create the database, set voxels and call Accept
 * last, inside a wrapper that removes a newly made database file when the build throws.
 */
#include "engine/voxel/colored_cubes.h"

#include <stb_image.h>

#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "engine/base/decode_error.h"
#include "engine/voxel/chunk.h"
#include "engine/voxel/errors.h"

namespace qv::voxel {
namespace {

constexpr uint8_t kFormat = 1;
// The factor between a channel's field and its 8-bit value: 255 divided by the field's largest value.
constexpr uint32_t kRedScale = 255 / 31, kGreenScale = 255 / 63, kBlueScale = 255 / 31, kAlphaScale = 255 / 15;

// Seven bits a byte, lowest first, with the high bit set while more follow. A full chunk of 32768
// becomes 0x80 0x80 0x02.
void PutLength(Bytes& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

/// An image's pixels as RGBA, after its size has been checked against what a build may take.
struct Picture {
    int width = 0, height = 0;
    // The deleter is stbi_image_free because stb_image allocates the pixels.
    std::unique_ptr<uint8_t, decltype(&stbi_image_free)> pixels{nullptr, stbi_image_free};

    std::array<uint8_t, 4> At(int x, int row) const {
        // The row is widened before the multiplication so that a large picture does not overflow
        // int. In a picture 10 wide, x 3 of row 2 starts at byte (2 * 10 + 3) * 4 = 92.
        const uint8_t* p = pixels.get() + (static_cast<size_t>(row) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

Picture ReadPicture(const std::string& path, int64_t depth) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) Fail(VX_FILE_NOT_FOUND, fmt::format("no image at '{}'", path));
    Picture picture;
    // stbi_info reads the size without decoding the pixels, so the limit below is applied before
    // memory is taken for them.
    if (!stbi_info(path.c_str(), &picture.width, &picture.height, nullptr) || picture.width <= 0 ||
        picture.height <= 0) {
        Fail(VX_CORRUPT_DATA, fmt::format("'{}' is not an image that can be read", path));
    }
    // `depth` is the volume's extent along the axis the picture does not cover: the number of
    // slices, or the column height for a height map.
    if (int64_t{picture.width} * picture.height * depth > kMostBuiltVoxels) {
        Fail(VX_INVALID_ARGUMENT,
             fmt::format("'{}' would make a volume of more than {} voxels", path, kMostBuiltVoxels));
    }
    int width = 0, height = 0;
    picture.pixels.reset(stbi_load(path.c_str(), &width, &height, nullptr, 4));
    // At indexes the buffer with the size that stbi_info reported, so a decode of any other size
    // must be refused.
    if (!picture.pixels || width != picture.width || height != picture.height) {
        Fail(VX_CORRUPT_DATA, fmt::format("'{}' cannot be decoded: {}", path, stbi_failure_reason()));
    }
    return picture;
}

/// The new volume, its database created over the region.
std::unique_ptr<ColoredCubesVolume> NewVolume(const std::string& path, const Region& region) {
    return std::make_unique<ColoredCubesVolume>(Database::Create(path, region, VolumeKind::ColoredCubes));
}

/// Removes a database that a failed build left behind, then passes the failure on.
template <class Build>
std::unique_ptr<ColoredCubesVolume> Building(const std::string& path, Build&& build) {
    std::error_code error;
    // Noted before the build starts, so that a file which was already at this path is not deleted
    // after a failure.
    const bool existed = std::filesystem::exists(path, error);
    try {
        return build();
    } catch (...) {
        // The build's locals, the volume and its database among them, are destroyed before this
        // handler runs. The error_code overload keeps a failed removal from replacing the
        // exception being passed on.
        if (!existed) std::filesystem::remove(path, error);
        throw;
    }
}

}  // namespace

// Red takes bits 27 to 31, green 21 to 26, blue 16 to 20 and alpha 12 to 15; the low 12 bits stay
// zero. Each division rounds down and its largest result just fits the field. (200, 100, 50, 255)
// gives fields 25, 25, 6 and 15, which is 0xCB26F000.
uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return (uint32_t{red} / kRedScale) << 27 | (uint32_t{green} / kGreenScale) << 21 |
           (uint32_t{blue} / kBlueScale) << 16 | (uint32_t{alpha} / kAlphaScale) << 12;
}

// Multiplies the fields back, so what the division dropped is not recovered: blue 50 was stored as
// 6 and returns as 48, and a full red of 255 returns as 248.
std::array<uint8_t, 4> UnpackColour(uint32_t colour) {
    return {static_cast<uint8_t>((colour >> 27 & 0x1F) * kRedScale),
            static_cast<uint8_t>((colour >> 21 & 0x3F) * kGreenScale),
            static_cast<uint8_t>((colour >> 16 & 0x1F) * kBlueScale),
            static_cast<uint8_t>((colour >> 12 & 0xF) * kAlphaScale)};
}

// Writes the format byte, then a length and a four-byte colour for each run. A uniform chunk is
// one run, 8 bytes in all.
Bytes ColourChunk::Encode() const {
    Bytes out{kFormat};
    const bool uniform = colours.size() == 1;
    int32_t index = 0;
    while (index < kChunkVoxels) {
        const uint32_t colour = uniform ? colours.front() : colours[index];
        int32_t end = index + 1;
        if (uniform) {
            end = kChunkVoxels;
        } else {
            while (end < kChunkVoxels && colours[end] == colour) ++end;
        }
        PutLength(out, static_cast<uint32_t>(end - index));
        // Low byte first whatever the machine's byte order; Decode puts the bytes together the
        // same way.
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(colour >> shift));
        index = end;
    }
    return out;
}

ColourChunk ColourChunk::Decode(ByteView bytes) {
    if (bytes.empty() || bytes[0] != kFormat) throw DecodeError("a colour chunk of an unknown format");
    size_t at = 1;
    ColourChunk chunk;
    // The runs are appended, so whatever a new ColourChunk starts with has to go first.
    chunk.colours.clear();
    int32_t filled = 0;
    while (filled < kChunkVoxels) {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (at >= bytes.size() || shift > 28) throw DecodeError("a colour chunk ends inside a run length");
            const uint8_t byte = bytes[at++];
            length |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        // Refusing a run longer than the space left keeps `filled` from passing kChunkVoxels: with
        // 32000 filled, a run of 800 fails because 768 remain.
        if (length == 0 || length > static_cast<uint32_t>(kChunkVoxels - filled)) {
            throw DecodeError("a colour chunk run overflows the chunk");
        }
        // `at` never passes the end of the bytes, so this subtraction cannot wrap.
        if (bytes.size() - at < 4) throw DecodeError("a colour chunk ends inside a colour");
        uint32_t colour = 0;
        for (int i = 0; i < 4; ++i) colour |= uint32_t{bytes[at + i]} << (8 * i);
        at += 4;
        // One run over the whole chunk goes back to the single-colour form that Get and Encode
        // recognise by its size of 1.
        if (length == static_cast<uint32_t>(kChunkVoxels)) {
            chunk.colours.assign(1, colour);
        } else {
            chunk.colours.insert(chunk.colours.end(), length, colour);
        }
        filled += static_cast<int32_t>(length);
    }
    if (at != bytes.size()) throw DecodeError("a colour chunk has bytes after its last run");
    return chunk;
}

ColoredCubesVolume::ColoredCubesVolume(std::unique_ptr<Database> database) : database_(std::move(database)) {}

ColourChunk& ColoredCubesVolume::Load(Int3 key) {
    const auto found = chunks_.find(key);
    if (found != chunks_.end()) return found->second;
    ColourChunk chunk;
    // A chunk the database does not hold keeps ColourChunk's default contents. If Decode throws,
    // nothing has been added to chunks_ yet.
    if (const std::optional<Bytes> stored = database_->ReadChunk(key, true)) chunk = ColourChunk::Decode(*stored);
    return chunks_.emplace(key, std::move(chunk)).first->second;
}

// Reading outside the region gives 0, while Set fails there. A read may load a chunk, so it can
// change chunks_.
uint32_t ColoredCubesVolume::Get(Int3 p) {
    if (!GetRegion().Contains(p)) return 0;
    const ColourChunk& chunk = Load(ChunkOf(p));
    // Voxel (33, 2, 0) lies in chunk (1, 0, 0) at index (0 * 32 + 2) * 32 + 1 = 65.
    return chunk.colours.size() == 1 ? chunk.colours.front() : chunk.colours[IndexInChunk(p)];
}

void ColoredCubesVolume::Set(Int3 p, uint32_t colour) {
    if (!GetRegion().Contains(p)) {
        Fail(VX_OUT_OF_RANGE, fmt::format("voxel ({}, {}, {}) lies outside the volume", p.x, p.y, p.z));
    }
    ColourChunk& chunk = Load(ChunkOf(p));
    if (chunk.colours.size() == 1) {
        // Returning here leaves `edited` as it was, so a write that changes nothing in a uniform
        // chunk does not cause it to be stored.
        if (chunk.colours.front() == colour) return;
        chunk.colours.assign(kChunkVoxels, chunk.colours.front());
    }
    chunk.colours[IndexInChunk(p)] = colour;
    chunk.edited = true;
}

void ColoredCubesVolume::Accept() {
    std::vector<std::pair<Int3, Bytes>> edited;
    for (auto& [key, chunk] : chunks_) {
        if (chunk.edited) edited.emplace_back(key, chunk.Encode());
    }
    database_->Accept(edited);
    // The flags are cleared only after the database has taken the chunks. If that call throws,
    // they stay set and a later Accept sends the same chunks again.
    for (auto& entry : chunks_) entry.second.edited = false;
}

void ColoredCubesVolume::Discard() {
    // Edited chunks are dropped whole, and the next Load reads them from the database again.
    std::erase_if(chunks_, [](const auto& entry) { return entry.second.edited; });
    database_->DiscardOverrides();
}

std::unique_ptr<ColoredCubesVolume> BuildFromVolDat(const std::string& folder, const std::string& path) {
    const auto slice = [&](int32_t z) { return (std::filesystem::path(folder) / fmt::format("{}.png", z)).string(); };
    std::error_code error;
    if (!std::filesystem::is_regular_file(slice(0), error)) {
        Fail(VX_FILE_NOT_FOUND, fmt::format("'{}' holds no slice 0.png", folder));
    }
    int32_t depth = 0;
    // Counting stops at the first missing number: with slices 0, 1, 2 and 4 the depth is 3 and
    // slice 4 is not read.
    while (std::filesystem::is_regular_file(slice(depth), error)) {
        if (++depth > kMostBuiltVoxels) break;
    }
    // Slice 0 sets the width and height of the region, and it is read before Building so that a
    // bad one fails before a database is created.
    const Picture first = ReadPicture(slice(0), depth);
    const Region region{{0, 0, 0}, {first.width - 1, first.height - 1, depth - 1}};
    return Building(path, [&] {
        auto volume = NewVolume(path, region);
        for (int32_t z = 0; z < depth; ++z) {
            // Later slices are read one at a time and freed after each turn, so at most two
            // decoded pictures are held at once.
            const Picture picture = z == 0 ? Picture{} : ReadPicture(slice(z), depth);
            const Picture& layer = z == 0 ? first : picture;
            if (layer.width != first.width || layer.height != first.height) {
                Fail(VX_INVALID_ARGUMENT, fmt::format("slice {} is not of the size of slice 0", slice(z)));
            }
            for (int row = 0; row < layer.height; ++row) {
                for (int x = 0; x < layer.width; ++x) {
                    const auto [r, g, b, a] = layer.At(x, row);
                    const uint32_t colour = PackColour(r, g, b, a);
                    // Image rows run downwards and y runs upwards, so the row is flipped: in a
                    // picture 4 high, row 0 lands at y 3. Colours that are not solid are skipped
                    // and leave the chunk's default in place.
                    if (IsSolidColour(colour)) volume->Set({x, layer.height - 1 - row, z}, colour);
                }
            }
        }
        volume->Accept();
        return volume;
    });
}

std::unique_ptr<ColoredCubesVolume> BuildFromHeightmap(const std::string& heightmap, const std::string& colourmap,
                                                       const std::string& path) {
    constexpr int32_t kColumn = 256;
    const Picture heights = ReadPicture(heightmap, kColumn);
    const Picture colours = ReadPicture(colourmap, kColumn);
    if (colours.width != heights.width || colours.height != heights.height) {
        Fail(VX_INVALID_ARGUMENT, "the colour map is not of the height map's size");
    }
    const Region region{{0, 0, 0}, {heights.width - 1, kColumn - 1, heights.height - 1}};
    return Building(path, [&] {
        auto volume = NewVolume(path, region);
        for (int z = 0; z < heights.height; ++z) {
            for (int x = 0; x < heights.width; ++x) {
                const auto [r, g, b, a] = colours.At(x, z);
                // The colour map's own alpha is ignored; the full 255 is packed for every voxel of
                // the column.
                const uint32_t colour = PackColour(r, g, b, 255);
                // The height is the red channel, 0 to 255, and counts voxels from y 0 up. A value
                // of 0 leaves the column empty, 3 fills y 0 to 2, and 255 stops at y 254, inside
                // the 256-high region.
                for (int y = 0; y < heights.At(x, z)[0]; ++y) volume->Set({x, y, z}, colour);
            }
        }
        volume->Accept();
        return volume;
    });
}

}  // namespace qv::voxel
