#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class QVScenePrimitive;

/// The one navigation mesh of the process, baked from the parts' meshes when somebody waits for it.
///
/// Registering meshes and switching navigation on only prepare the sources; the first waiting request starts a bake,
/// and every request that arrives while it runs is answered when it ends. The last mesh stays usable after `Clear`.
class QVNavMeshBuilder {
public:
    using Corners = std::vector<Vector3>;

    static QVNavMeshBuilder& Instance();

    /// The part's mesh takes part from the next bake on, in place of any earlier one of the part. Nothing for a part
    /// without a node or on a layer that is not drawn as the map.
    void StashMeshObj(QVScenePrimitive& part, const render::MeshPtr& mesh);
    /// The part takes no more part.
    void PopMeshObj(QVScenePrimitive& part);

    /// Runs `callback` once, after the next bake; requests that bake.
    void WaitForCalculate(std::function<void()> callback);

    /// Switches navigation on in the world's game settings with these agent values, in metres and degrees. Nothing
    /// when the world has none.
    void CalculateNavMesh(float agentRadius, float agentHeight, float agentSlope, float stepHeight, int32_t owner);
    /// After the next bake, calls back with the corners from `start` to `end`, or with nothing when there is no path.
    void GetPathAsync(Vector3 start, Vector3 end, int32_t owner, std::function<void(std::optional<Corners>)> callback);

    /// Each frame while a world has navigation on.
    void Update();
    /// Forgets the sources and the waiting callbacks. A bake that runs still ends, but answers nobody.
    void Clear();

    const nav::NavMesh& Mesh() const { return mesh_; }
    size_t SourceCount() const { return sources_.Size(); }

private:
    struct MeshSource {
        Handle<Node> node;
        render::MeshPtr mesh;
    };

    void RefreshBuildSources();
    void OnBakeDone(uint64_t bake);

    nav::NavMesh mesh_;
    /// In the order in which the parts first came.
    OrderedMap<Handle<QVScenePrimitive>, MeshSource> sources_;
    std::vector<nav::Source> buildSources_;
    std::vector<std::function<void()>> waiting_;
    bool needUpdate_ = false;
    bool needRefreshSources_ = false;
    /// Counts the bakes started; `Clear` forgets the one that runs by moving on.
    uint64_t bake_ = 0;
    bool baking_ = false;
    std::optional<Future<std::monostate>> bakeInProgress_;
};

}  // namespace qv
