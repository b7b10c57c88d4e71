#pragma once

#include "engine/render/image.h"

// Software decoders for the compressed formats of phones. Both keep the stored order of the rows, and throw DecodeError
// for a size that the format or an image cannot have and for data that is too short.
namespace qv {

/// ETC2 colour with EAC alpha.
render::Image DecodeEtc2(ByteView blocks, Vector2Int size);

enum class PvrtcRate { TwoBits, FourBits };

/// Both sides must be powers of two.
render::Image DecodePvrtc(ByteView blocks, Vector2Int size, PvrtcRate rate);

namespace detail {

/// An image of that size, once it is certain that `blocks` can fill it.
render::Image MakeBlockImage(ByteView blocks, Vector2Int size, size_t neededBytes);

/// `count` bits of `word`, the lowest of which is bit `first`.
constexpr int BitField(uint64_t word, int first, int count) {
    return static_cast<int>(word >> first & ((1u << count) - 1));
}

/// Stretches a value to a width of at most twice its own by repeating its top bits.
constexpr int WidenBits(int value, int from, int to) {
    return value << (to - from) | value >> (2 * from - to);
}

}  // namespace detail
}  // namespace qv
