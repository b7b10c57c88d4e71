#include "world/joints/visuals/catenary.h"

#include <algorithm>
#include <cmath>

namespace qv::Catenary {
namespace {

/// Ends that are nearer than this on both level axes count as lying above each other.
constexpr float kVerticalSpan = 0.02f;
constexpr int kIterationLimit = 100;
constexpr double kTolerance = 1e-6;

/// The `a` of y = a cosh(x / a), by Newton's method on sinh(b) / b = ratio.
double GetCatenaryParameter(double span, double rise, double length) {
    const double ratio = std::sqrt(length * length - rise * rise) / span;
    double b = std::acosh(std::max(ratio, 1.0)) + 1;
    double previous = -1;
    for (int step = 0; step < kIterationLimit && std::abs(b - previous) > kTolerance; ++step) {
        previous = b;
        b -= (std::sinh(b) - ratio * b) / (std::cosh(b) - ratio);
    }
    return span / (2 * b);
}

std::vector<Vector3> HangStraightDown(Vector3 start, Vector3 end, float length) {
    const Vector3 top = end.y > start.y ? end : start;
    const float gap = std::abs(start.y - end.y);
    return {top, top + Vector3::Down() * std::max(gap, (gap + length) / 2)};
}

}  // namespace

std::vector<Vector3> GetCurvePoints(Vector3 start, Vector3 end, float length, int32_t segments) {
    const Vector3 level{end.x - start.x, 0, end.z - start.z};
    if (std::abs(level.x) < kVerticalSpan && std::abs(level.z) < kVerticalSpan) {
        return HangStraightDown(start, end, length);
    }
    const double span = level.Magnitude();
    const double rise = end.y - start.y;
    if (!(length > std::hypot(span, rise))) return {start, end};

    const double a = GetCatenaryParameter(span, rise, length);
    // How far the start lies beyond the lowest point of the curve.
    const double offset = (a * std::log((length + rise) / (length - rise)) - span) / 2;
    std::vector<Vector3> points{start};
    for (int32_t step = 0; step < segments - 1; ++step) {
        const double share = (step + 0.5) / (segments - 1);
        const double height = a * (std::cosh((offset + span * share) / a) - std::cosh(offset / a));
        points.push_back(start + level * static_cast<float>(share) + Vector3::Up() * static_cast<float>(height));
    }
    points.push_back(end);
    return points;
}

}  // namespace qv::Catenary
