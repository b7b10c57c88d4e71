// ETC2 and PVRTC (4 bits a pixel) encodings of a 1024 x 1024 picture with the texture of a photograph: shading, fine
// grain and hard edges. The quality is the PSNR of the colour channels against the picture, decoded by the store's own
// decoders.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "measure.h"
#include "resources/import/block_decoders.h"
#include "resources/import/etc2_encoder.h"
#include "resources/import/pvrtc_encoder.h"

namespace qv::bench {
namespace {

constexpr int kSide = 1024;
constexpr int kRuns = 3;

/// Noise that is smooth at every scale, summed over octaves.
class ValueNoise {
public:
    explicit ValueNoise(uint32_t seed) {
        std::mt19937 random(seed);
        for (float& value : lattice_) value = std::uniform_real_distribution<float>(0, 1)(random);
    }
    float At(float x, float y) const {
        float sum = 0, weight = 0.5f;
        for (int octave = 0; octave < 6; ++octave, x *= 2, y *= 2, weight *= 0.5f) sum += weight * Smooth(x, y);
        return sum;
    }

private:
    static constexpr int kSize = 256;
    float Corner(int x, int y) const { return lattice_[(x & (kSize - 1)) + (y & (kSize - 1)) * kSize]; }
    float Smooth(float x, float y) const {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const float fx = x - ix, fy = y - iy;
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float top = Corner(ix, iy) + (Corner(ix + 1, iy) - Corner(ix, iy)) * sx;
        const float bottom = Corner(ix, iy + 1) + (Corner(ix + 1, iy + 1) - Corner(ix, iy + 1)) * sx;
        return top + (bottom - top) * sy;
    }
    std::array<float, kSize * kSize> lattice_{};
};

render::Image Photograph() {
    const ValueNoise hue(1), light(2), grain(3);
    // And the noise of a camera's sensor, pixel by pixel.
    std::mt19937 sensor(4);
    std::uniform_real_distribution<float> noise(-0.015f, 0.015f);
    render::Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float u = x / 128.0f, v = y / 128.0f;
            const float shade = 0.35f + 0.65f * light.At(u * 0.5f, v * 0.5f);
            const float tint = hue.At(u * 0.25f + 9, v * 0.25f);
            const float fine = grain.At(u * 16, v * 16) - 0.5f;
            // A horizon and a few hard-edged shapes, as in a scene.
            const bool sky = y < kSide * 0.4f + 40 * std::sin(x / 90.0f);
            const bool pole = std::abs(x - 700) < 12 && !sky;
            float r = sky ? 0.45f + 0.3f * tint : 0.3f + 0.5f * tint, g = sky ? 0.6f : 0.45f + 0.3f * (1 - tint);
            float b = sky ? 0.9f : 0.25f;
            if (pole) r = g = b = 0.15f;
            const auto channel = [&](float value) {
                return static_cast<uint8_t>(
                    std::clamp((value * shade + fine * 0.08f + noise(sensor)) * 255.0f, 0.0f, 255.0f));
            };
            image.At(x, y) = {channel(r), channel(g), channel(b), 255};
        }
    }
    return image;
}

double Psnr(const render::Image& a, const render::Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) {
        const Color32 p = a.Pixels()[i], q = b.Pixels()[i];
        sum += std::pow(p.r - q.r, 2) + std::pow(p.g - q.g, 2) + std::pow(p.b - q.b, 2);
    }
    return 10 * std::log10(255.0 * 255.0 / (sum / (3.0 * static_cast<double>(a.Pixels().size()))));
}

void Measure() {
    const render::Image picture = Photograph();
    Bytes blocks;
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) best = std::min(best, SecondsOf([&] { blocks = EncodeEtc2(picture); }));
    PrintFigure("etc2_mpix_s", kSide * kSide / best / 1e6);
    PrintFigure("etc2_psnr_db", Psnr(DecodeEtc2(blocks, {kSide, kSide}), picture));

    best = 1e30;
    for (int run = 0; run < kRuns; ++run) best = std::min(best, SecondsOf([&] { blocks = EncodePvrtc4(picture); }));
    PrintFigure("pvrtc4_mpix_s", kSide * kSide / best / 1e6);
    PrintFigure("pvrtc4_psnr_db", Psnr(DecodePvrtc(blocks, {kSide, kSide}, PvrtcRate::FourBits), picture));
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::Measure();
}
