/*
 * Bends a mesh on the processor and lists the result in world space. Posed builds a palette of
 * bone matrices, compares it and the mesh's revision with those of the last pose, and skins again
 * only on a difference. Bounds and drawing both go through Posed, so they share the cached mesh.
 * Cloning points bones at their counterparts in the copy.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/render/mesh.h"
#include "engine/scene/node.h"

namespace qv::render {
namespace {

/// The last of `palette` serves vertices without weights and bones out of range.
Matrix4x4 Blend(const BoneWeight& influence, const std::vector<Matrix4x4>& palette) {
    Matrix4x4 blended = Matrix4x4::Zero();
    float total = 0;
    for (size_t i = 0; i < influence.bones.size(); ++i) {
        const Matrix4x4& bone = palette[std::min(static_cast<size_t>(influence.bones[i]), palette.size() - 1)];
        for (int column = 0; column < 4; ++column) {
            blended.columns[column] = blended.columns[column] + bone.columns[column] * influence.weights[i];
        }
        total += influence.weights[i];
    }
    // Written as a negation so that a NaN total also takes the fallback.
    if (!(total > 0)) {
        return palette.back();
    }
    // Weights need not add up to 1: 0.5 and 0.25 count as two thirds and one third.
    for (Vector4& column : blended.columns) column = column / total;
    return blended;
}

Geometry Skin(Geometry geometry, const std::vector<Matrix4x4>& palette) {
    for (size_t i = 0; i < geometry.positions.size(); ++i) {
        const Matrix4x4 skin = geometry.boneWeights.empty() ? palette.back() : Blend(geometry.boneWeights[i], palette);
        geometry.positions[i] = skin.MultiplyPoint(geometry.positions[i]);
        if (!geometry.normals.empty()) {
            geometry.normals[i] = skin.MultiplyVector(geometry.normals[i]).Normalized();
        }
        if (!geometry.tangents.empty()) {
            // Only the direction turns; w is kept as it was.
            geometry.tangents[i] = {skin.MultiplyVector(geometry.tangents[i].Xyz()).Normalized(),
                                    geometry.tangents[i].w};
        }
    }
    return geometry;
}

/// The node of a clone that stands where `bone` stands in the original; `bone` itself if it was not cloned along.
Node* Counterpart(Node* bone, const Node& original, Node& copy) {
    const Node* ancestor = &original;
    Node* twin = &copy;
    // Climbs both trees in step until the original's ancestor contains the bone. For a renderer at
    // Body/Skin and a bone at Body/Hips/Spine, it climbs one level to Body and then looks up
    // "Hips/Spine" under the copy's Body. Differing names mean the bone lies outside what was
    // cloned.
    while (bone && !bone->IsWithin(*ancestor)) {
        ancestor = ancestor->Parent();
        twin = twin->Parent();
        if (!ancestor || !twin || ancestor->Name() != twin->Name()) {
            return bone;
        }
    }
    std::string path;
    for (const Node* step = bone; step && step != ancestor; step = step->Parent()) {
        path = path.empty() ? step->Name() : step->Name() + '/' + path;
    }
    return !bone ? nullptr : (path.empty() ? twin : twin->Find(path));
}

}  // namespace

const Mesh* SkinnedMeshRenderer::Posed() const {
    if (!mesh) {
        return nullptr;
    }
    const Geometry& geometry = mesh->GetGeometry();
    // Each entry starts as this node's matrix, which missing bones keep. The extra last entry is
    // the fallback that Blend and Skin use.
    std::vector<Matrix4x4> palette(geometry.bindPoses.size() + 1, GetNode().LocalToWorld());
    for (size_t i = 0; i < std::min(bones.size(), geometry.bindPoses.size()); ++i) {
        if (bones[i]) {
            // The bind pose takes a vertex into the bone's space, and the bone then takes it to
            // the world.
            palette[i] = bones[i]->LocalToWorld() * geometry.bindPoses[i];
        }
    }
    // The palette's last entry is the node's own matrix, so moving the node alone also causes new
    // skinning.
    if (const std::pair source{mesh->Id(), mesh->Revision()}; source != posedFrom_ || palette != posedWith_) {
        posed_ = posed_ ? posed_ : std::make_shared<Mesh>();
        // Skin works on its own copy of the geometry, leaving the shared source mesh unchanged.
        posed_->SetGeometry(Skin(geometry, palette));
        posedFrom_ = source;
        posedWith_ = std::move(palette);
    }
    return posed_.get();
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Mesh* posed = Posed();
    return posed ? posed->GetBounds() : MeshRenderer::WorldBounds();
}

void SkinnedMeshRenderer::Collect(const View&, DrawList& list) {
    if (const Mesh* posed = Posed()) {
        // Identity, because the posed vertices are already in world space; the node's matrix would
        // move them twice.
        list.Add(*posed, materials, Matrix4x4::Identity(), GetNode().Layer(), *this);
    }
}

void SkinnedMeshRenderer::CloneOnto(Node& copy) const {
    auto& clone = copy.AddComponent<SkinnedMeshRenderer>(mesh, nullptr);
    clone.CopyDrawable(*this);
    for (const Handle<Node>& bone : bones) clone.bones.emplace_back(Counterpart(bone.Get(), GetNode(), copy));
}

}  // namespace qv::render
