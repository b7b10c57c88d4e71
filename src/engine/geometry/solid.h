#pragma once

#include <span>
#include <vector>

#include "engine/geometry/dvector3.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"

namespace qv::geometry {

/// A triangle mesh in world space and double precision: what goes into the boolean modeller and what comes out.
/// It owns its arrays; readers return copies.
class Solid {
public:
    Solid() = default;
    Solid(std::span<const DVector3> vertices, std::span<const int32_t> indices, std::span<const Vector2> uvs,
          std::span<const Color> colors);
    /// Widens a mesh's positions and takes them to world space with its local-to-world matrix.
    Solid(std::span<const Vector3> vertices, std::span<const int32_t> indices, std::span<const Vector2> uvs,
          std::span<const Color> colors, const Matrix4x4& localToWorld);

    /// Without indices the positions are kept as zeros, of the same count.
    void setData(std::span<const DVector3> vertices, std::span<const int32_t> indices, std::span<const Vector2> uvs,
                 std::span<const Color> colors);

    std::vector<DVector3> getVertices() const { return vertices_; }
    std::vector<int32_t> getIndices() const { return indices_; }
    std::vector<Vector2> getUVs() const { return uvs_; }
    std::vector<Color> getColor() const { return colors_; }
    /// Views without a copy, for readers that only look.
    std::span<const DVector3> Vertices() const { return vertices_; }
    std::span<const int32_t> Indices() const { return indices_; }
    std::span<const Color> Colors() const { return colors_; }

    /// No triangles.
    bool isEmpty() const { return indices_.empty(); }
    /// The arrays are the geometry: there is nothing further to build.
    void defineGeometry() {}
    /// Adds to every x and y.
    void translate(double dx, double dy);
    /// About the x axis, then the y axis, through the mean position; radians.
    void rotate(double dx, double dy);
    /// Not a number without vertices.
    DVector3 getMean() const;
    /// Adds to every z.
    void zoom(double dz);
    void scale(double dx, double dy, double dz);

private:
    std::vector<int32_t> indices_;
    std::vector<DVector3> vertices_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
};

}  // namespace qv::geometry
