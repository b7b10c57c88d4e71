#include <bit>

#include "engine/base/decode_error.h"
#include "resources/formats/binary_reader.h"
#include "resources/import/block_decoders.h"

// A PVRTC picture is two small pictures, of one pixel a block, that are scaled up smoothly, and for each pixel a weight
// in eighths that blends the two. The bit positions are those of the Khronos Data Format Specification.
namespace qv {
namespace {

using detail::BitField;
using detail::WidenBits;

constexpr int kBlockHeight = 4;
constexpr int kFewestBlocksAlong = 2;
constexpr int kFullWeight = 8;
constexpr int kWeights[] = {0, 3, 5, 8};
constexpr int kPunchThroughWeights[] = {0, 4, 4, 8};
constexpr int kPunchedCode = 2;

/// Red, green and blue of five bits, and alpha of four.
using Rgba = std::array<int, 4>;

struct Block {
    uint32_t modulation;
    uint32_t colors;

    /// Punch-through alpha at four bits a pixel, and weights on a checkerboard at two.
    bool HasSecondMode() const { return colors & 1; }

    /// The first colour gives up its lowest bit, of blue, to the mode.
    Rgba Endpoint(bool second) const {
        const int bits = BitField(colors, second ? 16 : 0, 16);
        const int lost = second ? 0 : 1;
        const auto channel = [&](int first, int count) { return WidenBits(BitField(bits, first, count), count, 5); };
        if (BitField(bits, 15, 1)) return {channel(10, 5), channel(5, 5), channel(lost, 5 - lost), 15};
        return {channel(8, 4), channel(4, 4), channel(lost, 4 - lost), BitField(bits, 12, 3) << 1};
    }
};

class Picture {
public:
    Picture(ByteView blocks, Vector2Int size, PvrtcRate rate)
        : blocks_(blocks),
          isTwoBits_(rate == PvrtcRate::TwoBits),
          blockWidth_(isTwoBits_ ? 8 : 4),
          columns_(std::max(size.x / blockWidth_, kFewestBlocksAlong)),
          rows_(std::max(size.y / kBlockHeight, kFewestBlocksAlong)) {}

    size_t ByteCount() const { return sizeof(Block) * columns_ * rows_; }

    Color32 Pixel(int x, int y) const {
        const Block block = BlockAt(x, y);
        int weight = 0;
        bool isPunched = false;
        if (isTwoBits_) {
            weight = TwoBitWeight(block, x, y);
        } else {
            const int code = BitField(block.modulation, 2 * PlaceInBlock(x, y), 2);
            weight = (block.HasSecondMode() ? kPunchThroughWeights : kWeights)[code];
            isPunched = block.HasSecondMode() && code == kPunchedCode;
        }
        const auto [first, second] = ScaledUpEndpoints(x, y);
        std::array<uint8_t, 4> mix;
        for (size_t c = 0; c < mix.size(); ++c) {
            mix[c] = static_cast<uint8_t>((first[c] * (kFullWeight - weight) + second[c] * weight) / kFullWeight);
        }
        return {mix[0], mix[1], mix[2], isPunched ? uint8_t{0} : mix[3]};
    }

private:
    /// The block that holds a pixel. The picture repeats, and its blocks lie in Morton order.
    Block BlockAt(int x, int y) const {
        const int column = (x & (columns_ * blockWidth_ - 1)) / blockWidth_;
        const int row = (y & (rows_ * kBlockHeight - 1)) / kBlockHeight;
        const int sharedBits = std::countr_zero(static_cast<unsigned>(std::min(columns_, rows_)));
        size_t index = static_cast<size_t>((column | row) >> sharedBits) << 2 * sharedBits;
        for (int bit = 0; bit < sharedBits; ++bit) {
            index |= (BitField(column, bit, 1) << 1 | BitField(row, bit, 1)) << 2 * bit;
        }
        return BinaryReaderEx(blocks_.subspan(index * sizeof(Block))).Read<Block>();
    }

    int PlaceInBlock(int x, int y) const { return (y & (kBlockHeight - 1)) * blockWidth_ + (x & (blockWidth_ - 1)); }

    /// Both colours at a pixel, with eight bits a channel: each block's own lie at its centre.
    std::array<Rgba, 2> ScaledUpEndpoints(int x, int y) const {
        const int left = x - blockWidth_ / 2, top = y - kBlockHeight / 2;
        const int across = left & (blockWidth_ - 1), down = top & (kBlockHeight - 1);
        std::array<Rgba, 2> sums{};
        for (int corner = 0; corner < 4; ++corner) {
            const int right = corner & 1, below = corner >> 1;
            const Block block = BlockAt(left + right * blockWidth_, top + below * kBlockHeight);
            const int share = (right ? across : blockWidth_ - across) * (below ? down : kBlockHeight - down);
            for (size_t end = 0; end < sums.size(); ++end) {
                const Rgba color = block.Endpoint(end == 1);
                for (size_t c = 0; c < color.size(); ++c) sums[end][c] += color[c] * share;
            }
        }
        for (Rgba& sum : sums) {
            for (int& channel : sum) {
                const int sixteenths = isTwoBits_ ? channel >> 1 : channel;
                channel =
                    &channel == &sum.back() ? sixteenths + (sixteenths >> 4) : (sixteenths >> 1) + (sixteenths >> 6);
            }
        }
        return sums;
    }

    /// The weight of a pixel that has one of its own, at two bits a pixel.
    int StoredWeight(int x, int y) const {
        const Block block = BlockAt(x, y);
        const int place = PlaceInBlock(x, y);
        if (!block.HasSecondMode()) return BitField(block.modulation, place, 1) * kFullWeight;

        // Two weights lend their low bit to say how the pixels in between are filled.
        const int first = place & ~1;
        const bool hasOneBit = first == 0 || (first == kDirectionBit && BitField(block.modulation, 0, 1));
        return hasOneBit ? BitField(block.modulation, first + 1, 1) * kFullWeight
                         : kWeights[BitField(block.modulation, first, 2)];
    }

    int TwoBitWeight(Block block, int x, int y) const {
        if (!block.HasSecondMode() || (x + y) % 2 == 0) return StoredWeight(x, y);
        const int horizontal = StoredWeight(x - 1, y) + StoredWeight(x + 1, y);
        const int vertical = StoredWeight(x, y - 1) + StoredWeight(x, y + 1);
        if (!BitField(block.modulation, 0, 1)) return (horizontal + vertical + 2) / 4;
        return ((BitField(block.modulation, kDirectionBit, 1) ? vertical : horizontal) + 1) / 2;
    }

    static constexpr int kDirectionBit = 20;

    ByteView blocks_;
    bool isTwoBits_;
    int blockWidth_;
    int columns_;
    int rows_;
};

}  // namespace

render::Image DecodePvrtc(ByteView blocks, Vector2Int size, PvrtcRate rate) {
    if (!std::has_single_bit(static_cast<unsigned>(size.x)) || !std::has_single_bit(static_cast<unsigned>(size.y))) {
        throw DecodeError(fmt::format("a PVRTC texture cannot be {} x {}", size.x, size.y));
    }
    const Picture picture(blocks, size, rate);
    render::Image image = detail::MakeBlockImage(blocks, size, picture.ByteCount());
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) image.At(x, y) = picture.Pixel(x, y);
    }
    return image;
}

}  // namespace qv
