/*
 * Decodes textures stored as blocks of 4 x 4 pixels, each with 8 bytes of alpha followed by 8
 * bytes of colour. DecodeEtc2 walks the blocks row by row and PaintBlock turns each into pixels.
 * DecodeColors chooses among five modes from the bits of the colour word, and each mode returns a
 * Block. Pixels are numbered down the columns, so pixel 5 is at x 1, y 1. Colours stay plain
 * integers that may leave 0 to 255 until PaintBlock clamps them.
 */
#include "resources/import/block_decoders.h"

// The bit positions and tables are those of the Khronos Data Format Specification.
namespace qv {
namespace {

using detail::BitField;
using detail::WidenBits;

constexpr int kBlockSide = 4;
constexpr size_t kBlockBytes = 16;

// A small and a large step per row; DecodeHalves takes the sign from the pixel index.
constexpr int kIntensities[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
/// The negative half of each row; the other half is -1 minus these.
constexpr int kAlphaSteps[16][4] = {{-3, -6, -9, -15}, {-3, -7, -10, -13}, {-2, -5, -8, -13}, {-2, -4, -6, -13},
                                    {-3, -6, -8, -12}, {-3, -7, -9, -11},  {-4, -7, -8, -11}, {-3, -5, -8, -11},
                                    {-2, -6, -8, -10}, {-2, -5, -8, -10},  {-2, -4, -8, -10}, {-2, -5, -7, -10},
                                    {-3, -4, -7, -10}, {-1, -2, -3, -10},  {-4, -6, -8, -9},  {-3, -5, -7, -9}};

using Rgb = std::array<int, 3>;
/// The colours of one block, column by column.
using Block = std::array<Rgb, kBlockSide * kBlockSide>;

uint8_t ToByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

uint64_t BigEndian(ByteView bytes) {
    uint64_t word = 0;
    for (const uint8_t byte : bytes.first(sizeof word)) word = word << 8 | byte;
    return word;
}

// Repeats the top bits so that the full range is reached: with 5 bits, 31 becomes 248 | 7 = 255
// and 16 becomes 128 | 4 = 132.
Rgb Widened(Rgb color, int bits) {
    for (int& channel : color) channel = WidenBits(channel, bits, 8);
    return color;
}

Rgb Brightened(Rgb color, int amount) {
    for (int& channel : color) channel += amount;
    return color;
}

/// Three fields that lie `stride` bits apart, red the highest.
Rgb Channels(uint64_t word, int firstOfRed, int count, int stride) {
    return {BitField(word, firstOfRed, count), BitField(word, firstOfRed - stride, count),
            BitField(word, firstOfRed - 2 * stride, count)};
}

// The two bits of an index lie 16 apart: the high bits of the 16 pixels are in bits 16 to 31, the
// low bits in bits 0 to 15.
int PixelIndex(uint64_t word, int pixel) {
    return BitField(word, 16 + pixel, 1) << 1 | BitField(word, pixel, 1);
}

/// The individual and differential modes: each half of the block is shades of one colour.
Block DecodeHalves(uint64_t word, Rgb first, Rgb second) {
    const bool stacked = BitField(word, 32, 1);
    Block block;
    for (int pixel = 0; pixel < std::ssize(block); ++pixel) {
        // Stacked halves are the upper and lower two rows; otherwise they are the left and right
        // two columns.
        const bool isFirst = (stacked ? pixel % kBlockSide : pixel / kBlockSide) < kBlockSide / 2;
        const int index = PixelIndex(word, pixel);
        const int step = kIntensities[BitField(word, isFirst ? 37 : 34, 3)][index & 1];
        // Bit 0 of the index picks the larger step and bit 1 subtracts it. In the first row,
        // indices 0 to 3 give +2, +8, -2 and -8.
        block[pixel] = Brightened(isFirst ? first : second, index & 2 ? -step : step);
    }
    return block;
}

Block DecodePalette(uint64_t word, const std::array<Rgb, 4>& palette) {
    Block block;
    for (int pixel = 0; pixel < std::ssize(block); ++pixel) block[pixel] = palette[PixelIndex(word, pixel)];
    return block;
}

Block DecodeTMode(uint64_t word) {
    // Red is split around bit 58. The skipped bit belongs to the sum whose overflow selected this
    // mode.
    const Rgb lone =
        Widened({BitField(word, 59, 2) << 2 | BitField(word, 56, 2), BitField(word, 52, 4), BitField(word, 48, 4)}, 4);
    const Rgb centre = Widened(Channels(word, 44, 4, 4), 4);
    // Bit 33 is left out because it is the flag that led here, not part of the distance.
    const int distance = kDistances[BitField(word, 34, 2) << 1 | BitField(word, 32, 1)];
    return DecodePalette(word, {lone, Brightened(centre, distance), centre, Brightened(centre, -distance)});
}

Block DecodeHMode(uint64_t word) {
    const Rgb first = Widened({BitField(word, 59, 4), BitField(word, 56, 3) << 1 | BitField(word, 52, 1),
                               BitField(word, 51, 1) << 3 | BitField(word, 47, 3)},
                              4);
    const Rgb second = Widened(Channels(word, 43, 4, 4), 4);
    // The order of the two colours supplies the lowest bit of the distance index. Arrays compare
    // red first, then green, then blue, and widening does not alter that order.
    const int distance = kDistances[BitField(word, 34, 1) << 2 | BitField(word, 32, 1) << 1 | (first >= second)];
    return DecodePalette(word, {Brightened(first, distance), Brightened(first, -distance), Brightened(second, distance),
                                Brightened(second, -distance)});
}

Block DecodePlanar(uint64_t word) {
    const auto color = [](int red, int green, int blue) {
        return Rgb{WidenBits(red, 6, 8), WidenBits(green, 7, 8), WidenBits(blue, 6, 8)};
    };
    const Rgb origin = color(BitField(word, 57, 6), BitField(word, 56, 1) << 6 | BitField(word, 49, 6),
                             BitField(word, 48, 1) << 5 | BitField(word, 43, 2) << 3 | BitField(word, 39, 3));
    const Rgb across =
        color(BitField(word, 34, 5) << 1 | BitField(word, 32, 1), BitField(word, 25, 7), BitField(word, 19, 6));
    const Rgb down = color(BitField(word, 13, 6), BitField(word, 6, 7), BitField(word, 0, 6));
    Block block;
    for (int pixel = 0; pixel < std::ssize(block); ++pixel) {
        const int x = pixel / kBlockSide, y = pixel % kBlockSide;
        for (size_t c = 0; c < origin.size(); ++c) {
            // The three colours belong to x 0, y 0, to x 4 and to y 4, so the last two lie just
            // outside the block. Adding 2 rounds the division by 4. With origin 100, across 120
            // and down 100, the pixel at x 3, y 0 gets (60 + 400 + 2) >> 2 = 115.
            block[pixel][c] = (x * (across[c] - origin[c]) + y * (down[c] - origin[c]) + 4 * origin[c] + 2) >> 2;
        }
    }
    return block;
}

Block DecodeColors(uint64_t word) {
    if (const bool isDifferential = BitField(word, 33, 1); !isDifferential) {
        return DecodeHalves(word, Widened(Channels(word, 60, 4, 8), 4), Widened(Channels(word, 56, 4, 8), 4));
    }
    // A second colour that overflows selects another mode, by the channel in which it does.
    constexpr Block (*kOverflowModes[])(uint64_t) = {DecodeTMode, DecodeHMode, DecodePlanar};
    const Rgb first = Channels(word, 59, 5, 8);
    Rgb second = Channels(word, 56, 3, 8);
    for (size_t c = 0; c < first.size(); ++c) {
        // The three bits are a signed difference: 0 to 3 stand for themselves and 4 to 7 for -4 to
        // -1. From 30, a stored 6 gives 28, while a stored 3 gives 33 and so selects another mode.
        second[c] = first[c] + (second[c] < 4 ? second[c] : second[c] - 8);
        // Returns at the first channel that overflows, so red takes precedence over green, and
        // green over blue.
        if (second[c] < 0 || second[c] > 31) return kOverflowModes[c](word);
    }
    return DecodeHalves(word, Widened(first, 5), Widened(second, 5));
}

uint8_t DecodeAlpha(uint64_t word, int pixel) {
    // Pixel 0 has the highest three of the 48 index bits and pixel 15 the lowest.
    const int index = BitField(word, 45 - 3 * pixel, 3);
    const int step = kAlphaSteps[BitField(word, 48, 4)][index % 4];
    // Indices 4 to 7 mirror the stored steps. With base 100, multiplier 2 and the first row, index
    // 1 gives 100 - 12 = 88 and index 5 gives 100 + 10 = 110.
    return ToByte(BitField(word, 56, 8) + (index < 4 ? step : -1 - step) * BitField(word, 52, 4));
}

void PaintBlock(ByteView stored, render::Image& image, int left, int top) {
    const uint64_t alpha = BigEndian(stored);
    const Block colors = DecodeColors(BigEndian(stored.subspan(sizeof alpha)));
    for (int pixel = 0; pixel < std::ssize(colors); ++pixel) {
        const int x = left + pixel / kBlockSide, y = top + pixel % kBlockSide;
        // Blocks at the right and lower edges can reach past the image; their surplus pixels are
        // dropped.
        if (x < image.Width() && y < image.Height()) {
            const auto [red, green, blue] = colors[pixel];
            image.At(x, y) = {ToByte(red), ToByte(green), ToByte(blue), DecodeAlpha(alpha, pixel)};
        }
    }
}

}  // namespace

render::Image DecodeEtc2(ByteView blocks, Vector2Int size) {
    // Rounds up to whole blocks: a side of 5 needs two, so an image of 5 x 5 takes 4 blocks, or 64
    // bytes.
    const auto blocksAlong = [](int side) { return static_cast<size_t>(side + kBlockSide - 1) / kBlockSide; };
    render::Image image = detail::MakeBlockImage(blocks, size, blocksAlong(size.x) * blocksAlong(size.y) * kBlockBytes);
    for (int top = 0; top < size.y; top += kBlockSide) {
        for (int left = 0; left < size.x; left += kBlockSide) {
            PaintBlock(blocks, image, left, top);
            // Cannot run past the end, since MakeBlockImage has checked the length for this number
            // of blocks. Bytes left over after the last block are ignored.
            blocks = blocks.subspan(kBlockBytes);
        }
    }
    return image;
}

}  // namespace qv
