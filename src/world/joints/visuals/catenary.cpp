#include "world/joints/visuals/catenary.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qv {
namespace {

/// Ends that are nearer than this on both level axes count as lying above each other.
constexpr float kVerticalSpan = 0.02f;
/// In the plane: ends nearer than this across count as lying above each other.
constexpr double kUprightSpan = 0.01;
constexpr int32_t kIterationLimit = 100;

std::vector<Vector3> HangStraightDown(Vector3 start, Vector3 end, float length) {
    const Vector3 top = end.y > start.y ? end : start;
    const float gap = std::abs(start.y - end.y);
    return {top, top + Vector3::Down() * std::max(gap, gap + (length - gap) * 0.5f)};
}

}  // namespace

double CVector2::GetDistanceTo(const CVector2& point) const {
    return std::sqrt((X - point.X) * (X - point.X) + (Y - point.Y) * (Y - point.Y));
}

void Catenary::GetCurvePoints(CVector2 point1, CVector2 point2, double length, std::vector<CVector2>& points) const {
    const CVector2 left = point1.X > point2.X ? point2 : point1;
    const CVector2 right = point1.X > point2.X ? point1 : point2;
    if (!(length > left.GetDistanceTo(right))) {
        points.insert(points.end(), {left, right});
        return;
    }
    const double dx = right.X - left.X;
    const double dy = right.Y - left.Y;
    if (dx <= kUprightSpan) {
        points.insert(points.end(), {left, {(left.X + right.X) / 2, (left.Y + right.Y - length) / 2}, right});
        return;
    }
    const double a = GetCatenaryParameter(dx, dy, length, iterationLimit);
    // How far the left end lies beyond the lowest point of the curve.
    const double x0 = (a * std::log((dy + length) / (length - dy)) - dx) * 0.5;
    GetCurve(a, left, right, left.X - x0, left.Y - a * std::cosh(x0 / a), segments, points);
}

double Catenary::GetCatenaryParameter(double h, double v, double length, int32_t limit) {
    // Above 1 for any chain longer than the way between its ends; rounding must not take it below.
    const double r = std::max(std::sqrt(length * length - v * v) / h, 1.0);
    double b = acosh(r) + 1;
    double previous = -1;
    for (int32_t steps = 0; steps < limit && std::abs(b - previous) > EPSILON; ++steps) {
        previous = b;
        b -= (std::sinh(b) - r * b) / (std::cosh(b) - r);
    }
    return h / (2 * b);
}

void Catenary::GetCurve(double a, CVector2 p1, CVector2 p2, double offsetX, double offsetY, int32_t n,
                        std::vector<CVector2>& points) {
    const auto at = [&](double x) { return CVector2(x, a * std::cosh((x - offsetX) / a) + offsetY); };
    points.push_back(at(p1.X));
    for (int32_t i = 0; i < n - 1; ++i) points.push_back(at(p1.X + (p2.X - p1.X) * (i + 0.5) / (n - 1)));
    points.push_back(at(p2.X));
}

double Catenary::acosh(double x) {
    if (x < 1) throw std::domain_error("range exception");
    return std::log(x + std::sqrt(x * x - 1));
}

std::vector<Vector3> Catenary::GetCurvePoints(Vector3 start, Vector3 end, float length, int32_t segments) {
    const Vector3 rise = end - start;
    const Vector3 level{rise.x, 0, rise.z};
    if (std::abs(level.x) < kVerticalSpan && std::abs(level.z) < kVerticalSpan) {
        return HangStraightDown(start, end, length);
    }
    // Into the upright plane through both ends, with x along the level way from start to end, and back.
    const CVector2 from = Vector3Ex::ToCVector2(start);
    const CVector2 to{from.X + level.Magnitude(), from.Y + rise.y};
    std::vector<CVector2> curve;
    Catenary(segments, kIterationLimit).GetCurvePoints(from, to, length, curve);

    const Vector3 along = level.Normalized();
    std::vector<Vector3> points;
    points.reserve(curve.size());
    for (const CVector2& point : curve) {
        const Vector3 offset = point.ToVector3() - from.ToVector3();
        points.push_back(start + along * offset.x + Vector3::Up() * offset.y);
    }
    return points;
}

}  // namespace qv
