#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "engine/math/quaternion.h"

namespace qv::effects {

/// A curved line is drawn with at least this many points, whatever it asks for,
inline constexpr int32_t kFewestCurvePoints = 4;
/// and at most this many, so that a count from a file or a script cannot make every frame rebuild millions.
inline constexpr int32_t kMostCurvePoints = 256;

/// The points that a request for `requested` draws.
constexpr int32_t CurvePointCount(int32_t requested) {
    return requested < kFewestCurvePoints ? kFewestCurvePoints : std::min(requested, kMostCurvePoints);
}

/// The four control points of a cubic Bezier curve.
using BezierControls = std::array<Vector3, 4>;

/// The controls of a line that leaves its start along the start's +x and arrives along the end's -x, each tangent
/// as long as its curvature. `endOffset` moves the whole end.
BezierControls BendBetween(Vector3 start, const Quaternion& startRotation, float startCurvature, Vector3 end,
                           const Quaternion& endRotation, float endCurvature, Vector3 endOffset = {});

/// The point at `t` from 0 (the first control) to 1 (the last).
Vector3 BezierPoint(const BezierControls& controls, float t);

/// CurvePointCount(requested) points at even steps of t, the first and the last exactly on the ends.
std::vector<Vector3> BezierPoints(const BezierControls& controls, int32_t requested);

}  // namespace qv::effects
