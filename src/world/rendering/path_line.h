#pragma once

#include <vector>

#include "engine/math/vector3.h"

// A drawing aid: one thin line with a red ball at its end. It is made of nodes, not entities, and goes with its scene.
namespace qv::CoreFunction {

/// Throws std::invalid_argument without a point.
void SetLine(const std::vector<Vector3>& points);
void HideLine();

}  // namespace qv::CoreFunction
