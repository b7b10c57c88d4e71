/*
 * Answers geometric questions about one triangle: equality, area, bound, plane, and whether a
 * point of its plane lies in it. The corners are borrowed pointers, while the bound and the plane
 * are built on first request and kept. The containment test projects the triangle on two axes
 * chosen from the normal and compares the point with each edge there. The containment window
 * repeats that choice of axes, so the two must change together.
 */
#include "engine/geometry/face.h"

#include <algorithm>
#include <cmath>

namespace qv::geometry {

SolidraFace::SolidraFace(SolidraVertex& vertex1, SolidraVertex& vertex2, SolidraVertex& vertex3)
    : v1(&vertex1),
      v2(&vertex2),
      v3(&vertex3),
      center_((vertex1.Position + vertex2.Position + vertex3.Position) * 0.3333333333333333) {}

bool SolidraFace::Equals(const SolidraFace& face) const {
    const auto same = [](const SolidraVertex* a, const SolidraVertex* b) { return a->Equals(*b); };
    // The three lines are the three rotations of one cyclic order, so the corner a face starts
    // from does not matter.
    return (same(v1, face.v1) && same(v2, face.v2) && same(v3, face.v3)) ||
           (same(v1, face.v2) && same(v2, face.v3) && same(v3, face.v1)) ||
           (same(v1, face.v3) && same(v2, face.v1) && same(v3, face.v2));
}

double SolidraFace::GetArea() const {
    const DVector3& p1 = v1->Position;
    const DVector3& p2 = v2->Position;
    const DVector3& p3 = v3->Position;
    // Half the product of two sides and the sine of the angle between them: legs of 3 and 4 at a
    // right angle give 3 * 4 * 1 * 0.5 = 6.
    return (p1 - p2).Length() * (p1 - p3).Length() * std::sin(DVector3::CalculateAngle(p2 - p1, p3 - p1)) * 0.5;
}

const SolidraBound& SolidraFace::GetBound() {
    // Reads the corners as they stand at the first call; a corner moved afterwards would not
    // change the kept bound.
    if (!boundCache_) boundCache_.emplace(v1->Position, v2->Position, v3->Position);
    return *boundCache_;
}

const SolidraPlane& SolidraFace::GetPlane() {
    if (!planeCache_) planeCache_.emplace(v1->Position, v2->Position, v3->Position);
    return *planeCache_;
}

namespace {

// The edge's value on the `value` axis where it passes the point's `parameter` coordinate, against the point's.
Side LinePosition(const DVector3& point, const DVector3& a, const DVector3& b, int parameter, int value) {
    const double t = SolidraFace::EqualityTolerance;
    const double pa = a[parameter], pb = b[parameter], pp = point[parameter];
    // An edge with almost no extent along `parameter` has no usable slope, and one that does not
    // span the point's coordinate says nothing about it; both count as NONE.
    if (!(std::abs(pa - pb) > t) || !((pp >= pa && pp <= pb) || (pp <= pa && pp >= pb))) return Side::NONE;
    const double slope = (b[value] - a[value]) / (pb - pa);
    // With an edge from (0, 0) to (4, 2) and a point at (2, 0), the slope is 0.5 and the edge's
    // value 1, above the point's 0: UP.
    const double lineValue = slope * pp + (a[value] - pa * slope);
    if (lineValue > point[value] + t) return Side::UP;
    if (lineValue < point[value] - t) return Side::DOWN;
    return Side::ON;
}

}  // namespace

Side SolidraFace::LinePositionInX(const DVector3& point, const DVector3& pointLine1, const DVector3& pointLine2) {
    return LinePosition(point, pointLine1, pointLine2, 1, 2);
}

Side SolidraFace::LinePositionInY(const DVector3& point, const DVector3& pointLine1, const DVector3& pointLine2) {
    return LinePosition(point, pointLine1, pointLine2, 0, 2);
}

Side SolidraFace::LinePositionInZ(const DVector3& point, const DVector3& pointLine1, const DVector3& pointLine2) {
    return LinePosition(point, pointLine1, pointLine2, 0, 1);
}

bool SolidraFace::ContainsPoint(const DVector3& point) {
    const DVector3 normal = GetNormal();
    Side (*position)(const DVector3&, const DVector3&, const DVector3&) = LinePositionInZ;
    // Drops the first axis along which the normal has a real component, so the projected triangle
    // does not collapse to a line.
    if (std::abs(normal.x) > EqualityTolerance)
        position = LinePositionInX;
    else if (std::abs(normal.y) > EqualityTolerance)
        position = LinePositionInY;
    const Side sides[3] = {position(point, v1->Position, v2->Position), position(point, v2->Position, v3->Position),
                           position(point, v3->Position, v1->Position)};
    bool up = false, down = false, on = false;
    for (const Side side : sides) {
        up = up || side == Side::UP;
        down = down || side == Side::DOWN;
        on = on || side == Side::ON;
    }
    // Inside, one edge passes above and another below. In the triangle (0,0), (4,0), (0,4), the
    // point (1,1) sees DOWN, UP and NONE and is held; (1,5) sees DOWN twice and is not.
    return (up && down) || on;
}

SolidraFace::Window SolidraFace::ContainmentWindow() {
    const DVector3 normal = GetNormal();
    Window window{};
    if (std::abs(normal.x) > EqualityTolerance)
        window.axes[0] = 1, window.axes[1] = 2;
    else if (std::abs(normal.y) > EqualityTolerance)
        window.axes[0] = 0, window.axes[1] = 2;
    else
        window.axes[0] = 0, window.axes[1] = 1;
    const DVector3* corners[3] = {&v1->Position, &v2->Position, &v3->Position};
    // An edge's value at a point is found through its slope, whose rounding grows with the slope and the size of
    // the coordinates: the window is widened by far more than that, and by the tolerance of the ON test.
    double steepest = 1, largest = 1;
    for (int e = 0; e < 3; ++e) {
        const DVector3& a = *corners[e];
        const DVector3& b = *corners[(e + 1) % 3];
        for (int k = 0; k < 2; ++k) {
            const double run = std::abs(a[window.axes[0]] - b[window.axes[0]]);
            const double rise = std::abs(a[window.axes[1]] - b[window.axes[1]]);
            // Edges with a shorter run are left out because LinePosition answers NONE for them, so
            // their slope never enters a test.
            if (run > EqualityTolerance) steepest = std::max(steepest, rise / run);
            largest = std::max({largest, std::abs(a[window.axes[k]]), std::abs(b[window.axes[k]])});
        }
    }
    const double margin = 1e-9 + 1e-12 * steepest * largest;
    for (int k = 0; k < 2; ++k) {
        const int axis = window.axes[k];
        window.low[k] = std::min({(*corners[0])[axis], (*corners[1])[axis], (*corners[2])[axis]}) - margin;
        window.high[k] = std::max({(*corners[0])[axis], (*corners[1])[axis], (*corners[2])[axis]}) + margin;
    }
    return window;
}

std::string SolidraFace::ToString() const {
    return v1->toString() + "\n" + v2->toString() + "\n" + v3->toString();
}

}  // namespace qv::geometry
