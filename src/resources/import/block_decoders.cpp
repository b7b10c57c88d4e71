/*
 * Checks a texture's size and data length up front, so that a decoder can step through its blocks
 * without further checks.
 */
#include "resources/import/block_decoders.h"

#include "engine/base/decode_error.h"

namespace qv {

render::Image detail::MakeBlockImage(ByteView blocks, Vector2Int size, size_t neededBytes) {
    // Comes first, because callers derive neededBytes from the size.
    if (std::min(size.x, size.y) < 1 || std::max(size.x, size.y) > render::Image::kMaxSide) {
        throw DecodeError(fmt::format("a texture cannot be {} x {}", size.x, size.y));
    }
    if (blocks.size() < neededBytes) {
        throw DecodeError(fmt::format("{} bytes are too few for a texture of {} x {}", blocks.size(), size.x, size.y));
    }
    return {size.x, size.y};
}

}  // namespace qv
