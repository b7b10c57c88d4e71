#include "world/settings/nav_mesh_builder.h"

#include <unordered_map>

#include "core/runtime/layer_define.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "engine/tasks/guarded_call.h"
#include "world/parts/scene_primitive.h"
#include "world/settings/game_setting.h"

namespace qv {
namespace {

/// The region that every bake covers.
constexpr Bounds kBakedRegion{{}, Vector3{1024, 1024, 1024}};

/// A bake reads its triangles in the background, so it gets copies that nothing else changes.
struct Triangles {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

bool IsOnMapLayer(const Node& node) {
    return (LayerDefine::CullLayerMask & (1 << node.Layer())) != 0;
}

}  // namespace

QVNavMeshBuilder& QVNavMeshBuilder::Instance() {
    static QVNavMeshBuilder builder;
    return builder;
}

void QVNavMeshBuilder::StashMeshObj(QVScenePrimitive& part, const render::MeshPtr& mesh) {
    Node* node = part.GetGameObject();
    if (!mesh || !node || !IsOnMapLayer(*node)) return;
    // One entry a part: the mesh that it had before must not stay in later bakes.
    sources_[Handle<QVScenePrimitive>(part)] = {*node, mesh};
    needRefreshSources_ = true;
}

void QVNavMeshBuilder::PopMeshObj(QVScenePrimitive& part) {
    if (sources_.Remove(Handle<QVScenePrimitive>(part))) needRefreshSources_ = true;
}

void QVNavMeshBuilder::WaitForCalculate(std::function<void()> callback) {
    waiting_.push_back(std::move(callback));
    needUpdate_ = true;
}

void QVNavMeshBuilder::CalculateNavMesh(float agentRadius, float agentHeight, float agentSlope, float stepHeight,
                                        int32_t owner) {
    QVGameSetting* settings = QVGameSetting::Of(owner);
    if (!settings) return;
    settings->NavMeshBuildSetting.Open(
        {.agentRadius = agentRadius, .agentHeight = agentHeight, .maxSlope = agentSlope, .stepHeight = stepHeight});
    needRefreshSources_ = true;
}

void QVNavMeshBuilder::GetPathAsync(Vector3 start, Vector3 end, int32_t /*owner*/,
                                    std::function<void(std::optional<Corners>)> callback) {
    WaitForCalculate([this, start, end, callback = std::move(callback)] {
        std::optional<nav::Path> path = mesh_.FindPath(start, end);
        callback(path ? std::optional(std::move(path->corners)) : std::nullopt);
    });
}

void QVNavMeshBuilder::Update() {
    if (std::exchange(needRefreshSources_, false)) RefreshBuildSources();
    // A bake that failed has been logged; the next request tries again.
    if (baking_ && bakeInProgress_ && bakeInProgress_->IsDone()) baking_ = false;
    if (baking_ || !needUpdate_) return;
    baking_ = true;
    const uint64_t bake = ++bake_;
    bakeInProgress_ = mesh_.BakeAsync(QVNavMeshBuildSettingComponent::BuildSetting(), buildSources_, kBakedRegion);
    bakeInProgress_->Then([this, bake](std::monostate&) { OnBakeDone(bake); });
}

void QVNavMeshBuilder::Clear() {
    sources_.Clear();
    buildSources_.clear();
    waiting_.clear();
    needUpdate_ = needRefreshSources_ = baking_ = false;
    bakeInProgress_.reset();
    ++bake_;
}

void QVNavMeshBuilder::RefreshBuildSources() {
    buildSources_.clear();
    // Most parts share a few meshes, and so their copies.
    std::unordered_map<const render::Mesh*, std::shared_ptr<const Triangles>> copies;
    for (const auto& [handle, source] : sources_) {
        const Node* node = source.node.Get();
        const QVScenePrimitive* part = handle.Get();
        if (!node || !node->IsActiveSelf() || !part || !part->PhysicsProperty.CanCollide()) continue;
        std::shared_ptr<const Triangles>& triangles = copies[source.mesh.get()];
        if (!triangles) {
            const render::Geometry& geometry = source.mesh->GetGeometry();
            triangles = std::make_shared<const Triangles>(Triangles{geometry.positions, geometry.Triangles()});
        }
        buildSources_.push_back({triangles, triangles->vertices, triangles->indices, node->LocalToWorld()});
    }
}

void QVNavMeshBuilder::OnBakeDone(uint64_t bake) {
    // A bake that Clear forgot answers nobody: its sources were those of the map that has ended.
    if (bake != bake_) return;
    // A callback may ask again: it is answered in this pass, from this mesh.
    for (size_t i = 0; i < waiting_.size(); ++i) {
        const std::function<void()> callback = waiting_[i];
        GuardedCall("an answer of the navigation mesh", callback);
    }
    waiting_.clear();
    needUpdate_ = baking_ = false;
    bakeInProgress_.reset();
}

}  // namespace qv
