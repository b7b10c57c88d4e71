#pragma once

#include <memory>
#include <optional>

#include "engine/base/chunk_memory.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/element.h"
#include "engine/physics/material.h"
#include "engine/physics/query.h"

namespace qv::physics {

namespace internal {
struct Fixture;
struct Shape;
}  // namespace internal

/// A shape on a node, scaled with it and on its layer. It is part of the nearest body at or above that node, and static
/// if there is none. Sizes are in the node's local space; their signs are ignored.
class Collider : public Element {
public:
    ~Collider() override;

    /// Colliders of one class lie together, in the order that they are made: see ChunkMemory. The destructor is
    /// virtual, so a delete through any base gets the size of the class that was made.
    static void* operator new(size_t bytes) { return ChunkMemory::Allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { ChunkMemory::Free(block, bytes); }

    /// A trigger stops nothing and reports what overlaps it. One of the two colliders must belong to a body.
    bool IsTrigger() const;
    void SetTrigger(bool trigger);

    const Material& GetMaterial() const;
    void SetMaterial(const Material& material);
    /// False until `SetMaterial` has been called.
    bool HasMaterial() const { return hasMaterial_; }

    /// Null for a static collider.
    Body* AttachedBody() const;

    /// The axis-aligned box around it; of no size while it is not active.
    Bounds WorldBounds();

    /// Casts a ray at this collider alone.
    std::optional<Hit> Raycast(const Ray& ray, float maxDistance = kInfinity);

    /// Keeps this collider and another from colliding and triggering, for as long as both live, or lets them again.
    void IgnoreCollision(Collider& other, bool ignore = true);
    bool IgnoresCollision(const Collider& other) const;

protected:
    Collider();

    /// Stores a value that the shape depends on.
    template <class T>
    void Change(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            shapeKnown_ = false;
            Invalidate();
        }
    }

    /// Adds a `T` with this collider's common settings to a node.
    template <class T>
    T& AddCopy(Node& node) const;

    /// Takes the counterpart out of its world until the next `Sync`.
    void Withdraw();

    Vector3 center_;

private:
    /// Nothing if there is nothing to collide with. `mayBeConcave` is false where only convex shapes work.
    virtual std::optional<internal::Shape> MakeShape(Vector3 scale, bool mayBeConcave) const = 0;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnNodeChanged(NodeChange changes, Node& origin) override;
    bool AwaitsUpdate(NodeChange changes) const override;
    void Sync() override;
    void PrefetchSync(int step) const override;

    /// The counterpart, up to date; null while it is not in a world.
    const internal::Fixture* Current();
    /// `FindBody`, climbing the tree only when its answer may have changed.
    Body* BodyBehind();

    bool hasMaterial_ = false;
    /// The fixture's shape is the one that `MakeShape` gives now for `shapeMayBeConcave_`: nothing that it is made
    /// from, the node's world scale included, has changed since. An animated limb syncs in every frame, and making its
    /// shape again climbed through its stale nodes for their scales.
    bool shapeKnown_ = false;
    bool shapeMayBeConcave_ = false;
    /// What `BodyBehind` found, while `bodyKnown_`, and `Body::Comings` then.
    Body* body_ = nullptr;
    uint32_t bodyComings_ = 0;
    bool bodyKnown_ = false;
    std::unique_ptr<internal::Fixture> fixture_;
};

/// A collider of a simple shape, which may lie off its node's origin.
class PrimitiveCollider : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center) { Change(center_, center); }
};

class BoxCollider final : public PrimitiveCollider {
public:
    explicit BoxCollider(Vector3 size = Vector3::One()) : size_(size) {}

    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size) { Change(size_, size); }

private:
    std::optional<internal::Shape> MakeShape(Vector3 scale, bool mayBeConcave) const override;
    void CloneOnto(Node& copy) const override;

    Vector3 size_;
};

/// It stays round: the radius takes the largest of the node's three scales.
class SphereCollider final : public PrimitiveCollider {
public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius) { Change(radius_, radius); }

private:
    std::optional<internal::Shape> MakeShape(Vector3 scale, bool mayBeConcave) const override;
    void CloneOnto(Node& copy) const override;

    float radius_;
};

enum class Axis : uint8_t { X, Y, Z };

/// Its radius takes the larger of the two scales across its axis.
class CapsuleCollider final : public PrimitiveCollider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2) : radius_(radius), height_(height) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius) { Change(radius_, radius); }

    /// From tip to tip.
    float Height() const { return height_; }
    void SetHeight(float height) { Change(height_, height); }

    Axis Direction() const { return direction_; }
    void SetDirection(Axis direction) { Change(direction_, direction); }

private:
    std::optional<internal::Shape> MakeShape(Vector3 scale, bool mayBeConcave) const override;
    void CloneOnto(Node& copy) const override;

    float radius_;
    float height_;
    Axis direction_ = Axis::Y;
};

/// The triangles of a mesh, or their convex hull. As a trigger or on a dynamic body it always acts as the hull.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(CollisionMesh mesh = {}, bool convex = false) : mesh_(std::move(mesh)), convex_(convex) {}

    const CollisionMesh& Mesh() const { return mesh_; }
    void SetMesh(CollisionMesh mesh);

    bool IsConvex() const { return convex_; }
    void SetConvex(bool convex) { Change(convex_, convex); }

private:
    std::optional<internal::Shape> MakeShape(Vector3 scale, bool mayBeConcave) const override;
    void CloneOnto(Node& copy) const override;

    CollisionMesh mesh_;
    bool convex_;
};

}  // namespace qv::physics
