#include "resources/import/pvrtc_encoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "resources/import/block_decoders.h"

// A PVRTC picture is two pictures of one colour a block, scaled up smoothly, and a weight a pixel between them (see the
// decoder). Each block's pair starts as the ends of its neighbourhood's main axis of colour; then, a few times over,
// every pixel takes its best weight and every block's pair is fitted by least squares to the pixels it reaches.
namespace qv {
namespace {

using detail::WidenBits;

constexpr int kSide = 4;
constexpr int kFewestBlocksAlong = 2;
constexpr int kFullWeight = 8;
constexpr int kWeights[] = {0, 3, 5, 8};
constexpr int kRefinements = 2;
/// Below this, a neighbourhood keeps its alpha, at the cost of a bit of colour.
constexpr int kOpaqueAlpha = 248;

using Rgba = std::array<float, 4>;
/// Red, green and blue of five bits, alpha of four, as the decoder widens every kind of endpoint.
using Endpoint = std::array<int, 4>;

struct Pair {
    Rgba low{}, high{};
};

/// The endpoints of one block, stored.
struct Stored {
    uint16_t bits = 0;
    Endpoint wide{};
};

/// The closest stored form of a colour, opaque with 5 bits a channel or translucent with 4 and 3 bits of alpha. The
/// first endpoint of a block gives up the lowest bit of its blue.
Stored Store(const Rgba& color, bool first, bool opaque) {
    const int lost = first ? 1 : 0;
    const auto nearest = [](float value, int bits, auto widen) {
        int best = 0;
        float bestError = 1e30f;
        for (int candidate = 0; candidate < 1 << bits; ++candidate) {
            if (const float error = std::abs(static_cast<float>(widen(candidate)) - value); error < bestError)
                best = candidate, bestError = error;
        }
        return best;
    };
    // A five-bit channel reads back as its top bits repeated below it.
    const auto eight = [](int five) { return WidenBits(five, 5, 8); };
    Stored stored;
    if (opaque) {
        const int r = nearest(color[0], 5, eight), g = nearest(color[1], 5, eight);
        const int blueBits = 5 - lost;
        const int b = nearest(color[2], blueBits, [&](int v) { return eight(WidenBits(v, blueBits, 5)); });
        stored.bits = static_cast<uint16_t>(1 << 15 | r << 10 | g << 5 | b << lost);
        stored.wide = {r, g, WidenBits(b, blueBits, 5), 15};
        return stored;
    }
    const auto fromFour = [&](int v) { return eight(WidenBits(v, 4, 5)); };
    const int r = nearest(color[0], 4, fromFour), g = nearest(color[1], 4, fromFour);
    const int blueBits = 4 - lost;
    const int b = nearest(color[2], blueBits, [&](int v) { return eight(WidenBits(WidenBits(v, blueBits, 4), 4, 5)); });
    const int a = nearest(color[3], 3, [](int v) { return 17 * (v << 1); });
    stored.bits = static_cast<uint16_t>(a << 12 | r << 8 | g << 4 | b << lost);
    stored.wide = {WidenBits(r, 4, 5), WidenBits(g, 4, 5), WidenBits(WidenBits(b, blueBits, 4), 4, 5), a << 1};
    return stored;
}

class Encoder {
public:
    explicit Encoder(const render::Image& image)
        : image_(image),
          columns_(std::max(image.Width() / kSide, kFewestBlocksAlong)),
          rows_(std::max(image.Height() / kSide, kFewestBlocksAlong)),
          pairs_(static_cast<size_t>(columns_) * rows_),
          low_(pairs_.size()),
          high_(pairs_.size()),
          opaque_(pairs_.size()),
          weights_(static_cast<size_t>(image.Width()) * image.Height()) {}

    Bytes Encode() {
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                pairs_[Index(column, row)] = StartingPair(column, row);
                opaque_[Index(column, row)] = IsOpaque(column, row);
            }
        }
        StoreAll();
        for (int pass = 0; pass < kRefinements; ++pass) {
            ChooseWeights();
            for (int row = 0; row < rows_; ++row)
                for (int column = 0; column < columns_; ++column) Refit(column, row);
            StoreAll();
        }
        ChooseWeights();
        return Write();
    }

private:
    size_t Index(int column, int row) const { return static_cast<size_t>(row) * columns_ + column; }
    int WrapColumn(int column) const { return (column % columns_ + columns_) % columns_; }
    int WrapRow(int row) const { return (row % rows_ + rows_) % rows_; }

    Rgba PixelAt(int x, int y) const {
        const Color32 c = image_.At((x % image_.Width() + image_.Width()) % image_.Width(),
                                    (y % image_.Height() + image_.Height()) % image_.Height());
        return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
    }

    /// The pixels that a block's colours reach: 8 x 8 around its centre.
    template <class F>
    void ForReach(int column, int row, F&& each) const {
        for (int dy = -kSide / 2; dy < kSide + kSide / 2; ++dy)
            for (int dx = -kSide / 2; dx < kSide + kSide / 2; ++dx) each(column * kSide + dx, row * kSide + dy);
    }

    bool IsOpaque(int column, int row) const {
        bool opaque = true;
        ForReach(column, row, [&](int x, int y) { opaque &= PixelAt(x, y)[3] >= kOpaqueAlpha; });
        return opaque;
    }

    /// The extremes of the neighbourhood along its main axis, from the mean.
    Pair StartingPair(int column, int row) const {
        Rgba mean{};
        int count = 0;
        ForReach(column, row, [&](int x, int y) {
            const Rgba p = PixelAt(x, y);
            for (int c = 0; c < 4; ++c) mean[c] += p[c];
            ++count;
        });
        for (float& c : mean) c /= static_cast<float>(count);
        std::array<std::array<float, 4>, 4> covariance{};
        ForReach(column, row, [&](int x, int y) {
            const Rgba p = PixelAt(x, y);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) covariance[i][j] += (p[i] - mean[i]) * (p[j] - mean[j]);
        });
        Rgba axis{1, 1, 1, 1};
        for (int iteration = 0; iteration < 8; ++iteration) {
            Rgba next{};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) next[i] += covariance[i][j] * axis[j];
            const float length =
                std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2] + next[3] * next[3]);
            if (length < 1e-6f) break;
            for (int i = 0; i < 4; ++i) axis[i] = next[i] / length;
        }
        float lowest = 0, highest = 0;
        ForReach(column, row, [&](int x, int y) {
            const Rgba p = PixelAt(x, y);
            float along = 0;
            for (int c = 0; c < 4; ++c) along += (p[c] - mean[c]) * axis[c];
            lowest = std::min(lowest, along), highest = std::max(highest, along);
        });
        Pair pair;
        for (int c = 0; c < 4; ++c) {
            pair.low[c] = std::clamp(mean[c] + axis[c] * lowest, 0.0f, 255.0f);
            pair.high[c] = std::clamp(mean[c] + axis[c] * highest, 0.0f, 255.0f);
        }
        return pair;
    }

    void StoreAll() {
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const size_t at = Index(column, row);
                const bool opaque = opaque_[at];
                low_[at] = Store(pairs_[at].low, true, opaque);
                high_[at] = Store(pairs_[at].high, false, opaque);
            }
        }
    }

    /// The share, in sixteenths, of each of the four blocks whose colours reach a pixel, as the decoder blends them.
    struct Reach {
        std::array<size_t, 4> block;
        std::array<int, 4> share;
    };
    Reach ReachOf(int x, int y) const {
        const int left = x - kSide / 2, top = y - kSide / 2;
        const int across = left & (kSide - 1), down = top & (kSide - 1);
        const int column = left >> 2, row = top >> 2;
        Reach reach{};
        for (int corner = 0; corner < 4; ++corner) {
            const int right = corner & 1, below = corner >> 1;
            reach.block[corner] = Index(WrapColumn(column + right), WrapRow(row + below));
            reach.share[corner] = (right ? across : kSide - across) * (below ? down : kSide - down);
        }
        return reach;
    }

    /// Both colours at a pixel, with eight bits a channel, exactly as the decoder makes them.
    std::array<Endpoint, 2> ColoursAt(int x, int y) const {
        const Reach reach = ReachOf(x, y);
        std::array<Endpoint, 2> sums{};
        for (int corner = 0; corner < 4; ++corner) {
            for (int c = 0; c < 4; ++c) {
                sums[0][c] += low_[reach.block[corner]].wide[c] * reach.share[corner];
                sums[1][c] += high_[reach.block[corner]].wide[c] * reach.share[corner];
            }
        }
        for (Endpoint& sum : sums) {
            for (int c = 0; c < 4; ++c) sum[c] = c == 3 ? sum[c] + (sum[c] >> 4) : (sum[c] >> 1) + (sum[c] >> 6);
        }
        return sums;
    }

    void ChooseWeights() {
        for (int y = 0; y < image_.Height(); ++y) {
            for (int x = 0; x < image_.Width(); ++x) {
                const auto [first, second] = ColoursAt(x, y);
                const Color32 want = image_.At(x, y);
                const int target[] = {want.r, want.g, want.b, want.a};
                int best = 0, bestError = INT_MAX;
                for (int code = 0; code < 4; ++code) {
                    int error = 0;
                    for (int c = 0; c < 4; ++c) {
                        const int mix =
                            (first[c] * (kFullWeight - kWeights[code]) + second[c] * kWeights[code]) / kFullWeight;
                        error += (mix - target[c]) * (mix - target[c]);
                    }
                    if (error < bestError) best = code, bestError = error;
                }
                weights_[static_cast<size_t>(y) * image_.Width() + x] = static_cast<uint8_t>(best);
            }
        }
    }

    /// The pair of one block that best gives the pixels it reaches, the others' pairs and every weight kept.
    void Refit(int column, int row) {
        const size_t self = Index(column, row);
        // Normal equations of the two unknowns, one right-hand side a channel.
        double aa = 0, ab = 0, bb = 0;
        std::array<double, 4> at{}, bt{};
        ForReach(column, row, [&](int x, int y) {
            const int wx = (x % image_.Width() + image_.Width()) % image_.Width();
            const int wy = (y % image_.Height() + image_.Height()) % image_.Height();
            const Reach reach = ReachOf(x, y);
            const double w = kWeights[weights_[static_cast<size_t>(wy) * image_.Width() + wx]] / double{kFullWeight};
            double share = 0;
            Rgba rest{};
            for (int corner = 0; corner < 4; ++corner) {
                const double s = reach.share[corner] / 16.0;
                const size_t block = reach.block[corner];
                if (block == self) {
                    share += s;
                    continue;
                }
                for (int c = 0; c < 4; ++c) {
                    rest[c] += static_cast<float>(s * ((1 - w) * pairs_[block].low[c] + w * pairs_[block].high[c]));
                }
            }
            const double a = share * (1 - w), b = share * w;
            const Rgba p = PixelAt(x, y);
            aa += a * a, ab += a * b, bb += b * b;
            for (int c = 0; c < 4; ++c) {
                at[c] += a * (p[c] - rest[c]);
                bt[c] += b * (p[c] - rest[c]);
            }
        });
        const double determinant = aa * bb - ab * ab;
        if (std::abs(determinant) < 1e-9) return;
        Pair& pair = pairs_[self];
        for (int c = 0; c < 4; ++c) {
            pair.low[c] = static_cast<float>(std::clamp((bb * at[c] - ab * bt[c]) / determinant, 0.0, 255.0));
            pair.high[c] = static_cast<float>(std::clamp((aa * bt[c] - ab * at[c]) / determinant, 0.0, 255.0));
        }
    }

    /// The block's place in the format's Morton order, which interleaves as many bits as the shorter side has.
    size_t MortonIndex(int column, int row) const {
        const int sharedBits = std::countr_zero(static_cast<unsigned>(std::min(columns_, rows_)));
        size_t index = static_cast<size_t>((column | row) >> sharedBits) << 2 * sharedBits;
        for (int bit = 0; bit < sharedBits; ++bit) {
            index |= static_cast<size_t>((column >> bit & 1) << 1 | (row >> bit & 1)) << 2 * bit;
        }
        return index;
    }

    Bytes Write() const {
        Bytes blocks(pairs_.size() * 8);
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                uint32_t modulation = 0;
                for (int y = 0; y < kSide; ++y) {
                    for (int x = 0; x < kSide; ++x) {
                        const int px = column * kSide + x, py = row * kSide + y;
                        // A picture smaller than the fewest blocks leaves the rest of them unused.
                        if (px >= image_.Width() || py >= image_.Height()) continue;
                        modulation |= uint32_t{weights_[static_cast<size_t>(py) * image_.Width() + px]}
                                      << 2 * (y * kSide + x);
                    }
                }
                const size_t at = Index(column, row);
                // The standard mode, whose flag is the first endpoint's lowest bit, left clear.
                const uint32_t colours = uint32_t{low_[at].bits} | uint32_t{high_[at].bits} << 16;
                uint8_t* out = blocks.data() + MortonIndex(column, row) * 8;
                for (int i = 0; i < 4; ++i) {
                    out[i] = static_cast<uint8_t>(modulation >> 8 * i);
                    out[4 + i] = static_cast<uint8_t>(colours >> 8 * i);
                }
            }
        }
        return blocks;
    }

    const render::Image& image_;
    int columns_;
    int rows_;
    std::vector<Pair> pairs_;
    std::vector<Stored> low_, high_;
    /// Whether every pixel that a block reaches is opaque enough for the stored form without alpha.
    std::vector<bool> opaque_;
    std::vector<uint8_t> weights_;
};

}  // namespace

Bytes EncodePvrtc4(const render::Image& image) {
    if (!std::has_single_bit(static_cast<unsigned>(image.Width())) ||
        !std::has_single_bit(static_cast<unsigned>(image.Height()))) {
        throw std::invalid_argument(fmt::format("a PVRTC texture cannot be {} x {}", image.Width(), image.Height()));
    }
    return Encoder(image).Encode();
}

}  // namespace qv
