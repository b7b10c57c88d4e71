#pragma once

#include <array>

#include "engine/math/vector3.h"

namespace qv::ScriptApiHelper {

/// The faces of an object in its own frame, by the numbers that scripts use: forward, back, left, right, up, down.
inline constexpr std::array<Vector3, 6> kSides{{{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
/// The face that is taken when nothing better is known.
inline constexpr int kUpSide = 4;

/// The first of the sides that lies closest to a direction in the same frame.
inline int NearestSide(Vector3 direction) {
    int best = 0;
    for (int side = 1; side < static_cast<int>(kSides.size()); ++side) {
        if (Vector3::Dot(direction, kSides[side]) > Vector3::Dot(direction, kSides[best])) best = side;
    }
    return best;
}

}  // namespace qv::ScriptApiHelper
