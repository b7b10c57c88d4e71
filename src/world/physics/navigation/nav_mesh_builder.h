#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class QVScenePrimitive;

/// A mesh that may be walked on: a part's, or a terrain's when there is no part.
struct QVNavMeshBuildSource {
    Handle<QVScenePrimitive> qvEntity;
    Handle<Node> engineGo;
    render::MeshPtr engineMesh;
};

/// Bakes the one navigation mesh of the process from the parts that can be walked on, when somebody waits for it, and
/// then answers those who wait. Main thread only.
class QVNavMeshBuilder {
public:
    using Callback = std::function<void()>;
    using PathCallback = std::function<void(const std::optional<std::vector<Vector3>>& corners)>;

    /// The region that is baked, around the origin.
    static constexpr Vector3 kRegionSize{1024, 1024, 1024};

    static QVNavMeshBuilder& Instance();
    /// The walker that every bake is for, shared by both worlds. Clearing the worlds brings the defaults back.
    static nav::BakeSettings& BuildSetting();
    static void ResetBuildSetting();

    /// Takes the part's mesh in place of any earlier one. A part that is not on a layer that is drawn for the world
    /// is left out.
    void StashMeshObj(QVScenePrimitive* part, const render::MeshPtr& mesh);
    void PopMeshObj(const QVScenePrimitive* part);
    void StatshTerrianMeshObj(Node* node, const render::MeshPtr& mesh);
    void PopTerrianMeshObj(const Node* node);

    /// Runs the callback after the next bake. One with a key that already waits is not added again.
    void WaitForCalculate(Callback callback, const void* key = nullptr);
    /// The corners of a path over the mesh as the next bake leaves it; none when there is no path.
    void GetPathAsync(Vector3 start, Vector3 end, int32_t owner, PathCallback callback);
    /// The sources are to be gathered again before the next bake, as when navigation has been switched on.
    void RefreshBuildSources() { m_bNeedRefreshBuildSources = true; }

    /// Once a frame while navigation is on: gathers the sources if they changed, and starts a bake if one is wanted.
    void Update();
    /// Forgets the sources, those who wait, and the bake in progress, whose end then answers nobody.
    void Clear();

    const nav::NavMesh& NavMesh() const { return *m_NavMeshData; }
    size_t SourceCount() const { return m_LQVNavBuildSources.size(); }
    bool IsBaking() const { return baking_; }

private:
    QVNavMeshBuilder();
    void Completed(uint64_t bake);

    struct Waiting {
        Callback callback;
        const void* key;
    };

    std::vector<Waiting> m_LUpdateCompleteCallback;
    std::vector<nav::Source> m_LNavBuildSources;
    std::vector<QVNavMeshBuildSource> m_LQVNavBuildSources;
    std::unique_ptr<nav::NavMesh> m_NavMeshData;
    Bounds m_templeteBouds{{}, kRegionSize};
    bool m_bIsNeedUpdateNavMesh = false;
    bool m_bNeedRefreshBuildSources = false;
    bool baking_ = false;
    /// Counts the bakes started and forgotten, so that the end of a forgotten one is known.
    uint64_t bakeNumber_ = 0;
};

}  // namespace qv
