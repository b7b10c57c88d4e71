#pragma once

#include "engine/render/drawable.h"
#include "engine/render/instancing/instance_batch.h"

namespace qv::render {

/// Draws every instance of a batch with one mesh and its materials: one call per sub-mesh, however many instances
/// there are. The instances carry their own matrices, so the node's place does not matter.
class InstancedRenderer : public Drawable {
public:
    /// Edge of the box, centred on the viewer, that stands for all instances when sorting and culling by layer; the
    /// GPU decides what is seen.
    float drawBoxSize = 10000;
    MeshPtr mesh;
    InstanceBatchPtr batch;

    InstancedRenderer() = default;
    InstancedRenderer(MeshPtr shownMesh, MaterialPtr material, InstanceBatchPtr instances);

    Bounds WorldBounds() const override;
    void Collect(const View& view, DrawList& list) override;

private:
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv::render
