#pragma once

#include <string>
#include <vector>

#include "engine/geometry/dvector3.h"
#include "engine/geometry/tolerances.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace qv::geometry {

/// Where a vertex or face lies relative to the other operand of a boolean operation.
enum class Status : int32_t {
    UNKNOWN = 0,   ///< Not classified yet.
    INSIDE = 1,    ///< Inside the other solid.
    OUTSIDE = 2,   ///< Outside the other solid.
    SAME = 3,      ///< On the other solid's surface, facing the same way.
    OPPOSITE = 4,  ///< On the other solid's surface, facing the other way.
    BOUNDARY = 5,  ///< A vertex where the two surfaces cross.
};

/// A corner shared by the faces of one operand. Faces and neighbours refer to vertices by address, so an operand
/// keeps its vertices where they were made.
class SolidraVertex {
public:
    /// Positions closer than this on every axis are one vertex.
    static constexpr double EqualityTolerance = kVertexTolerance;

    SolidraVertex(const DVector3& position, Status vertexStatus, Vector2 uv, qv::Color color)
        : Position(position), UV(uv), Color(color), status_(vertexStatus) {}
    SolidraVertex(const DVector3& position, Vector2 uv, qv::Color color)
        : SolidraVertex(position, Status::UNKNOWN, uv, color) {}
    SolidraVertex(double x, double y, double z, Status vertexStatus, Vector2 uv, qv::Color color)
        : SolidraVertex(DVector3(x, y, z), vertexStatus, uv, color) {}
    SolidraVertex(double x, double y, double z, Vector2 uv, qv::Color color)
        : SolidraVertex(DVector3(x, y, z), Status::UNKNOWN, uv, color) {}
    /// At the origin, unclassified, without neighbours.
    SolidraVertex() = default;

    const DVector3& GetPosition() const { return Position; }
    Vector2 GetUV() const { return UV; }
    qv::Color GetColor() const { return Color; }
    Status GetStatus() const { return status_; }
    /// Ignores a value outside the enumeration.
    void SetStatus(Status status);

    /// A copy, in the order the neighbours were added.
    std::vector<SolidraVertex*> GetAdjacentVertices() const { return adjacentVertices_; }
    const std::vector<SolidraVertex*>& AdjacentVertices() const { return adjacentVertices_; }
    /// Adds the vertex unless it is already a neighbour.
    void AddAdjacentVertex(SolidraVertex& vertex);

    /// Gives the status to this vertex and to every UNKNOWN vertex reached from it through UNKNOWN vertices. An
    /// UNKNOWN status is only stored, never spread: spreading it would find UNKNOWN neighbours for ever.
    void Mark(Status status);

    /// The positions agree within the vertex tolerance; texture coordinate and colour do not count.
    bool Equals(const SolidraVertex& other) const { return Position.Equals(other.Position, EqualityTolerance); }
    /// "(x, y, z)".
    std::string toString() const;

    DVector3 Position;
    Vector2 UV;
    qv::Color Color;

private:
    std::vector<SolidraVertex*> adjacentVertices_;
    Status status_ = Status::UNKNOWN;
};

}  // namespace qv::geometry
