#pragma once

#include <map>
#include <vector>

#include "engine/render/instancing/camera_data.h"
#include "engine/render/instancing/instance_batch.h"
#include "engine/render/instancing/instanced_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "world/rendering/instancing/gpu_driven_prototype.h"

namespace qv {

class GPUDrivenInstanceComponent;

/// The instances of one prototype, in slot order: entry i sits in slot i. They are drawn with the template's mesh and
/// material.
struct GPUDrivenRuntimeData {
    GPUDrivenPrototypePtr mPrototype;
    render::MeshPtr mesh;
    render::MaterialPtr material;
    render::InstanceBatchPtr batch;
    std::vector<Handle<GPUDrivenInstanceComponent>> mInstanceComponentsList;
    Handle<render::InstancedRenderer> renderer;
};

/// Draws many opaque parts that share a mesh from instance batches that stay on the GPU, one indirect call for each
/// prototype, their looks told apart by the cells of the material's atlas. It lives on the scene object
/// "GPUDrivenPipeline"; without one, parts draw with their own renderers.
class GPUDrivenPipeline : public Component {
public:
    static constexpr std::string_view kObjectName = "GPUDrivenPipeline";

    /// The prototypes to build, in order; those defined at run time are appended once each.
    std::vector<GPUDrivenPrototypePtr> mPrototypeList;
    bool mIsInitialized = false;  ///< Built, until the behaviour is disabled.

    /// The pipeline of the scene, or null when there is none or the graphics device cannot run it.
    static GPUDrivenPipeline* mInstance();

    /// Takes the settings and the device's row, which decides where the vertex stage reads instances.
    void Initialize();
    /// Gives the instancing material its keywords and an atlas for the looks of its instances.
    void SetupMaterial(render::Material& material);
    /// The template's prototype, listed once for the build.
    GPUDrivenPrototypePtr DefinePrototypeAtRuntime(Node& templateObject);
    /// Makes the runtime data of every listed prototype. Only the first call after enabling does anything.
    void InitializeRuntimeDataAndGPUBuffers();
    GPUDrivenRuntimeData* GetRuntimeData(const GPUDrivenPrototype& prototype) const;

    /// Takes a slot in the runtime data of the component's prototype and switches the part's renderer off.
    void AddInstance(GPUDrivenInstanceComponent& instance);
    /// Frees its slot, moving the last instance there, and switches the part's renderer on.
    void RemoveInstance(GPUDrivenInstanceComponent& instance);
    /// Rewrites the slot with the present pose of its node.
    void EnableInstance(GPUDrivenInstanceComponent& instance, bool hideRenderers);
    /// Keeps the slot but shows nothing in it.
    void DisableInstance(GPUDrivenInstanceComponent& instance, bool showRenderers);
    /// The above for every instance of the prototype, with their renderers switched.
    void EnableAllInstanceByPrototype(const GPUDrivenPrototype& prototype);
    void DisableAllInstanceByPrototype(const GPUDrivenPrototype& prototype);

    const std::vector<std::unique_ptr<GPUDrivenRuntimeData>>& RuntimeData() const { return mRuntimeDataList; }

    /// Makes the camera's record, which feeds its culling distances; a camera registered already keeps its own.
    void AppendCamera(render::Camera& camera);
    void RemoveCamera(render::Camera& camera);
    /// Forgets every record, and takes the registering behaviour off each camera that still exists.
    void ClearCameraData();
    /// The record of a registered camera, or null.
    render::GPUDrivenCameraData* FindCameraData(const render::Camera& camera);
    /// Before a camera draws: the slots of moved instances are brought up to date, and a registered camera's record
    /// is refreshed.
    void UpdateGPUBuffersAndCommitDrawCall(render::Camera& camera);
    /// The same for `camera`, or for every registered camera in the order they registered.
    void DrawCall(render::Camera* camera = nullptr);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    GPUDrivenRuntimeData* FindRuntimeData(const GPUDrivenInstanceComponent& instance) const;
    GPUDrivenRuntimeData* CreateRuntimeDataFromPrototype(const GPUDrivenPrototypePtr& prototype);
    /// Brings the slots of moved instances up to date before a camera draws. One that a move has mirrored leaves for
    /// its own renderer, which turns its faces the right way out.
    void FollowMoves();
    /// Gives every part back its own renderer and forgets all runtime data.
    void ClearRuntimeDataAndGPUBuffers();

    static inline Handle<GPUDrivenPipeline> _mInstance;
    /// In the order the cameras registered.
    std::vector<render::GPUDrivenCameraData> mCameraDataDict;
    std::vector<std::unique_ptr<GPUDrivenRuntimeData>> mRuntimeDataList;
    std::map<const GPUDrivenPrototype*, GPUDrivenRuntimeData*> mRuntimeDataDict;
    /// Instances that moved since their slot was last written, each listed once.
    std::vector<Handle<GPUDrivenInstanceComponent>> movedInstances_;
    Subscription beforeCamera_;

    friend class GPUDrivenInstanceComponent;
};

/// Registers the camera of its node with the pipeline while it is enabled. The pipeline puts one on the main camera.
class GPUDrivenCamera : public Component {
public:
    Handle<render::Camera> m_Camera;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// Links a part's node to its slot in the pipeline: the slot follows the node's moves, and the part's own renderer is
/// off while the slot draws it.
class GPUDrivenInstanceComponent : public Component {
public:
    enum class InstanceState : int32_t { None = 0, Disabled = 1, Instanced = 2 };

    GPUDrivenPrototypePtr mPrototype;
    int32_t mGPUDrivenInstanceID = -1;  ///< The slot while the state is not None; it keeps its last value after.
    InstanceState mInstanceState = InstanceState::None;
    render::InstanceVariation mVariationData;
    /// The pipeline that holds its slot, told of each first move after the slot was written.
    Handle<GPUDrivenPipeline> pipeline;

    /// Switches the node's own mesh renderer.
    void EnableMeshRenderers(bool on);
    /// Stores one of the three vectors and, with `upload`, writes them into the slot.
    void SetVariation(render::VariationDataType type, Vector4 value, bool upload);
    const render::InstanceVariation& GetVariation() const { return mVariationData; }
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

/// For developers: shows whether a part is drawn by the pipeline, and in which state. Nothing puts one on a node.
class GpuDrivenInspector : public Behaviour {
public:
    /// `Null` stands for no instance component; NULL is the C library's.
    enum class TestGpuDrivenInstance : int32_t { Null = 0, INSTANCE = 1 };

    Handle<QVScenePrimitive> BasePart;  ///< The part to watch.
    TestGpuDrivenInstance GpuInstanceComp = TestGpuDrivenInstance::Null;
    GPUDrivenInstanceComponent::InstanceState mInstanceState = GPUDrivenInstanceComponent::InstanceState::None;

private:
    void Update() override;
};

/// Moves a part onto the pipeline while it is shown and its mesh and material fit, and back onto its renderer
/// otherwise. Answers whether the pipeline draws it.
bool DrawPartInstanced(QVScenePrimitive& part, render::MeshRenderer& renderer, bool shown);

}  // namespace qv
