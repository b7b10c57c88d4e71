#pragma once

#include <optional>
#include <string>

#include "engine/geometry/bound.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/vertex.h"

namespace qv::geometry {

class Object3D;
class PerturbationRandom;

/// Where a face edge passes a point, in a projection on an axis plane.
enum class Side : int32_t { UP = 0, DOWN = 1, ON = 2, NONE = 3 };

/// A triangle of one operand over its shared vertices, in winding order: (v2 - v1) × (v3 - v1) points outward.
class SolidraFace {
public:
    static constexpr double EqualityTolerance = kEqualityTolerance;

    SolidraFace(SolidraVertex& vertex1, SolidraVertex& vertex2, SolidraVertex& vertex3);
    /// Without corners: they must be set before the face answers anything.
    SolidraFace() = default;

    /// The same corners, by position, in the same cyclic order; the reversed order differs.
    bool Equals(const SolidraFace& face) const;
    const DVector3& GetCenter() const { return center_; }
    Status GetStatus() const { return status_; }
    void SetStatus(Status status) { status_ = status; }
    double GetArea() const;
    /// Computed once and kept.
    const SolidraBound& GetBound();
    /// Computed once and kept, even when the face is inverted later.
    const SolidraPlane& GetPlane();
    DVector3 GetNormal() { return GetPlane().Normal(); }
    /// Reverses the winding; the kept plane, bound and centre stay.
    void Invert() { std::swap(v1, v2); }

    /// For a point in the face's plane: whether it lies in the triangle or on its edges.
    bool ContainsPoint(const DVector3& point);

    /// The box, in the two axes that ContainsPoint projects on, outside which it is false for every point: a cheap
    /// test that passes over most faces before the exact one.
    struct Window {
        int axes[2];
        double low[2], high[2];

        bool Holds(const DVector3& point) const {
            return point[axes[0]] >= low[0] && point[axes[0]] <= high[0] && point[axes[1]] >= low[1] &&
                   point[axes[1]] <= high[1];
        }
    };
    Window ContainmentWindow();
    static Side LinePositionInX(const DVector3& point, const DVector3& pointLine1, const DVector3& pointLine2);
    static Side LinePositionInY(const DVector3& point, const DVector3& pointLine1, const DVector3& pointLine2);
    static Side LinePositionInZ(const DVector3& point, const DVector3& pointLine1, const DVector3& pointLine2);

    /// Takes the status of the first corner that is INSIDE or OUTSIDE; false when none is.
    bool SimpleClassify();
    /// Casts a ray from the centre along the normal into the other operand.
    void RayTraceClassify(Object3D& object, PerturbationRandom& random);

    /// The relative cost of testing a ray against a face.
    static constexpr double GetIntersectCost() { return 350; }
    std::string ToString() const;

    SolidraVertex* v1 = nullptr;
    SolidraVertex* v2 = nullptr;
    SolidraVertex* v3 = nullptr;
    /// The face lies in a flat region of its input mesh.
    bool cuttingSurface = false;

private:
    DVector3 center_;
    std::optional<SolidraBound> boundCache_;
    std::optional<SolidraPlane> planeCache_;
    Status status_ = Status::UNKNOWN;
};

}  // namespace qv::geometry
