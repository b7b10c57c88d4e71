/*
 * Supplies the double-precision vector's range-checked write, its tolerance-based geometry tests,
 * hashing, text form and bulk widening from single precision. These are built on the inline
 * arithmetic in the header and keep no state between calls.
 */
#include "engine/geometry/dvector3.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qv::geometry {

DVector3 DVector3::PositiveInfinity() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, inf};
}

DVector3 DVector3::NegativeInfinity() {
    return -PositiveInfinity();
}

void DVector3::Set(int index, double value) {
    switch (index) {
        case 0: x = value; return;
        case 1: y = value; return;
        case 2: z = value; return;
        default: throw std::logic_error("");
    }
}

double DVector3::ComponentMin(const DVector3& v) {
    return std::min({v.x, v.y, v.z});
}

double DVector3::ComponentMax(const DVector3& v) {
    return std::max({v.x, v.y, v.z});
}

// The cross product's length is twice the triangle's area, so `epsilon` bounds an area, not a
// distance from the line.
bool DVector3::Collinear(const DVector3& a, const DVector3& b, const DVector3& c, double epsilon) {
    return Cross(b - a, c - a).Length() < epsilon;
}

DVector3 DVector3::GetPerpendicular(DVector3 a, DVector3 b) {
    if (Collinear(a, b, Zero(), 1e-6)) {
        // Points on a line through the origin have no cross product; move both off it, the same way.
        if (Collinear(a, b, DVector3(0, 0, 100000), 1e-6)) {
            a.x -= 1000000;
            b.x -= 1000000;
        } else {
            a.z -= 100000;
            b.z -= 100000;
        }
    }
    return Cross(a, b);
}

double DVector3::CalculateAngle(const DVector3& first, const DVector3& second) {
    // A vector of zero length makes this 0 / 0, and the angle is not a number.
    return std::acos(Dot(first, second) / (first.Length() * second.Length()));
}

size_t DVector3::Hash() const {
    size_t seed = std::hash<double>{}(x);
    for (const double c : {y, z}) seed ^= std::hash<double>{}(c) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

std::string DVector3::ToString() const {
    return fmt::format("[{}, {}, {}]", x, y, z);
}

std::vector<DVector3> DVector3::FromVectors(std::span<const Vector3> vectors) {
    return {vectors.begin(), vectors.end()};
}

}  // namespace qv::geometry
