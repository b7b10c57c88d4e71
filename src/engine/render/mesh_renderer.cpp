/*
 * Puts a shared mesh into the draw list at its node's transform and layer; without a mesh, nothing
 * is listed.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh.h"
#include "engine/scene/node.h"

namespace qv::render {

MeshRenderer::MeshRenderer(MeshPtr shownMesh, MaterialPtr material) : mesh(std::move(shownMesh)) {
    SetMaterial(std::move(material));
}

Bounds MeshRenderer::WorldBounds() const {
    return (mesh ? mesh->GetBounds() : Bounds{}).Transformed(GetNode().LocalToWorld());
}

void MeshRenderer::Collect(const View&, DrawList& list) {
    if (mesh) {
        list.Add(*mesh, materials, GetNode().LocalToWorld(), GetNode().Layer(), *this);
    }
}

void MeshRenderer::CloneOnto(Node& copy) const {
    // Null stands in for the material until CopyDrawable runs; the mesh itself is shared, not
    // duplicated.
    copy.AddComponent<MeshRenderer>(mesh, nullptr).CopyDrawable(*this);
}

}  // namespace qv::render
