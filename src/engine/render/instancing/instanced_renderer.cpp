/*
 * Puts a mesh into the draw list under the identity matrix and attaches the batch to the items
 * this adds, so that its instances supply the transforms.
 */
#include "engine/render/instancing/instanced_renderer.h"

#include "engine/render/mesh.h"
#include "engine/scene/node.h"

namespace qv::render {

InstancedRenderer::InstancedRenderer(MeshPtr shownMesh, MaterialPtr material, InstanceBatchPtr instances)
    : mesh(std::move(shownMesh)), batch(std::move(instances)) {
    SetMaterial(std::move(material));
}

Bounds InstancedRenderer::WorldBounds() const {
    return {GetNode().Position(), Vector3::One() * drawBoxSize};
}

void InstancedRenderer::Collect(const View& view, DrawList& list) {
    if (!mesh || !batch || batch->Count() == 0) {
        return;
    }
    const size_t first = list.items.size();
    list.Add(*mesh, materials, Matrix4x4::Identity(), GetNode().Layer(), *this);
    // The call may append several items, so each one from `first` on gets the batch.
    for (size_t i = first; i < list.items.size(); ++i) {
        list.items[i].batch = batch.get();
        list.items[i].bounds = {view.position, Vector3::One() * drawBoxSize};
    }
}

void InstancedRenderer::CloneOnto(Node& copy) const {
    // The clone shares the batch, so a change to its instances shows in both renderers.
    auto& made = copy.AddComponent<InstancedRenderer>(mesh, nullptr, batch);
    made.CopyDrawable(*this);
    made.drawBoxSize = drawBoxSize;
}

}  // namespace qv::render
