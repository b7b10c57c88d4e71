#pragma once

#include "engine/math/color.h"

namespace qv {

/// Components keep a colour as a vector, and its alpha under a key of its own.
constexpr Color ColorOf(Vector3 rgb, float alpha = 1) {
    return {rgb.x, rgb.y, rgb.z, alpha};
}

}  // namespace qv
