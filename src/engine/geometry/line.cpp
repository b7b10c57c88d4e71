/*
 * Builds infinite lines where the planes of two faces meet, intersects them with planes and with
 * other lines, and measures signed distances along them. A point on a line is start + direction *
 * k, so k is a length only when the direction is a unit vector. Failed intersections come back as
 * special values, not errors, and callers have to test for them. A seeded generator supplies small
 * nudges to a direction; its state advances with each draw, so the order of calls shapes the
 * result.
 */
#include "engine/geometry/line.h"

#include <cmath>

#include "engine/geometry/face.h"
#include "engine/geometry/plane.h"

namespace qv::geometry {

double PerturbationRandom::NextDouble() {
    // splitmix64: a fixed, portable sequence.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The shift leaves 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53
    // and never 1.
    return static_cast<double>(z >> 11) * 0x1p-53;
}

SolidraLine::SolidraLine(SolidraFace& face1, SolidraFace& face2) {
    const DVector3 normal1 = face1.GetNormal();
    const DVector3 normal2 = face2.GetNormal();
    direction_ = DVector3::Cross(normal1, normal2);
    // Each plane is written as n·x + d = 0. Setting one coordinate to zero leaves a 2x2 system
    // whose determinant is that component of the cross product, so a component near zero passes
    // the choice to the next axis.
    if (!(direction_.Length() < EqualityTolerance)) {
        const double d1 = -DVector3::Dot(normal1, face1.v1->Position);
        const double d2 = -DVector3::Dot(normal2, face2.v1->Position);
        const DVector3& n1 = normal1;
        const DVector3& n2 = normal2;
        const DVector3& dir = direction_;
        if (std::abs(dir.x) > EqualityTolerance) {
            startPoint_ = {0, (n1.z * d2 - n2.z * d1) / dir.x, (n2.y * d1 - n1.y * d2) / dir.x};
        } else if (std::abs(dir.y) > EqualityTolerance) {
            startPoint_ = {(n2.z * d1 - n1.z * d2) / dir.y, 0, (n1.x * d2 - n2.x * d1) / dir.y};
        } else {
            startPoint_ = {(n1.y * d2 - n2.y * d1) / dir.z, (n2.x * d1 - n1.x * d2) / dir.z, 0};
        }
    }
}

DVector3 SolidraLine::ComputePlaneIntersection(const SolidraPlane& plane) const {
    const double s = DVector3::Dot(plane.Normal(), direction_);
    const double e = DVector3::Dot(plane.Normal(), startPoint_) - plane.Distance();
    if (std::abs(s) < EqualityTolerance) {
        return std::abs(e) < EqualityTolerance ? startPoint_ : DVector3::PositiveInfinity();
    }
    // With normal (0,0,1), distance 2, start (0,0,5) and direction (0,0,-1), s is -1 and e is 3,
    // so the step is 3 and the result (0,0,2).
    return startPoint_ + direction_ * (-e / s);
}

DVector3 SolidraLine::ComputeLineIntersection(const SolidraLine& other) const {
    const DVector3& p = startPoint_;
    const DVector3& u = direction_;
    const DVector3& q = other.startPoint_;
    const DVector3& w = other.direction_;
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    double determinants[3];
    int chosen = -1, best = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const auto [a, b] = kPairs[pair];
        determinants[pair] = w[a] * u[b] - w[b] * u[a];
        if (chosen < 0 && std::abs(determinants[pair]) > EqualityTolerance) chosen = pair;
        if (std::abs(determinants[pair]) > std::abs(determinants[best])) best = pair;
    }
    if (chosen < 0) return DVector3::Zero();
    // The first pair that will do is used, unless the lines run almost parallel in that projection: there the
    // crossing could be off by far more than the vertex tolerance, and a cut would leave a crack or an overlap.
    if (std::abs(determinants[chosen]) < 1e-4 * std::abs(determinants[best])) chosen = best;
    const auto [a, b] = kPairs[chosen];
    // Solved in the two chosen axes alone; the third is not compared, and the result is a point on
    // this line.
    const double k = (w[a] * (q[b] - p[b]) - w[b] * (q[a] - p[a])) / determinants[chosen];
    return p + u * k;
}

double SolidraLine::ComputePointToPointDistance(const DVector3& otherPoint) const {
    const DVector3 offset = otherPoint - startPoint_;
    const double distance = offset.Length();
    return DVector3::Dot(offset.GetNormal(), direction_) < 0 ? -distance : distance;
}

void SolidraLine::PerturbDirection(PerturbationRandom& random) {
    direction_.x += random.NextDouble() * 1e-5;
    direction_.y += random.NextDouble() * 1e-5;
    direction_.z += random.NextDouble() * 1e-5;
}

std::string SolidraLine::toString() const {
    return "Direction: " + direction_.ToString() + "\nPoint: " + startPoint_.ToString();
}

}  // namespace qv::geometry
