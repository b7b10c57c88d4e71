#pragma once

#include <array>
#include <span>

#include "world/parts/components/mesh_component.h"
#include "world/parts/scene_primitive.h"

namespace qv {

/// A part with one of the built-in shapes: the base of plain parts, seats, hooks and spawn points.
class QVBasePart : public QVScenePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Base("BasePart", QVBasePartIndex); }
    QVMeshComponent Mesh{*this};

    void Awake() override;
    /// Only a ring keeps its hole.
    bool IsNeedConvex() const override { return Mesh.Shape() != MeshTypes::Annulus; }

    /// Shows the mesh of its shape, fits the size to the shape and replaces the collider.
    void SetMesh(const render::MeshPtr& mesh);

private:
    /// The colliders made for one shape, kept in place: every part of a map makes one list as it loads.
    class ShapeColliders {
    public:
        /// A ladder's rails and rungs.
        static constexpr size_t kMost = 6;

        void Add(physics::Collider& collider) {
            colliders_.at(count_) = &collider;
            ++count_;
        }
        std::span<physics::Collider* const> All() const { return {colliders_.data(), count_}; }

    private:
        std::array<physics::Collider*, kMost> colliders_{};
        size_t count_ = 0;
    };

    /// Replaces the colliders with those of the shape, and returns the new ones.
    ShapeColliders AddMeshCollider(Node& node, const render::MeshPtr& mesh);
    static ShapeColliders AddLadderColliders(Node& node);
};

}  // namespace qv
