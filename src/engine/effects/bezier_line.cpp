/*
 * Builds the controls of a bent line from two placed ends, and samples the cubic curve through
 * them into points.
 */
#include "engine/effects/bezier_line.h"

namespace qv::effects {

BezierControls BendBetween(Vector3 start, const Quaternion& startRotation, float startCurvature, Vector3 end,
                           const Quaternion& endRotation, float endCurvature, Vector3 endOffset) {
    // The offset moves both end controls, so the arriving tangent keeps its direction and length.
    return {start, start + startRotation * Vector3::Right() * startCurvature,
            end + endRotation * Vector3::Left() * endCurvature + endOffset, end + endOffset};
}

Vector3 BezierPoint(const BezierControls& controls, float t) {
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float u = 1 - t;
    return controls[0] * (u * u * u) + controls[1] * (3 * t * u * u) + controls[2] * (3 * t * t * u) +
           controls[3] * (t * t * t);
}

std::vector<Vector3> BezierPoints(const BezierControls& controls, int32_t requested) {
    const int32_t count = CurvePointCount(requested);
    std::vector<Vector3> points(count);
    for (int32_t i = 0; i < count; ++i) {
        // The count is at least kFewestCurvePoints, so the divisor is never 0.
        points[i] = BezierPoint(controls, static_cast<float>(i) / static_cast<float>(count - 1));
    }
    return points;
}

}  // namespace qv::effects
