#pragma once

#include <vector>

#include "engine/math/vector3.h"

/// The curve of a hanging chain.
namespace qv::Catenary {

/// A chain of that length between two points: `segments` + 1 points from `start` to `end`, or those two alone when it
/// is taut. Where one end lies above the other, it is a line from the upper end down to the lowest point.
std::vector<Vector3> GetCurvePoints(Vector3 start, Vector3 end, float length, int32_t segments);

}  // namespace qv::Catenary
