/*
 * Stores a triangle mesh unscaled and answers which triangles lie near a box. Queries come in
 * scaled space: the box is divided by the scale, Bullet's tree is searched, and `ScalingCallback`
 * scales each triangle found before the visitor sees it. One mesh and one tree thus serve every
 * scale, but no component of a scale may be zero.
 */
#include "engine/physics/internal/mesh_data.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace qv::physics::internal {
namespace {

/// Bullet's compact tree has 21 bits for a triangle's number.
constexpr int kMaxCompactTriangles = 1 << 21;

class ScalingCallback final : public btTriangleCallback {
public:
    ScalingCallback(const btVector3& scale, const TriangleVisitor& visitor) : scale_(scale), visitor_(visitor) {}

    void processTriangle(btVector3* corners, int, int) override {
        Triangle triangle{corners[0] * scale_, corners[1] * scale_, corners[2] * scale_};
        // A mirror image would otherwise turn the mesh inside out.
        if (scale_.x() * scale_.y() * scale_.z() < 0) {
            std::swap(triangle[1], triangle[2]);
        }
        visitor_(triangle);
    }

private:
    btVector3 scale_;
    const TriangleVisitor& visitor_;
};

}  // namespace

// The parameters are empty once moved from, so the bounds read the members, which are declared and
// therefore initialised first.
MeshData::MeshData(std::vector<Vector3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      bounds_{ToBullet(vertices_[0]), ToBullet(vertices_[0])} {
    for (const Vector3 vertex : vertices_) {
        bounds_.min.setMin(ToBullet(vertex));
        bounds_.max.setMax(ToBullet(vertex));
    }
}

MeshData::~MeshData() = default;

// The hull is that of the unscaled mesh.
const Hull& MeshData::GetHull() {
    if (!hull_) {
        hull_ = Hull::Around(vertices_);
    }
    return *hull_;
}

void MeshData::VisitNear(const btVector3& scale, const Aabb& box, const TriangleVisitor& visitor) {
    ScalingCallback callback(scale, visitor);
    const Aabb unscaled = box.Scaled(Splat(1) / scale);
    Tree().processAllTriangles(&callback, unscaled.min, unscaled.max);
}

void MeshData::VisitAlong(const btVector3& scale, const Aabb& box, const btVector3& travel,
                          const TriangleVisitor& visitor) {
    ScalingCallback callback(scale, visitor);
    const Aabb unscaled = box.Scaled(Splat(1) / scale);
    // The cast moves a centre point, so the box is passed as extents around it.
    const btVector3 start = unscaled.Center();
    Tree().performConvexcast(&callback, start, start + travel / scale, -unscaled.Extents(), unscaled.Extents());
}

btBvhTriangleMeshShape& MeshData::Tree() {
    if (!tree_) {
        const int count = static_cast<int>(indices_.size() / 3);
        // The array refers to the two vectors without copying them, so neither may change or
        // reallocate while the tree exists.
        triangles_ = std::make_unique<btTriangleIndexVertexArray>(
            count, reinterpret_cast<int*>(indices_.data()), 3 * sizeof(uint32_t), static_cast<int>(vertices_.size()),
            &vertices_[0].x, sizeof(Vector3));
        tree_ = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), count < kMaxCompactTriangles, bounds_.min,
                                                         bounds_.max);
    }
    return *tree_;
}

}  // namespace qv::physics::internal
