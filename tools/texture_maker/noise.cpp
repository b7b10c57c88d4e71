/*
 * Supplies repeatable randomness without stored state: a hash for single numbers and summed
 * octaves of Perlin noise for smooth fields that tile.
 */
#include "texture_maker/noise.h"

#include <stb_perlin.h>

namespace qv::texture_maker {

float Random(int x, int y, int seed) {
    uint32_t hash = x * 0x8DA6B343u + y * 0xD8163841u + seed * 0xCB1AB31Fu;
    hash = (hash ^ hash >> 16) * 0x7FEB352Du;
    hash = (hash ^ hash >> 15) * 0x846CA68Bu;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 1/2^24 and never rounds up
    // to 1.
    return static_cast<float>((hash ^ hash >> 16) >> 8) / (1 << 24);
}

float FractalNoise(Vector2 point, Vector2Int period, int octaves, float slice) {
    constexpr int kLongestPeriod = 256;
    constexpr float kPersistence = 0.55f;
    float sum = 0;
    float weight = 0.75f;
    // Each octave doubles the period, and those beyond 256 are left out: from 4, at most seven are
    // summed.
    for (int octave = 0; octave < octaves && period.x <= kLongestPeriod && period.y <= kLongestPeriod; ++octave) {
        sum += weight * stb_perlin_noise3_wrap_nonpow2(Repeat(point.x, 1) * period.x, Repeat(point.y, 1) * period.y,
                                                       slice + 0.37f + 3 * octave, period.x, period.y, 0, 0);
        period = {period.x * 2, period.y * 2};
        weight *= kPersistence;
    }
    return 0.5f + sum;
}

}  // namespace qv::texture_maker
