/*
 * Collects the meshes of parts and terrains and turns them into a navigation mesh only when a
 * callback is waiting for one. The stash and pop calls edit a raw list and raise a flag; Update
 * converts that list into bake input and starts a bake if none is running. Completed then answers
 * those who wait, in the order they asked, and lowers the flags. Path requests join the same
 * queue, so their search runs after a bake has ended. A running number ties each completion to its
 * bake, so that one from before a Clear is ignored.
 */
#include "world/physics/navigation/nav_mesh_builder.h"

#include "core/runtime/layer_define.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// Triangles copied out of a mesh, which may change while a bake reads them.
struct Triangles {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

// Node state, collision setting and transform are read at the moment of gathering, so a later
// change to them counts only after the sources are gathered again. Terrain entries have no part
// and skip the collision test.
std::optional<nav::Source> BuildSourceOf(const QVNavMeshBuildSource& source) {
    const Node* node = source.engineGo.Get();
    if (!node || !node->IsActiveSelf() || !source.engineMesh) return std::nullopt;
    if (source.qvEntity && !source.qvEntity->PhysicsProperty.CanCollide()) return std::nullopt;
    const render::Geometry& geometry = source.engineMesh->GetGeometry();
    auto triangles = std::make_shared<Triangles>(Triangles{geometry.positions, geometry.Triangles()});
    // The source is given the shared pointer besides the two arrays, so the copied triangles can
    // outlive this function.
    return nav::Source{triangles, triangles->vertices, triangles->indices, node->LocalToWorld()};
}

nav::BakeSettings DefaultBuildSetting() {
    nav::BakeSettings settings;
    settings.voxelSize = 0.05f;
    return settings;
}

}  // namespace

nav::BakeSettings& QVNavMeshBuilder::BuildSetting() {
    static nav::BakeSettings settings = DefaultBuildSetting();
    return settings;
}

void QVNavMeshBuilder::ResetBuildSetting() {
    BuildSetting() = DefaultBuildSetting();
}

QVNavMeshBuilder& QVNavMeshBuilder::Instance() {
    static QVNavMeshBuilder builder;
    return builder;
}

QVNavMeshBuilder::QVNavMeshBuilder() : m_NavMeshData(std::make_unique<nav::NavMesh>()) {}

void QVNavMeshBuilder::StashMeshObj(QVScenePrimitive* part, const render::MeshPtr& mesh) {
    // A part that changes its shape or mesh replaces its entry, so that the old mesh is baked no more.
    PopMeshObj(part);
    Node* node = part ? part->GetGameObject() : nullptr;
    // The mask holds one bit per layer: a node on layer 3 is kept only if the mask contains 1 <<
    // 3, which is 8. The earlier entry is gone by now, so a part that fails here ends up with no
    // entry.
    if (!mesh || !node || (LayerDefine::CullLayerMask & (1 << node->Layer())) == 0) return;
    m_LQVNavBuildSources.push_back({*part, *node, mesh});
    m_bNeedRefreshBuildSources = true;
}

void QVNavMeshBuilder::PopMeshObj(const QVScenePrimitive* part) {
    // Needed because terrain entries hold an empty part handle: a null part would compare equal to
    // them and remove them all.
    if (!part) return;
    if (std::erase_if(m_LQVNavBuildSources, [&](const auto& source) { return source.qvEntity.Get() == part; }) > 0) {
        m_bNeedRefreshBuildSources = true;
    }
}

void QVNavMeshBuilder::StatshTerrianMeshObj(Node* node, const render::MeshPtr& mesh) {
    if (!node || !mesh) return;
    m_LQVNavBuildSources.push_back({{}, *node, mesh});
    m_bNeedRefreshBuildSources = true;
}

void QVNavMeshBuilder::PopTerrianMeshObj(const Node* node) {
    if (std::erase_if(m_LQVNavBuildSources, [&](const auto& source) { return source.engineGo.Get() == node; }) > 0) {
        m_bNeedRefreshBuildSources = true;
    }
}

void QVNavMeshBuilder::WaitForCalculate(Callback callback, const void* key) {
    // A null key matches nothing, so callbacks without a key are all queued, however often they
    // are added.
    const auto isWaiting = [key](const Waiting& waiting) { return key && waiting.key == key; };
    if (!callback || std::ranges::any_of(m_LUpdateCompleteCallback, isWaiting)) return;
    m_LUpdateCompleteCallback.push_back({std::move(callback), key});
    m_bIsNeedUpdateNavMesh = true;
}

void QVNavMeshBuilder::GetPathAsync(Vector3 start, Vector3 end, int32_t /*owner*/, PathCallback callback) {
    // The search sits inside the waiting callback, so it sees the finished mesh. No key is passed,
    // so equal requests are each answered. The owner plays no part, as both worlds share the one
    // mesh.
    WaitForCalculate([this, start, end, callback = std::move(callback)] {
        const std::optional<nav::Path> path = m_NavMeshData->FindPath(start, end);
        callback(path ? std::optional(path->corners) : std::nullopt);
    });
}

void QVNavMeshBuilder::Update() {
    // Gathering comes before the test for a bake, so the flag is used up even when no bake starts;
    // the list then stays ready for the next one. Changed sources alone never start a bake.
    if (std::exchange(m_bNeedRefreshBuildSources, false)) {
        m_LNavBuildSources.clear();
        for (const QVNavMeshBuildSource& source : m_LQVNavBuildSources) {
            if (std::optional<nav::Source> built = BuildSourceOf(source)) m_LNavBuildSources.push_back(*built);
        }
    }
    if (baking_ || !m_bIsNeedUpdateNavMesh) return;
    baking_ = true;
    // The number is captured by value. If bake 5 is running and Clear raises the counter to 6,
    // Completed(5) finds a mismatch and returns, and the next bake is number 7.
    const uint64_t bake = ++bakeNumber_;
    m_NavMeshData->BakeAsync(BuildSetting(), m_LNavBuildSources, m_templeteBouds).Then([bake](std::monostate&) {
        Instance().Completed(bake);
    });
}

void QVNavMeshBuilder::Completed(uint64_t bake) {
    // A bake that Clear forgot belongs to the map before: those who wait now wait for a bake of their own.
    if (bake != bakeNumber_) return;
    // Those who ask again from their callback are answered in the same pass, from the same mesh.
    for (size_t i = 0; i < m_LUpdateCompleteCallback.size(); ++i) {
        // A callback may add to the list and make it reallocate. Hence the loop by index, and the
        // copy, which keeps the running function alive.
        const Callback callback = m_LUpdateCompleteCallback[i].callback;
        callback();
    }
    // Lowered only after the loop: a callback that asks again raises m_bIsNeedUpdateNavMesh,
    // though it has been answered in this same pass, and would otherwise cause one more bake.
    baking_ = false;
    m_bIsNeedUpdateNavMesh = false;
    m_LUpdateCompleteCallback.clear();
}

// Leaves the baked mesh and the bake settings as they are; the settings have their own reset.
void QVNavMeshBuilder::Clear() {
    m_LUpdateCompleteCallback.clear();
    m_LNavBuildSources.clear();
    m_LQVNavBuildSources.clear();
    m_bIsNeedUpdateNavMesh = false;
    m_bNeedRefreshBuildSources = false;
    baking_ = false;
    ++bakeNumber_;
}

}  // namespace qv
