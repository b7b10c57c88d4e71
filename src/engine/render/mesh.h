#pragma once

#include <array>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/asset.h"

namespace qv::render {

/// The bones that move one vertex.
struct BoneWeight {
    std::array<int32_t, 4> bones{};
    std::array<float, 4> weights{};

    bool operator==(const BoneWeight&) const = default;
};

/// What the indices of a mesh draw.
enum class Topology {
    Triangles,  ///< Three indices a triangle.
    Lines       ///< Two indices a segment, one pixel wide.
};

/// Triangles, clockwise when seen from the front, or lines. Each vertex channel is empty or as long as `positions`.
struct Geometry {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;  ///< Along +u; Cross(normal, tangent) * w points along +v.
    std::vector<Vector2> uvs;       ///< (0, 0) is the bottom left corner of a texture.
    std::vector<Color> colors;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindPoses;              ///< From the mesh's space to each bone's.
    std::vector<std::vector<uint32_t>> subMeshes;  ///< Three vertex indices a triangle; one list for each material.
    Topology topology = Topology::Triangles;

    bool operator==(const Geometry&) const = default;

    /// Throws DecodeError for an index out of range or an incomplete triangle or segment; drops channels of the
    /// wrong length.
    void Validate();

    /// Averages the faces that share each vertex, weighted by area; nothing for lines. Validates first.
    void RecalculateNormals();
    /// From positions, normals and texture coordinates; a mesh without normals gets none. Validates first.
    void RecalculateTangents();
    /// Around the finite positions; empty at the origin when there are none.
    Bounds CalculateBounds() const;

    /// The indices of all sub-meshes, one after another.
    std::vector<uint32_t> Triangles() const;
};

/// Valid geometry with its bounds.
class Mesh final : public Asset {
public:
    Mesh() = default;
    /// Throws what Geometry::Validate throws.
    explicit Mesh(Geometry geometry, std::string meshName = {});

    const Geometry& GetGeometry() const { return geometry_; }
    /// Recalculates the bounds. Throws what Geometry::Validate throws, and then changes nothing.
    void SetGeometry(Geometry geometry);
    /// Hands the geometry over, so that its lists can be filled again without growing; the mesh is empty until the
    /// next SetGeometry.
    Geometry ReleaseGeometry();

    /// In the mesh's own space.
    const Bounds& GetBounds() const { return bounds_; }
    /// For meshes that a material makes larger than their vertices.
    void SetBounds(const Bounds& bounds);

    size_t VertexCount() const { return geometry_.positions.size(); }
    size_t SubMeshCount() const { return geometry_.subMeshes.size(); }
    size_t TriangleCount() const;

private:
    Geometry geometry_;
    Bounds bounds_;
};

}  // namespace qv::render
