#pragma once

#include <map>
#include <vector>

#include "engine/render/instancing/instance_batch.h"
#include "engine/render/instancing/instanced_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class GPUDrivenInstanceComponent;

/// One mesh and material and the instances drawn with them, in slot order: entry i sits in slot i.
struct GPUDrivenRuntimeData {
    render::MeshPtr mesh;
    render::MaterialPtr material;
    render::InstanceBatchPtr batch;
    std::vector<Handle<GPUDrivenInstanceComponent>> mInstanceComponentsList;
    Handle<render::InstancedRenderer> renderer;
};

/// Draws many opaque parts that share a mesh and a material from instance batches that stay on the GPU, one indirect
/// call each. It lives on the scene object "GPUDrivenPipeline"; without one, parts draw with their own renderers.
class GPUDrivenPipeline : public Component {
public:
    static constexpr std::string_view kObjectName = "GPUDrivenPipeline";

    /// The pipeline of the scene, or null when there is none or the graphics device cannot run it.
    static GPUDrivenPipeline* mInstance();

    /// Takes a slot in the runtime data of the component's mesh and material and switches the part's renderer off.
    void AddInstance(GPUDrivenInstanceComponent& instance);
    /// Frees its slot, moving the last instance there, and switches the part's renderer on.
    void RemoveInstance(GPUDrivenInstanceComponent& instance);
    /// Rewrites the slot with the present pose of its node.
    void EnableInstance(GPUDrivenInstanceComponent& instance, bool hideRenderers);
    /// Keeps the slot but shows nothing in it.
    void DisableInstance(GPUDrivenInstanceComponent& instance, bool showRenderers);

    const std::vector<std::unique_ptr<GPUDrivenRuntimeData>>& RuntimeData() const { return mRuntimeDataList; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    GPUDrivenRuntimeData* FindRuntimeData(const GPUDrivenInstanceComponent& instance) const;
    GPUDrivenRuntimeData& CreateRuntimeData(const render::MeshPtr& mesh, const render::MaterialPtr& material);
    /// Brings the slots of moved instances up to date, once for each frame.
    void FollowMoves();
    /// Gives every part back its own renderer and forgets all runtime data.
    void ClearRuntimeDataAndGPUBuffers();

    std::vector<std::unique_ptr<GPUDrivenRuntimeData>> mRuntimeDataList;
    std::map<std::pair<const render::Mesh*, const render::Material*>, GPUDrivenRuntimeData*> mRuntimeDataDict;
    Subscription beforeCamera_;
};

/// Links a part's node to its slot in the pipeline: the slot follows the node's moves, and the part's own renderer is
/// off while the slot draws it.
class GPUDrivenInstanceComponent : public Component {
public:
    enum class InstanceState : int32_t { None = 0, Disabled = 1, Instanced = 2 };

    render::MeshPtr mesh;
    render::MaterialPtr material;
    int32_t mGPUDrivenInstanceID = -1;  ///< The slot while the state is not None; it keeps its last value after.
    InstanceState mInstanceState = InstanceState::None;
    render::InstanceVariation mVariationData;

    /// Switches the node's own mesh renderer.
    void EnableMeshRenderers(bool on);
    /// True after the node moved since the slot was last written.
    bool HasMoved() const { return moved_; }
    Matrix4x4 TakePose();

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnNodeChanged(NodeChange changes, Node& origin) override;

private:
    bool moved_ = false;
};

class QVScenePrimitive;

/// Moves a part onto the pipeline while it is shown and fits it, and back onto its renderer otherwise. Answers whether
/// the pipeline draws it.
bool DrawPartInstanced(QVScenePrimitive& part, render::MeshRenderer& renderer, bool shown);

}  // namespace qv
