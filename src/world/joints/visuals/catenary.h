#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"

namespace qv {

/// A point of the upright plane in which a rope hangs, in double precision for the solver.
struct CVector2 {
    double X = 0;
    double Y = 0;

    CVector2() = default;
    CVector2(double x, double y) : X(x), Y(y) {}

    void Update(const CVector2& point) { *this = point; }
    CVector2 GetDifferenceTo(const CVector2& point) const { return {X - point.X, Y - point.Y}; }
    double GetDistanceTo(const CVector2& point) const;
    Vector3 ToVector3() const { return {static_cast<float>(X), static_cast<float>(Y), 0}; }
};

namespace Vector3Ex {
/// Drops z.
inline CVector2 ToCVector2(Vector3 vector) {
    return {vector.x, vector.y};
}
}  // namespace Vector3Ex

/// The curve of a hanging chain, y = a cosh((x - x0) / a) + y0, in a plane whose y is up.
class Catenary {
public:
    /// Newton's method stops once a step moves less than this.
    static constexpr double EPSILON = 1e-6;

    Catenary(int32_t segments, int32_t iterationLimit) : segments(segments), iterationLimit(iterationLimit) {}

    /// Appends the points of a chain of that length between two points, from the one with the smaller X: `segments`
    /// + 1 of them, or the two ends alone when it is taut, or three when the ends lie nearly above each other.
    void GetCurvePoints(CVector2 point1, CVector2 point2, double length, std::vector<CVector2>& points) const;

    /// The `a` of a chain of that length over a span `h` that rises by `v`, by Newton's method.
    static double GetCatenaryParameter(double h, double v, double length, int32_t limit);
    /// Appends the curve's ends and the middles of `n` - 1 equal steps between them.
    static void GetCurve(double a, CVector2 p1, CVector2 p2, double offsetX, double offsetY, int32_t n,
                         std::vector<CVector2>& points);
    /// Throws std::domain_error below 1.
    static double acosh(double x);

    /// A chain of that length between two points of the world, in the upright plane through them: `segments` + 1
    /// points from `start` to `end`, or those two alone when it is taut. Where one end lies above the other, it is a
    /// line from the upper end down to the lowest point.
    static std::vector<Vector3> GetCurvePoints(Vector3 start, Vector3 end, float length, int32_t segments);

    int32_t segments;
    int32_t iterationLimit;
};

}  // namespace qv
