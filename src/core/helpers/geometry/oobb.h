#pragma once

#include <array>
#include <span>

#include "engine/math/vector3.h"

namespace qv {

struct Matrix4x4;

/// An oriented box around a set of points, along their principal axes. All zero until it is fitted.
class oobb {
public:
    struct Interval {
        float min = 0, max = 0;
    };

    oobb() = default;
    explicit oobb(std::span<const Vector3> points) { Gen(points); }

    /// Fits the box. Fewer than four points leave it as it is.
    void Gen(std::span<const Vector3> points);
    void reset() { *this = {}; }

    Vector3 Center() const { return center_; }
    Vector3 xAxis() const { return axes_[0]; }
    Vector3 yAxis() const { return axes_[1]; }
    Vector3 zAxis() const { return axes_[2]; }

    /// The half sizes along the three axes, which are not sorted by length.
    Vector3 Extents() const { return extents_; }

    /// The faces count as inside.
    bool containPoint(Vector3 point) const;

    /// Corners 0 to 3 go round the +z face and 4 to 7 round the -z face; corner i faces corner 7 - i.
    std::array<Vector3, 8> getCorners() const;

    /// Unit vectors for indices 0 to 2; zero for other indices and where the box is flat.
    Vector3 getEdgeDirection(int index) const;
    Vector3 getFaceDirection(int index) const;

    /// The range of the corners' projections on `axis`.
    Interval getInterval(Vector3 axis) const;

    /// Boxes that touch intersect.
    bool intersects(const oobb& other) const;

    void transform(const Matrix4x4& matrix);

private:
    Vector3 center_;
    std::array<Vector3, 3> axes_;
    Vector3 extents_;
};

}  // namespace qv
