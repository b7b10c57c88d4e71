#pragma once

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
    /// Replaces the colliders with those of the shape, and returns the new ones.
    std::vector<physics::Collider*> AddMeshCollider(Node& node, const render::MeshPtr& mesh);
};

}  // namespace qv
