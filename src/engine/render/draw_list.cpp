/*
 * Splits a mesh into draw items, one for each sub-mesh that has a material, each with the whole
 * mesh's world bounds.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/mesh.h"

namespace qv::render {

void DrawList::Add(const Mesh& mesh, std::span<const MaterialPtr> materials, const Matrix4x4& localToWorld, int layer,
                   const DrawOptions& options) {
    const Bounds bounds = mesh.GetBounds().Transformed(localToWorld);
    if (materials.empty() || !bounds.center.IsFinite() || !bounds.extents.IsFinite()) {
        return;
    }
    for (size_t subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh) {
        // With 2 materials and 4 sub-meshes, sub-meshes 1 to 3 all take material 1.
        if (const MaterialPtr& material = materials[std::min(subMesh, materials.size() - 1)]) {
            items.push_back({&mesh, subMesh, material.get(), localToWorld, bounds, layer, options});
        }
    }
}

}  // namespace qv::render
