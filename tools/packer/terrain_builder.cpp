/*
 * Turns a JSON terrain description into the bytes of a voxel database. The constructor of the one
 * class here reads and checks the description and loads its height map; the build step then works
 * from the stored fields alone. It walks the region column by column, finds the height of the
 * surface, lets boxes and balls override it, and writes the voxels into a volume backed by a
 * temporary file, whose bytes are the result. Problems found on the way are thrown as SourceError
 * with the description's path.
 */
#include "packer/terrain_builder.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "engine/voxel/voxel_api.h"
#include "packer/source_error.h"
#include "packer/source_tree.h"

namespace qv::packer {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Build treats a MaterialSet as this many bytes, one weight for each slot, so the number must
// agree with that type's layout.
constexpr int kMaterialSlots = 24;
/// The width of an octree node at the finest level; the terrain's own.
constexpr uint32_t kBaseNodeSize = 32;
/// No side of a region is longer: the octree holds 2^20 nodes of the finest level at most.
constexpr int32_t kLongestSide = 4096, kHighestRegion = 512;

// The height counts from the flat ground, not from zero, and the radius is above 0 because
// SurfaceAt divides by it.
struct Hill {
    float x, z, height, radius;
};

// A box may give its corners in either order, since Inside sorts them for each axis.
struct Solid {
    bool ball;
    std::array<float, 3> a, b;  // a box's corners, or a ball's centre and its radius in b[0]
    int material;
};

class Description {
public:
    explicit Description(const fs::path& file) : file_(file) {
        Json json;
        try {
            json = Json::parse(ReadSourceFile(file), nullptr, true, /*ignore_comments=*/true);
        } catch (const Json::exception& error) {
            Fail(error.what());
        }
        if (!json.is_object()) Fail("expected an object");
        // An unknown name is an error, so that a misspelt member is not silently ignored. Only the
        // top level is checked this way.
        for (const auto& [key, value] : json.items()) {
            static const std::array known{"region", "material", "ground", "heightmap", "hills", "boxes", "balls"};
            if (std::ranges::find(known, key) == known.end()) Fail(fmt::format("unknown member \"{}\"", key));
        }
        const Json region = Member(json, "region");
        lower_ = Corner(Member(region, "lower"), "region.lower");
        upper_ = Corner(Member(region, "upper"), "region.upper");
        for (int axis = 0; axis < 3; ++axis) {
            const int32_t side = upper_[axis] - lower_[axis];
            if (side < 1 || side > (axis == 1 ? kHighestRegion : kLongestSide)) {
                Fail(fmt::format("the region is 1 to {} voxels wide and 1 to {} high", kLongestSide, kHighestRegion));
            }
        }
        // Read before the boxes and balls, which take this material when they name none.
        material_ = Material(json.value("material", Json(1)), "material");
        // Without a ground, the surface lies one voxel under the region, which leaves it empty.
        // With a lowest y of 0 the ground is -1, and the weight at y = 0 is -255 + 127.5, clamped
        // to 0. Hills and the height map then rise from -1.
        ground_ = Number(json.value("ground", Json(static_cast<double>(lower_[1]) - 1)), "ground");
        if (json.contains("heightmap")) ReadHeightMap(json["heightmap"]);
        for (const Json& hill : json.value("hills", Json::array())) {
            const auto centre = Numbers(Member(hill, "center"), 2, "hills.center");
            hills_.push_back({centre[0], centre[1], Number(Member(hill, "height"), "hills.height"),
                              Positive(Member(hill, "radius"), "hills.radius")});
        }
        for (const Json& box : json.value("boxes", Json::array())) {
            const auto a = Numbers(Member(box, "lower"), 3, "boxes.lower"),
                       b = Numbers(Member(box, "upper"), 3, "boxes.upper");
            solids_.push_back({false,
                               {a[0], a[1], a[2]},
                               {b[0], b[1], b[2]},
                               Material(box.value("material", Json(material_)), "boxes.material")});
        }
        for (const Json& ball : json.value("balls", Json::array())) {
            const auto centre = Numbers(Member(ball, "center"), 3, "balls.center");
            solids_.push_back({true,
                               {centre[0], centre[1], centre[2]},
                               {Positive(Member(ball, "radius"), "balls.radius"), 0, 0},
                               Material(ball.value("material", Json(material_)), "balls.material")});
        }
    }

    Bytes Build() const {
        // The process id and the description's name keep runs side by side from sharing a file. A
        // file left under the same name is removed before the volume is created.
        const fs::path temporary =
            fs::temp_directory_path() / fmt::format("terrain-{}-{}.vdb", getpid(), file_.stem().string());
        std::error_code ignored;
        fs::remove(temporary, ignored);
        const std::string path = temporary.string();
        uint32_t volume = 0;
        Check(vxNewEmptyTerrainVolume(lower_[0], lower_[1], lower_[2], upper_[0], upper_[1], upper_[2], path.data(),
                                      static_cast<int32_t>(path.size()), kBaseNodeSize, &volume));
        for (int32_t z = lower_[2]; z <= upper_[2]; ++z) {
            for (int32_t x = lower_[0]; x <= upper_[0]; ++x) {
                const float surface = SurfaceAt(x, z);
                for (int32_t y = lower_[1]; y <= upper_[1]; ++y) {
                    MaterialSet voxel{};
                    auto* weights = reinterpret_cast<uint8_t*>(&voxel);
                    // Weights that pass half-full at the surface put it there, between the voxels.
                    weights[material_] = static_cast<uint8_t>(std::clamp((surface - y) * 255 + 127.5f, 0.0f, 255.0f));
                    // The last solid that holds the voxel wins. Boxes are stored before balls, so
                    // a ball replaces a box where they overlap. Clearing the weights first leaves
                    // the voxel with one material at full weight, also below the ground.
                    for (const Solid& solid : solids_) {
                        if (!Inside(solid, x, y, z)) continue;
                        std::fill(weights, weights + kMaterialSlots, uint8_t{0});
                        weights[solid.material] = 255;
                    }
                    // The volume starts empty, so voxels without any weight need no call.
                    if (std::any_of(weights, weights + kMaterialSlots, [](uint8_t w) { return w != 0; })) {
                        Check(vxSetVoxel(volume, x, y, z, &voxel, 0));
                    }
                }
            }
        }
        // Keep this order: the voxels are accepted, the volume is deleted, and only then is its
        // file read.
        Check(vxAcceptOverrideChunks(volume));
        Check(vxDeleteVolume(volume));
        const std::optional<Bytes> bytes = ReadFile(temporary);
        // Removed before the result is checked, so that a failed read does not leave the file
        // behind.
        fs::remove(temporary, ignored);
        if (!bytes) Fail("the voxel database could not be read back");
        return *bytes;
    }

private:
    // As this never returns, callers may use a value straight after the check that calls it, such
    // as an optional that they have just tested.
    [[noreturn]] void Fail(const std::string& problem) const { throw SourceError(file_.string(), problem); }

    void Check(int32_t status) const {
        if (status != VX_SUCCESS) Fail(fmt::format("{}: {}", vxGetErrorCodeAsString(status), vxGetLastErrorMessage()));
    }

    Json Member(const Json& object, const char* key) const {
        // The test must come first: indexing a const object with a key that it lacks is undefined
        // in this JSON library.
        if (!object.is_object() || !object.contains(key)) Fail(fmt::format("expected \"{}\"", key));
        return object[key];
    }

    float Number(const Json& value, const char* what) const {
        if (!value.is_number() || !std::isfinite(value.get<double>())) Fail(fmt::format("{}: expected a number", what));
        return value.get<float>();
    }

    float Positive(const Json& value, const char* what) const {
        const float number = Number(value, what);
        if (number <= 0) Fail(fmt::format("{}: expected a number above 0", what));
        return number;
    }

    std::vector<float> Numbers(const Json& value, size_t count, const char* what) const {
        if (!value.is_array() || value.size() != count) Fail(fmt::format("{}: expected {} numbers", what, count));
        std::vector<float> numbers;
        for (const Json& item : value) numbers.push_back(Number(item, what));
        return numbers;
    }

    std::array<int32_t, 3> Corner(const Json& value, const char* what) const {
        const std::vector<float> numbers = Numbers(value, 3, what);
        std::array<int32_t, 3> corner{};
        for (int axis = 0; axis < 3; ++axis) {
            // The limit of a million keeps the numbers where a float still holds each whole number
            // exactly, and the difference of two corners well within 32 bits. A corner of 12.5 is
            // refused, not rounded.
            if (numbers[axis] != std::floor(numbers[axis]) || std::fabs(numbers[axis]) > 1e6f) {
                Fail(fmt::format("{}: expected whole numbers of voxels", what));
            }
            corner[axis] = static_cast<int32_t>(numbers[axis]);
        }
        return corner;
    }

    int Material(const Json& value, const char* what) const {
        // The type is tested before the value is taken, because taking an int from a string would
        // throw the JSON library's own exception. A value written as 2.0 is refused too, since it
        // is stored as a floating-point number.
        if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() >= kMaterialSlots) {
            Fail(fmt::format("{}: a material slot is 0 to {}", what, kMaterialSlots - 1));
        }
        return value.get<int>();
    }

    void ReadHeightMap(const Json& map) {
        // A file that is not a string becomes an empty name, and so ends in the same error as a
        // path that cannot be joined.
        const std::string name = Member(map, "file").is_string() ? map["file"].get<std::string>() : "";
        const std::optional<fs::path> picture = name.empty() ? std::nullopt : SafeJoin(file_.parent_path(), name);
        if (!picture) Fail("heightmap.file: expected a picture file beside the description");
        const std::optional<Bytes> bytes = ReadFile(*picture);
        if (!bytes) Fail(fmt::format("heightmap.file: cannot read {}", picture->string()));
        try {
            heightMap_ = render::Image::Decode(*bytes);
        } catch (const DecodeError& error) {
            Fail(fmt::format("heightmap.file: {}", error.what()));
        }
        const auto corner = Numbers(Member(map, "corner"), 2, "heightmap.corner");
        mapCorner_ = {corner[0], corner[1]};
        mapHeight_ = Number(Member(map, "height"), "heightmap.height");
    }

    /// The highest of the flat ground, the height map and the hills over the column.
    float SurfaceAt(int32_t x, int32_t z) const {
        float surface = ground_;
        if (!heightMap_.Empty()) {
            // One pixel covers one column of voxels, without scaling. The corner is rounded to the
            // nearest voxel, and columns outside the picture keep the flat ground.
            const int column = x - static_cast<int>(std::lround(mapCorner_[0]));
            const int row = z - static_cast<int>(std::lround(mapCorner_[1]));
            if (column >= 0 && row >= 0 && column < heightMap_.Width() && row < heightMap_.Height()) {
                // Only the red channel counts. With a ground of 10, a map height of 50 and a red
                // of 51, the surface is 10 + 51 / 255 * 50 = 20.
                surface = std::max(surface, ground_ + heightMap_.At(column, row).r / 255.0f * mapHeight_);
            }
        }
        for (const Hill& hill : hills_) {
            // The distance from the centre as a share of the radius. A hill of height 8 and radius
            // 10 adds 4 at a distance of 5, where the cosine is 0, and nothing from 10 on. A hill
            // with a negative height changes nothing, as the higher surface is kept.
            const float away = std::hypot(static_cast<float>(x) - hill.x, static_cast<float>(z) - hill.z) / hill.radius;
            // A round top and foot: half a cosine from the peak to the edge.
            if (away < 1)
                surface = std::max(surface, ground_ + hill.height * 0.5f * (1 + std::cos(away * 3.14159265f)));
        }
        return surface;
    }

    static bool Inside(const Solid& solid, int32_t x, int32_t y, int32_t z) {
        const std::array<float, 3> at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        if (solid.ball) {
            const float dx = at[0] - solid.a[0], dy = at[1] - solid.a[1], dz = at[2] - solid.a[2];
            // Comparing squares avoids a square root; a voxel exactly on the radius is inside.
            return dx * dx + dy * dy + dz * dz <= solid.b[0] * solid.b[0];
        }
        for (int axis = 0; axis < 3; ++axis) {
            // Both faces belong to the box, so one from 0 to 2 covers three voxels along that
            // axis.
            if (at[axis] < std::min(solid.a[axis], solid.b[axis]) ||
                at[axis] > std::max(solid.a[axis], solid.b[axis])) {
                return false;
            }
        }
        return true;
    }

    fs::path file_;
    std::array<int32_t, 3> lower_{}, upper_{};
    int material_ = 1;
    float ground_ = 0;
    // Empty when the description has no height map; the corner and height below are then unused.
    render::Image heightMap_;
    std::array<float, 2> mapCorner_{};
    float mapHeight_ = 0;
    std::vector<Hill> hills_;
    std::vector<Solid> solids_;
};

}  // namespace

Bytes BuildTerrain(const fs::path& description) {
    return Description(description).Build();
}

}  // namespace qv::packer
