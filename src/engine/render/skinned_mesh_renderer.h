#pragma once

#include "engine/render/mesh_renderer.h"

namespace qv::render {

/// Draws a mesh bent by bones. The vertices are moved on the processor, and only after a bone has moved.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    /// One for each bind pose. What a missing bone would move stays with this component's node.
    std::vector<Handle<Node>> bones;

    using MeshRenderer::MeshRenderer;

    /// The mesh as it stands now, in world space; none without a mesh. It changes with the next pose.
    const Mesh* Posed() const;

    Bounds WorldBounds() const override;
    void Collect(const View& view, DrawList& list) override;

private:
    void CloneOnto(Node& copy) const override;

    mutable MeshPtr posed_;
    mutable std::vector<Matrix4x4> posedWith_;
    mutable std::pair<uint64_t, uint64_t> posedFrom_;  ///< The mesh's id and revision.
};

}  // namespace qv::render
