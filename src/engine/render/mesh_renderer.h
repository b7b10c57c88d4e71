#pragma once

#include "engine/render/drawable.h"

namespace qv::render {

/// Draws a mesh at its node.
class MeshRenderer : public Drawable {
public:
    MeshPtr mesh;

    MeshRenderer() = default;
    MeshRenderer(MeshPtr shownMesh, MaterialPtr material);

    Bounds WorldBounds() const override;
    void Collect(const View& view, DrawList& list) override;

private:
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv::render
