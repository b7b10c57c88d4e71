/*
 * Builds the names of brush files and derives brush ids from them, so equal names give equal ids.
 */
#include "world/terrain/terrain_define.h"

#include <fmt/format.h>

#include "core/helpers/digest.h"

namespace qv::TerrainDefine {

std::vector<int32_t> BrushSizes() {
    return {1, 2, 3, 4, 5, 7, 9, 12, 15, 20};
}

std::string GetMCTName(std::string_view prefix, std::string_view shapeName, int32_t size) {
    return fmt::format("{0}_{1}_{2}", prefix, shapeName, size);
}

std::string GetMCTName(std::string_view prefix, int32_t shape, int32_t size) {
    // Keeps the array index in range: shape 2 gives "cube", while 3 or -1 leaves two underscores
    // in a row, as in "rock__5".
    const bool named = shape >= 0 && shape < static_cast<int32_t>(std::size(BrushShapeNames));
    return GetMCTName(prefix, named ? BrushShapeNames[shape] : std::string_view{}, size);
}

int64_t GetMCTId(std::string_view name) {
    return Crc32(AsBytes(name));
}

}  // namespace qv::TerrainDefine
