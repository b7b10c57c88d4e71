/*
 * Gets meshes from memory or by a request, and works out how they fit a part: a factor per axis
 * from the mesh's extent, and an offset from its first bind pose. It keeps no state of its own;
 * results go into the part's size rule or its node.
 */
#include "world/parts/meshes/mesh_system.h"

#include "engine/render/mesh.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/scene_primitive.h"

namespace qv::MeshSystem {
namespace {

constexpr double kThinnestExtent = 0.0001;
/// Maps store this very number, which is not quite 1000.
constexpr float kFlatAxisFactor = 999.99994f;

// An extent of 4 gives 0.25 and one of 0.5 gives 2. A flat axis, such as that of a plane, would
// divide by zero and takes the fixed factor.
float FactorFor(float extent) {
    return extent < kThinnestExtent ? kFlatAxisFactor : 1 / extent;
}

Vector3 ScaledWithNode(const QVScenePrimitive& part, Vector3 offset) {
    const Node* node = part.GetGameObject();
    return node ? Vector3::Scale(offset, node->LocalScale()) : offset;
}

}  // namespace

void RequestMesh(QVEntity& entity, const std::string& assetId, std::function<void(const MeshData*)> arrived) {
    // A built-in mesh is in memory, and its answer needs no request that outlives this call.
    if (const MeshDataPtr data = GameResourceManager::Instance().TakeFromMemory<MeshData>(assetId)) {
        if (Handle(entity)) arrived(data.get());
        return;
    }
    // The load can outlast the entity, so the callback holds a handle and tests it before
    // answering.
    auto onLoad = [asker = Handle(entity), arrived = std::move(arrived)](const MeshDataPtr& data) {
        if (asker) arrived(data.get());
    };
    GameResourceManager::Instance().LoadQVAsset<MeshData>(assetId, std::move(onLoad),
                                                          {.srcObj = &entity, .priority = PriorityEnum::Mesh});
}

void SetMeshSize(QVScenePrimitive& part, Vector3 meshSize, bool luaMerge) {
    if (Node* node = part.GetGameObject(); node && luaMerge) node->SetLocalScale(Vector3::One());
    part.Size.StoreRule({.scaleFact = {FactorFor(meshSize.x), FactorFor(meshSize.y), FactorFor(meshSize.z)}});
}

std::optional<Vector3> BindPoseOffset(const render::MeshPtr& mesh) {
    if (!mesh || mesh->GetGeometry().bindPoses.empty()) return std::nullopt;
    return mesh->GetGeometry().bindPoses.front().Position();
}

Vector3 GetHumanOffset(const QVScenePrimitive& part) {
    const QVMeshRenderComponent& render = part.MeshRender;
    // A loaded mesh without bind poses gives zero here, not the stored offset.
    return ScaledWithNode(part, render.Mesh() ? BindPoseOffset(render.Mesh()).value_or(Vector3{})
                                              : render.BindPossPositionOffsetRecord());
}

void SetHumanOffset(QVScenePrimitive& part) {
    if (part.GetGameObject())
        part.Transform.SetLocalPosition(part.MeshRender.Mesh() ? GetHumanOffset(part) : Vector3{});
}

}  // namespace qv::MeshSystem
