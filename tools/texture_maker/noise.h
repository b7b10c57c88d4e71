#pragma once

#include "engine/math/vector2.h"

namespace qv::texture_maker {

/// In [0, 1); always the same for the same arguments.
float Random(int x, int y, int seed);

/// Octaves of gradient noise, mostly within [0, 1]. `period` features fit into one unit along each axis, after which
/// it repeats. Different slices are unrelated once they are a unit apart.
float FractalNoise(Vector2 point, Vector2Int period, int octaves, float slice);

/// 0 up to `from` and 1 from `to` on, with a smooth rise between. `to` may be the smaller.
inline float Ramp(float from, float to, float value) {
    return SmoothStep(0, 1, InverseLerp(from, to, value));
}

}  // namespace qv::texture_maker
