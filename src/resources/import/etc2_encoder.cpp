#include "resources/import/etc2_encoder.h"

#include <algorithm>
#include <array>
#include <climits>

// The block layout, bit positions and tables are those of the Khronos Data Format Specification, as the decoder reads
// them. Each block tries the individual and the differential mode in both orientations, and the planar mode, and keeps
// the one with the least squared error.
namespace qv {
namespace {

constexpr int kSide = 4;
constexpr int kPixels = kSide * kSide;
constexpr size_t kBlockBytes = 16;

constexpr int kIntensities[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kAlphaSteps[16][4] = {{-3, -6, -9, -15}, {-3, -7, -10, -13}, {-2, -5, -8, -13}, {-2, -4, -6, -13},
                                    {-3, -6, -8, -12}, {-3, -7, -9, -11},  {-4, -7, -8, -11}, {-3, -5, -8, -11},
                                    {-2, -6, -8, -10}, {-2, -5, -8, -10},  {-2, -4, -8, -10}, {-2, -5, -7, -10},
                                    {-3, -4, -7, -10}, {-1, -2, -3, -10},  {-4, -6, -8, -9},  {-3, -5, -7, -9}};
/// The table of an alpha that never changes: its fifth step is 0.
constexpr int kFlatAlphaTable = 13;
constexpr int kFlatAlphaSelector = 4;

using Rgb = std::array<int, 3>;

/// The pixels of one block, column by column, as the format numbers them.
struct Block {
    std::array<Rgb, kPixels> color;
    std::array<int, kPixels> alpha;
};

int Clamp255(int value) {
    return std::clamp(value, 0, 255);
}

int Square(int value) {
    return value * value;
}

int Widen(int value, int bits) {
    return value << (8 - bits) | value >> (2 * bits - 8);
}

/// The nearest value of `bits` bits whose widened form is nearest to `value`.
int Quantize(int value, int bits) {
    const int top = (1 << bits) - 1;
    const int guess = std::clamp((value * top + 127) / 255, 0, top);
    int best = guess, bestError = INT_MAX;
    for (int candidate = std::max(0, guess - 1); candidate <= std::min(top, guess + 1); ++candidate) {
        if (const int error = std::abs(Widen(candidate, bits) - value); error < bestError)
            best = candidate, bestError = error;
    }
    return best;
}

/// Whether pixel `p` lies in the first half of a block cut across (stacked) or along its columns.
bool InFirstHalf(int pixel, bool stacked) {
    return (stacked ? pixel % kSide : pixel / kSide) < kSide / 2;
}

struct HalfFit {
    int error = INT_MAX;
    int table = 0;
    std::array<int, kPixels> index{};
};

/// The best intensity table and modifiers for the pixels of one half around `base`.
HalfFit FitHalf(const Block& block, bool stacked, bool first, const Rgb& base) {
    // Every modifier moves the three channels alike, so without clamping a pixel's error is e + 2 s d + 3 s^2.
    std::array<int, kPixels> offset{}, distance{};
    int lowest = 255, highest = 0;
    for (int pixel = 0; pixel < kPixels; ++pixel) {
        if (InFirstHalf(pixel, stacked) != first) continue;
        for (int c = 0; c < 3; ++c) {
            const int d = base[c] - block.color[pixel][c];
            offset[pixel] += d;
            distance[pixel] += d * d;
        }
    }
    for (const int channel : base) lowest = std::min(lowest, channel), highest = std::max(highest, channel);
    HalfFit best;
    for (int table = 0; table < 8; ++table) {
        const bool clamps = lowest - kIntensities[table][1] < 0 || highest + kIntensities[table][1] > 255;
        HalfFit fit{.error = 0, .table = table};
        for (int pixel = 0; pixel < kPixels && fit.error < best.error; ++pixel) {
            if (InFirstHalf(pixel, stacked) != first) continue;
            int pixelBest = INT_MAX;
            for (int index = 0; index < 4; ++index) {
                const int step = kIntensities[table][index & 1] * (index & 2 ? -1 : 1);
                int error = distance[pixel] + 2 * step * offset[pixel] + 3 * step * step;
                if (clamps) {
                    error = 0;
                    for (int c = 0; c < 3; ++c) error += Square(Clamp255(base[c] + step) - block.color[pixel][c]);
                }
                if (error < pixelBest) pixelBest = error, fit.index[pixel] = index;
            }
            fit.error += pixelBest;
        }
        if (fit.error < best.error) best = fit;
    }
    return best;
}

Rgb Average(const Block& block, bool stacked, bool first) {
    Rgb sum{};
    for (int pixel = 0; pixel < kPixels; ++pixel) {
        if (InFirstHalf(pixel, stacked) != first) continue;
        for (int c = 0; c < 3; ++c) sum[c] += block.color[pixel][c];
    }
    for (int& channel : sum) channel = (channel + 4) / 8;
    return sum;
}

struct Encoded {
    int error = INT_MAX;
    uint64_t word = 0;
};

uint64_t PackIndices(const std::array<int, kPixels>& first, const std::array<int, kPixels>& second, bool stacked) {
    uint64_t word = 0;
    for (int pixel = 0; pixel < kPixels; ++pixel) {
        const int index = InFirstHalf(pixel, stacked) ? first[pixel] : second[pixel];
        word |= static_cast<uint64_t>(index >> 1) << (16 + pixel) | static_cast<uint64_t>(index & 1) << pixel;
    }
    return word;
}

/// With `differential`, `close` says whether the two colours lay close enough for their difference to be stored.
Encoded EncodeHalves(const Block& block, bool stacked, bool differential, bool* close = nullptr) {
    const int bits = differential ? 5 : 4;
    std::array<Rgb, 2> stored{};
    for (int half = 0; half < 2; ++half) {
        const Rgb average = Average(block, stacked, half == 0);
        for (int c = 0; c < 3; ++c) stored[half][c] = Quantize(average[c], bits);
    }
    if (differential) {
        // The second colour is stored as a difference of -4 to 3 from the first.
        const Rgb wanted = stored[1];
        for (int c = 0; c < 3; ++c) stored[1][c] = std::clamp(stored[1][c], stored[0][c] - 4, stored[0][c] + 3);
        if (close) *close = stored[1] == wanted;
        for (int c = 0; c < 3; ++c) stored[1][c] = std::clamp(stored[1][c], 0, 31);
    }
    std::array<HalfFit, 2> fits;
    for (int half = 0; half < 2; ++half) {
        Rgb base;
        for (int c = 0; c < 3; ++c) base[c] = Widen(stored[half][c], bits);
        fits[half] = FitHalf(block, stacked, half == 0, base);
    }
    uint64_t word = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 56 - 8 * c;
        if (differential) {
            const int delta = stored[1][c] - stored[0][c];
            word |= static_cast<uint64_t>(stored[0][c]) << (shift + 3) | static_cast<uint64_t>(delta & 7) << shift;
        } else {
            word |= static_cast<uint64_t>(stored[0][c]) << (shift + 4) | static_cast<uint64_t>(stored[1][c]) << shift;
        }
    }
    word |= static_cast<uint64_t>(fits[0].table) << 37 | static_cast<uint64_t>(fits[1].table) << 34;
    word |= static_cast<uint64_t>(differential) << 33 | static_cast<uint64_t>(stacked) << 32;
    word |= PackIndices(fits[0].index, fits[1].index, stacked);
    return {fits[0].error + fits[1].error, word};
}

/// A gradient across the block: the colours at its corner, four pixels to the right and four pixels down.
Encoded EncodePlanar(const Block& block) {
    std::array<int, 3> origin{}, across{}, down{};
    constexpr int kBits[3] = {6, 7, 6};
    for (int c = 0; c < 3; ++c) {
        // The least-squares plane through the 16 pixels, with x and y from 0 to 3.
        double mean = 0, slopeX = 0, slopeY = 0;
        for (int pixel = 0; pixel < kPixels; ++pixel) {
            const double value = block.color[pixel][c];
            mean += value;
            slopeX += (pixel / kSide - 1.5) * value;
            slopeY += (pixel % kSide - 1.5) * value;
        }
        mean /= kPixels, slopeX /= 20, slopeY /= 20;
        const double atOrigin = mean - 1.5 * (slopeX + slopeY);
        const auto stored = [&](double value) {
            return Quantize(static_cast<int>(std::clamp(value, 0.0, 255.0) + 0.5), kBits[c]);
        };
        origin[c] = stored(atOrigin), across[c] = stored(atOrigin + 4 * slopeX),
        down[c] = stored(atOrigin + 4 * slopeY);
    }
    int error = 0;
    for (int pixel = 0; pixel < kPixels; ++pixel) {
        const int x = pixel / kSide, y = pixel % kSide;
        for (int c = 0; c < 3; ++c) {
            const int o = Widen(origin[c], kBits[c]), h = Widen(across[c], kBits[c]), v = Widen(down[c], kBits[c]);
            error += Square(Clamp255((x * (h - o) + y * (v - o) + 4 * o + 2) >> 2) - block.color[pixel][c]);
        }
    }
    const auto [ro, go, bo] = origin;
    const auto [rh, gh, bh] = across;
    const auto [rv, gv, bv] = down;
    uint64_t word = static_cast<uint64_t>(ro) << 57 | static_cast<uint64_t>(go >> 6) << 56 |
                    static_cast<uint64_t>(go & 63) << 49 | static_cast<uint64_t>(bo >> 5) << 48 |
                    static_cast<uint64_t>(bo >> 3 & 3) << 43 | static_cast<uint64_t>(bo & 7) << 39 |
                    static_cast<uint64_t>(rh >> 1) << 34 | uint64_t{1} << 33 | static_cast<uint64_t>(rh & 1) << 32 |
                    static_cast<uint64_t>(gh) << 25 | static_cast<uint64_t>(bh) << 19 |
                    static_cast<uint64_t>(rv) << 13 | static_cast<uint64_t>(gv) << 6 | static_cast<uint64_t>(bv);
    // The free bits choose the mode: red and green must not overflow their differences, blue must.
    const auto fits = [](int high, int low, int delta) { return high + low + (delta < 4 ? delta : delta - 8); };
    const int redLow = static_cast<int>(word >> 59 & 15), redDelta = static_cast<int>(word >> 56 & 7);
    if (fits(0, redLow, redDelta) < 0) word |= uint64_t{1} << 63;
    const int greenLow = static_cast<int>(word >> 51 & 15), greenDelta = static_cast<int>(word >> 48 & 7);
    if (fits(0, greenLow, greenDelta) < 0) word |= uint64_t{1} << 55;
    const int blueLow = static_cast<int>(word >> 43 & 3), blueDeltaLow = static_cast<int>(word >> 40 & 3);
    if (blueLow + blueDeltaLow > 3) {
        word |= uint64_t{7} << 45;
    } else {
        word |= uint64_t{1} << 42;
    }
    return {error, word};
}

uint64_t EncodeAlpha(const Block& block) {
    const auto [low, high] = std::ranges::minmax(block.alpha);
    if (low == high) {
        uint64_t word = static_cast<uint64_t>(low) << 56 | uint64_t{1} << 52 | uint64_t{kFlatAlphaTable} << 48;
        for (int pixel = 0; pixel < kPixels; ++pixel) word |= uint64_t{kFlatAlphaSelector} << (45 - 3 * pixel);
        return word;
    }
    uint64_t best = 0;
    int bestError = INT_MAX;
    for (int table = 0; table < 16; ++table) {
        const int span = -1 - 2 * kAlphaSteps[table][3];
        for (int multiplier = std::max(1, (high - low) / span); multiplier <= std::min(15, (high - low) / span + 1);
             ++multiplier) {
            const int base = std::clamp((low + high + 1) / 2, 0, 255);
            uint64_t word = static_cast<uint64_t>(base) << 56 | static_cast<uint64_t>(multiplier) << 52 |
                            static_cast<uint64_t>(table) << 48;
            int error = 0;
            for (int pixel = 0; pixel < kPixels && error < bestError; ++pixel) {
                int pixelBest = INT_MAX, chosen = 0;
                for (int index = 0; index < 8; ++index) {
                    const int step = index < 4 ? kAlphaSteps[table][index] : -1 - kAlphaSteps[table][index - 4];
                    const int diff = Square(Clamp255(base + step * multiplier) - block.alpha[pixel]);
                    if (diff < pixelBest) pixelBest = diff, chosen = index;
                }
                error += pixelBest;
                word |= static_cast<uint64_t>(chosen) << (45 - 3 * pixel);
            }
            if (error < bestError) bestError = error, best = word;
        }
    }
    return best;
}

void PutBigEndian(uint64_t word, uint8_t* out) {
    for (int byte = 7; byte >= 0; --byte, word >>= 8) out[byte] = static_cast<uint8_t>(word);
}

}  // namespace

Bytes EncodeEtc2(const render::Image& image) {
    const int across = (image.Width() + kSide - 1) / kSide, down = (image.Height() + kSide - 1) / kSide;
    Bytes blocks(static_cast<size_t>(across) * down * kBlockBytes);
    uint8_t* out = blocks.data();
    for (int top = 0; top < down * kSide; top += kSide) {
        for (int left = 0; left < across * kSide; left += kSide, out += kBlockBytes) {
            Block block;
            for (int pixel = 0; pixel < kPixels; ++pixel) {
                // Blocks that overhang the picture repeat its last column and row.
                const int x = std::min(left + pixel / kSide, image.Width() - 1);
                const int y = std::min(top + pixel % kSide, image.Height() - 1);
                const Color32 color = image.At(x, y);
                block.color[pixel] = {color.r, color.g, color.b};
                block.alpha[pixel] = color.a;
            }
            Encoded best = EncodePlanar(block);
            for (const bool stacked : {false, true}) {
                bool fits = false;
                if (const Encoded halves = EncodeHalves(block, stacked, true, &fits); halves.error < best.error) {
                    best = halves;
                }
                // Four bits a channel only help halves too far apart for a stored difference.
                if (fits) continue;
                if (const Encoded halves = EncodeHalves(block, stacked, false); halves.error < best.error)
                    best = halves;
            }
            PutBigEndian(EncodeAlpha(block), out);
            PutBigEndian(best.word, out + sizeof(uint64_t));
        }
    }
    return blocks;
}

}  // namespace qv
