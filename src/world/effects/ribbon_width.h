#pragma once

#include "core/scene_format/records/effect_values.h"

namespace qv::render {
struct RibbonLook;
}

namespace qv {

/// Constant 1, with a curve through (0, 1) in reserve.
TrailWidth DefaultTrailWidth();

/// Gives the ribbon the width; an unknown type changes nothing. With `multiplier`, the constant of a curve width
/// scales it, and a constant width has the multiplier 1.
void ApplyWidth(const TrailWidth& width, render::RibbonLook& look, bool multiplier);

}  // namespace qv
