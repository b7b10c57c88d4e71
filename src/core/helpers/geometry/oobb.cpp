/*
 * Fits an oriented box to a point set and tests it against points and other boxes. Gen takes the
 * eigenvectors of the points' covariance as axes, found by repeated rotations in Eliminate, and
 * projects the points onto each axis to get the centre and the half-lengths. The other methods
 * work from these three fields alone.
 */
#include "core/helpers/geometry/oobb.h"

#include <algorithm>

#include "engine/math/matrix4x4.h"

namespace qv {
namespace {

using Matrix3 = std::array<Vector3, 3>;

// The mean of the products less the product of the means. For x values 0, 0, 2, 2 the products sum
// to 8 and the values to 4, so the variance is (8 - 16 / 4) / 4 = 1. An empty set would divide by
// zero; Gen keeps it out.
Matrix3 Covariance(std::span<const Vector3> points) {
    double sums[3] = {};
    double products[3][3] = {};
    for (const Vector3& point : points) {
        for (int i = 0; i < 3; ++i) {
            sums[i] += point[i];
            for (int j = 0; j < 3; ++j) products[i][j] += double{point[i]} * point[j];
        }
    }
    const auto count = static_cast<float>(points.size());
    Matrix3 covariance;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            covariance[i][j] = static_cast<float>(products[i][j] - sums[i] * sums[j] / count) / count;
        }
    }
    return covariance;
}

/// Turns a pair of coordinates in their plane.
void Turn(float& a, float& b, double cosine, double sine) {
    const double oldA = a;
    a = static_cast<float>(cosine * oldA - sine * b);
    b = static_cast<float>(sine * oldA + cosine * b);
}

/// Clears the entry (p, q) of a symmetric matrix by a rotation, and turns the eigenvectors along.
void Eliminate(Matrix3& matrix, Matrix3& vectors, int p, int q) {
    const double entry = matrix[p][q];
    const double gap = double{matrix[q][q]} - matrix[p][p];
    // Against a far larger gap the angle is tiny, and theta squared would overflow.
    const bool negligible = std::abs(gap) + 100 * std::abs(entry) == std::abs(gap);
    // The entry must not be zero here, which Eigenvectors ensures. Of the two possible rotations
    // the smaller is taken. For diagonal entries 2 and 2 and an entry of 1, theta is 0 and the
    // tangent 1, so the diagonal becomes 1 and 3.
    const double theta = gap / (2 * entry);
    const double tangent = negligible ? entry / gap : (theta < 0 ? -1 : 1) / (std::abs(theta) + std::hypot(theta, 1.0));
    const double cosine = 1 / std::hypot(tangent, 1.0);
    const double sine = tangent * cosine;

    matrix[p][p] -= static_cast<float>(tangent * entry);
    matrix[q][q] += static_cast<float>(tangent * entry);
    matrix[p][q] = matrix[q][p] = 0;
    const int third = 3 - p - q;
    Turn(matrix[third][p], matrix[third][q], cosine, sine);
    matrix[p][third] = matrix[third][p];
    matrix[q][third] = matrix[third][q];
    for (int i = 0; i < 3; ++i) Turn(vectors[p][i], vectors[q][i], cosine, sine);
}

/// The cyclic Jacobi method.
Matrix3 Eigenvectors(Matrix3 matrix) {
    constexpr int kMaxSweeps = 50;
    constexpr int kCoarseSweeps = 3;  // These leave small entries for later.
    constexpr float kCoarseShare = 0.2f / 9;
    constexpr int kFirstDroppingSweep = 4;  // From here on, entries that cannot move the diagonal are dropped.
    constexpr std::pair<int, int> kUpperEntries[] = {{0, 1}, {0, 2}, {1, 2}};

    Matrix3 vectors = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        const float remainder = std::abs(matrix[0][1]) + std::abs(matrix[0][2]) + std::abs(matrix[1][2]);
        if (remainder < std::numeric_limits<float>::epsilon()) {
            break;
        }
        for (const auto& [p, q] : kUpperEntries) {
            // In the first three sweeps only entries above 0.2 / 9 of the remainder are turned:
            // above 0.02 if that is 0.9.
            const float size = std::abs(matrix[p][q]);
            const double diagonal = std::min(std::abs(matrix[p][p]), std::abs(matrix[q][q]));
            if (sweep >= kFirstDroppingSweep && diagonal + 100.0 * size == diagonal) {
                matrix[p][q] = matrix[q][p] = 0;
            } else if (size > (sweep < kCoarseSweeps ? kCoarseShare * remainder : 0)) {
                Eliminate(matrix, vectors, p, q);
            }
        }
    }
    return vectors;
}

oobb::Interval Project(std::span<const Vector3> points, Vector3 axis) {
    oobb::Interval range{kInfinity, -kInfinity};
    for (const Vector3& point : points) {
        const float distance = Vector3::Dot(point, axis);
        range = {std::min(range.min, distance), std::max(range.max, distance)};
    }
    return range;
}

}  // namespace

void oobb::Gen(std::span<const Vector3> points) {
    // A smaller set leaves the box as it was.
    if (points.size() < 4) {
        return;
    }
    const Matrix3 vectors = Eigenvectors(Covariance(points));
    center_ = {};
    for (int i = 0; i < 3; ++i) {
        const Interval range = Project(points, vectors[i]);
        // The axes are perpendicular unit vectors, so the midpoints along them add up to the
        // centre. A range of -1 to 3 adds 1 along its axis and gives an extent of 2.
        center_ += vectors[i] * ((range.min + range.max) / 2);
        axes_[i] = vectors[i].Normalized();
        extents_[i] = (range.max - range.min) / 2;
    }
}

bool oobb::containPoint(Vector3 point) const {
    const auto within = [&](int i) { return std::abs(Vector3::Dot(point - center_, axes_[i])) <= extents_[i]; };
    return within(0) && within(1) && within(2);
}

std::array<Vector3, 8> oobb::getCorners() const {
    const Vector3 c = center_;
    const Vector3 x = axes_[0] * extents_.x;
    const Vector3 y = axes_[1] * extents_.y;
    const Vector3 z = axes_[2] * extents_.z;
    // The order matters: the first four go round one face, and corners i and 7 - i are joined by
    // an edge to the opposite one. getFaceDirection and the edge table of DrawNormal rely on it.
    return {c - x + y + z, c - x - y + z, c + x - y + z, c + x + y + z,
            c + x + y - z, c + x - y - z, c - x - y - z, c - x + y - z};
}

Vector3 oobb::getEdgeDirection(int index) const {
    return index >= 0 && index < 3 ? (axes_[index] * (2 * extents_[index])).Normalized() : Vector3{};
}

Vector3 oobb::getFaceDirection(int index) const {
    const auto corners = getCorners();
    const auto normalAt = [&](int corner, int first, int second) {
        return Vector3::Cross(corners[first] - corners[corner], corners[second] - corners[corner]).Normalized();
    };
    // Faces 0, 1 and 2 are perpendicular to axes 2, 0 and 1, so an index means something else here
    // than in getEdgeDirection. The sign of a normal does not matter to intersects.
    switch (index) {
        case 0: return normalAt(1, 2, 0);
        case 1: return normalAt(2, 5, 3);
        case 2: return normalAt(2, 1, 5);
        default: return {};
    }
}

oobb::Interval oobb::getInterval(Vector3 axis) const {
    return Project(getCorners(), axis);
}

bool oobb::intersects(const oobb& other) const {
    const auto separates = [&](Vector3 axis) {
        const Interval mine = getInterval(axis);
        const Interval theirs = other.getInterval(axis);
        // Strict, so boxes that only touch do intersect: 0 to 2 and 2 to 5 are not separated.
        return mine.max < theirs.min || theirs.max < mine.min;
    };
    // Fifteen axes are tried: three face normals of each box and nine cross products of edges.
    // Exactly parallel edges give a zero axis, on which both intervals are 0 to 0 and nothing
    // separates.
    for (int i = 0; i < 3; ++i) {
        if (separates(getFaceDirection(i)) || separates(other.getFaceDirection(i))) {
            return false;
        }
        for (int j = 0; j < 3; ++j) {
            if (separates(Vector3::Cross(getEdgeDirection(i), other.getEdgeDirection(j)))) {
                return false;
            }
        }
    }
    return true;
}

void oobb::transform(const Matrix4x4& matrix) {
    center_ = matrix.MultiplyPoint(center_);
    // Scaling must not stay in the axes, as containPoint takes dot products with them for
    // distances.
    for (Vector3& axis : axes_) axis = matrix.MultiplyVector(axis).Normalized();
    extents_ = Vector3::Scale(extents_, Vector3::Abs(matrix.LossyScale()));
}

}  // namespace qv
