/*
 * Owns the batches, the list of instances in each and the records of the registered cameras.
 * Instances enter and leave through AddInstance and RemoveInstance, which keep the list index, the
 * batch slot and the instance's ID equal. Before a camera draws, the renderer's signal leads to
 * FollowMoves, which writes the poses gathered since the last time, and then to that camera's
 * record. InitializeRuntimeDataAndGPUBuffers has to run after enabling, since instances cannot be
 * added without runtime data. Disabling undoes it all and hands the parts back to their own
 * renderers.
 */
#include "world/rendering/instancing/gpu_driven_pipeline.h"

#include <algorithm>
#include <utility>

#include "core/runtime/log_service.h"
#include "engine/render/camera.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/instancing/material_atlas.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace qv {
namespace {

/// What the renderer's device offers, asked once for each renderer.
const render::GPUDrivenDevice* DeviceOf(const render::Renderer* renderer) {
    // Only the latest renderer is remembered: asking for A, A, B and A queries the device three
    // times. The returned pointer refers to this one static object, whose content changes with the
    // renderer.
    static const render::Renderer* asked = nullptr;
    static render::GPUDrivenDevice device;
    if (renderer && renderer != asked) {
        device = renderer->ComputeDevice();
        asked = renderer;
    }
    return renderer ? &device : nullptr;
}

}  // namespace

GPUDrivenPipeline* GPUDrivenPipeline::mInstance() {
    const render::GPUDrivenDevice* device = DeviceOf(render::Renderer::Current());
    // The device is checked before the scene is searched, so an unsupported device costs no
    // lookup.
    if (!device || !render::GPUDrivenUtility::CheckGPUDrivenPipelineSupport(*device)) {
        return nullptr;
    }
    // The pipeline found is kept until it is destroyed; not finding one is not, so each access looks again.
    if (!_mInstance) {
        Node* node = Scene::FindNode(kObjectName);
        _mInstance = node ? node->GetComponent<GPUDrivenPipeline>() : nullptr;
    }
    GPUDrivenPipeline* pipeline = _mInstance.Get();
    // A disabled pipeline stays in the handle but is not handed out, so callers see null until it
    // is enabled again.
    return pipeline && pipeline->IsActiveAndEnabled() ? pipeline : nullptr;
}

void GPUDrivenPipeline::Initialize() {
    if (const render::GPUDrivenDevice* device = DeviceOf(render::Renderer::Current())) {
        render::GPUDrivenSettings::GetSingleton().SetupDefaultSettings(*device);
        render::GPUDrivenUtility::SetPlatformDependentVariables(*device);
    }
}

void GPUDrivenPipeline::SetupMaterial(render::Material& material) {
    material.SetKeyword("_USE_TRIP", true);
    // The matrix type comes from the platform settings that Initialize fills, so Initialize has to
    // come first. CellOf compares `_USE_TRIP` with the part's material, so parts without that
    // keyword are refused by a material set up here.
    material.SetKeyword("_INSTANCE_DATA_ON_TEXTURE",
                        render::GPUDrivenUtility::msCurrentPlatformAndSettings.mInstanceMatrixType ==
                            render::GPUDrivenInstanceMatrixType::MatrixOnTexture);
    // An existing atlas is kept, because the slots already in use refer to its cells by number.
    if (!material.GetAtlas()) {
        material.SetAtlas(std::make_shared<render::MaterialAtlas>());
    }
}

GPUDrivenPrototypePtr GPUDrivenPipeline::DefinePrototypeAtRuntime(Node& templateObject) {
    GPUDrivenPrototypePtr prototype = GPUDrivenUtility::GeneratePrototype(templateObject);
    // A prototype added after the build is only listed. It gets runtime data at the next build,
    // which needs the pipeline to be disabled and enabled in between.
    if (std::ranges::find(mPrototypeList, prototype) == mPrototypeList.end()) {
        mPrototypeList.push_back(prototype);
    }
    return prototype;
}

void GPUDrivenPipeline::InitializeRuntimeDataAndGPUBuffers() {
    if (mIsInitialized) {
        return;
    }
    ClearRuntimeDataAndGPUBuffers();
    for (const GPUDrivenPrototypePtr& prototype : mPrototypeList) {
        CreateRuntimeDataFromPrototype(prototype);
    }
    mIsInitialized = true;
}

GPUDrivenRuntimeData* GPUDrivenPipeline::CreateRuntimeDataFromPrototype(const GPUDrivenPrototypePtr& prototype) {
    // A reference into the map, so the assignment at the end fills this very entry. A prototype
    // listed twice finds the entry filled and gets the same data.
    GPUDrivenRuntimeData*& data = mRuntimeDataDict[prototype.get()];
    if (data) {
        return data;
    }
    auto made = std::make_unique<GPUDrivenRuntimeData>();
    // Holding the prototype here keeps it alive, and with it the raw pointer that serves as the
    // map's key.
    made->mPrototype = prototype;
    Node* templateObject = prototype->mTemplateObject.Get();
    const auto* renderer = templateObject ? templateObject->GetComponent<render::MeshRenderer>() : nullptr;
    if (renderer && renderer->mesh && renderer->GetMaterial()) {
        made->mesh = renderer->mesh;
        made->material = renderer->GetMaterial();
        made->batch = std::make_shared<render::InstanceBatch>(made->mesh->GetBounds());
        // The drawing node is a child of the pipeline's node, and ClearRuntimeDataAndGPUBuffers
        // destroys it.
        Node& node = Node::Create(prototype->name, &GetNode());
        auto& drawn = node.AddComponent<render::InstancedRenderer>(made->mesh, made->material, made->batch);
        drawn.castsShadows = prototype->mIsShadowCasting;
        drawn.drawBoxSize = static_cast<float>(render::GPUDrivenSettings::GetSingleton().mInstanceBoundsSize);
        made->renderer = &drawn;
    } else {
        // The data is still stored, with a null `batch`. That is why the methods that use a slot
        // test `batch` as well as `data`.
        LogService::LogError("Instance RuntimeData has an empty LOD Data.");
    }
    // The list holds unique pointers, so the address kept in the map stays valid when the list
    // grows.
    return data = mRuntimeDataList.emplace_back(std::move(made)).get();
}

GPUDrivenRuntimeData* GPUDrivenPipeline::GetRuntimeData(const GPUDrivenPrototype& prototype) const {
    const auto found = mRuntimeDataDict.find(&prototype);
    return found == mRuntimeDataDict.end() ? nullptr : found->second;
}

GPUDrivenRuntimeData* GPUDrivenPipeline::FindRuntimeData(const GPUDrivenInstanceComponent& instance) const {
    return instance.mPrototype ? GetRuntimeData(*instance.mPrototype) : nullptr;
}

void GPUDrivenPipeline::OnEnable() {
    render::Renderer* renderer = render::Renderer::Current();
    if (!renderer) {
        return;
    }
    // The callback captures `this`, so the subscription must not outlive the enabled state;
    // OnDisable drops it first.
    beforeCamera_ =
        renderer->beforeCamera.Connect([this](render::Camera& camera) { UpdateGPUBuffersAndCommitDrawCall(camera); });
    if (render::Camera* main = render::Camera::Main()) {
        // The old behaviour goes at once, before the new one is added, so that its OnDisable
        // cannot later remove the record made below.
        if (auto* old = main->GetNode().GetComponent<GPUDrivenCamera>()) old->DestroyImmediate();
        main->GetNode().AddComponent<GPUDrivenCamera>();
        // The new behaviour may have registered the camera already from its own OnEnable;
        // AppendCamera then does nothing.
        AppendCamera(*main);
    }
}

void GPUDrivenPipeline::OnDisable() {
    beforeCamera_ = {};
    ClearRuntimeDataAndGPUBuffers();
    ClearCameraData();
    // Without this reset the next call to InitializeRuntimeDataAndGPUBuffers would return early
    // and leave the pipeline with no runtime data.
    mIsInitialized = false;
}

void GPUDrivenPipeline::AddInstance(GPUDrivenInstanceComponent& instance) {
    GPUDrivenRuntimeData* data = FindRuntimeData(instance);
    if (instance.mInstanceState == GPUDrivenInstanceComponent::InstanceState::Instanced || !data || !data->batch) {
        return;
    }
    // TakePose also clears a move noted before the slot existed, so that the next move is
    // reported. The slot returned by Add must equal the list's size at this point, because the
    // handle is appended below.
    instance.mGPUDrivenInstanceID = data->batch->Add(instance.TakePose(), instance.mVariationData);
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::Instanced;
    instance.pipeline = this;
    data->mInstanceComponentsList.emplace_back(instance);
    instance.EnableMeshRenderers(false);
}

void GPUDrivenPipeline::RemoveInstance(GPUDrivenInstanceComponent& instance) {
    GPUDrivenRuntimeData* data = FindRuntimeData(instance);
    // The ID keeps its old value after a removal, so the state is what tells whether it still
    // names a slot.
    const int slot = instance.mGPUDrivenInstanceID;
    if (!data || !data->batch || instance.mInstanceState == GPUDrivenInstanceComponent::InstanceState::None ||
        slot < 0 || slot >= static_cast<int>(data->mInstanceComponentsList.size())) {
        return;
    }
    auto& list = data->mInstanceComponentsList;
    // A result of 0 or more means that the batch filled the gap with its last instance, and the
    // list has to do the same. With slots 0 to 3, removing 1 puts entry 3 at index 1, sets that
    // instance's ID to 1 and drops the last entry. If the removed slot was the last, only the drop
    // is needed.
    if (data->batch->Remove(slot) >= 0) {
        list[slot] = list.back();
        if (GPUDrivenInstanceComponent* moved = list[slot].Get()) moved->mGPUDrivenInstanceID = slot;
    }
    list.pop_back();
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::None;
    instance.EnableMeshRenderers(true);
}

void GPUDrivenPipeline::EnableInstance(GPUDrivenInstanceComponent& instance, bool hideRenderers) {
    GPUDrivenRuntimeData* data = FindRuntimeData(instance);
    if (!data || !data->batch || instance.mGPUDrivenInstanceID < 0 ||
        instance.mGPUDrivenInstanceID >= data->batch->Capacity()) {
        return;
    }
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::Instanced;
    // The pose is read afresh, as the slot holds a zero matrix after DisableInstance and moves
    // made meanwhile were not written.
    data->batch->SetMatrix(instance.mGPUDrivenInstanceID, instance.TakePose());
    if (hideRenderers) instance.EnableMeshRenderers(false);
}

void GPUDrivenPipeline::DisableInstance(GPUDrivenInstanceComponent& instance, bool showRenderers) {
    GPUDrivenRuntimeData* data = FindRuntimeData(instance);
    if (!data || !data->batch || instance.mGPUDrivenInstanceID < 0 ||
        instance.mGPUDrivenInstanceID >= data->batch->Capacity()) {
        return;
    }
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::Disabled;
    // A zero matrix collapses every vertex to one point, so nothing is visible, while the slot and
    // the IDs of the other instances stay as they are.
    data->batch->SetMatrix(instance.mGPUDrivenInstanceID, Matrix4x4::Zero());
    if (showRenderers) instance.EnableMeshRenderers(true);
}

void GPUDrivenPipeline::EnableAllInstanceByPrototype(const GPUDrivenPrototype& prototype) {
    if (GPUDrivenRuntimeData* data = GetRuntimeData(prototype)) {
        // EnableInstance leaves the list's size and order alone, which makes it fit for use inside
        // this loop. RemoveInstance would not be, as it reorders and shortens the list.
        for (const Handle<GPUDrivenInstanceComponent>& handle : data->mInstanceComponentsList) {
            if (GPUDrivenInstanceComponent* instance = handle.Get()) EnableInstance(*instance, true);
        }
    }
}

void GPUDrivenPipeline::DisableAllInstanceByPrototype(const GPUDrivenPrototype& prototype) {
    if (GPUDrivenRuntimeData* data = GetRuntimeData(prototype)) {
        for (const Handle<GPUDrivenInstanceComponent>& handle : data->mInstanceComponentsList) {
            if (GPUDrivenInstanceComponent* instance = handle.Get()) DisableInstance(*instance, true);
        }
    }
}

void GPUDrivenPipeline::AppendCamera(render::Camera& camera) {
    if (!FindCameraData(camera)) mCameraDataDict.emplace_back(camera);
}

void GPUDrivenPipeline::RemoveCamera(render::Camera& camera) {
    std::erase_if(mCameraDataDict,
                  [&](const render::GPUDrivenCameraData& data) { return data.mMainCamera.Get() == &camera; });
    // Its culling goes back to what a camera of no pipeline gets.
    camera.instanceCulling = {};
}

void GPUDrivenPipeline::ClearCameraData() {
    // The records are moved out first. Destroying a registering behaviour can lead back to
    // RemoveCamera, which then works on the emptied member and not on the vector being walked.
    for (render::GPUDrivenCameraData& data : std::exchange(mCameraDataDict, {})) {
        if (render::Camera* camera = data.mMainCamera.Get()) {
            camera->instanceCulling = {};
            if (auto* registering = camera->GetNode().GetComponent<GPUDrivenCamera>()) registering->Destroy();
        }
    }
}

// The pointer leads into a vector, so it is good only until a camera is registered or removed.
render::GPUDrivenCameraData* GPUDrivenPipeline::FindCameraData(const render::Camera& camera) {
    const auto found = std::ranges::find_if(
        mCameraDataDict, [&](const render::GPUDrivenCameraData& data) { return data.mMainCamera.Get() == &camera; });
    return found == mCameraDataDict.end() ? nullptr : &*found;
}

void GPUDrivenPipeline::UpdateGPUBuffersAndCommitDrawCall(render::Camera& camera) {
    // Every camera draws the instances, so the slots follow their parts whichever camera comes first.
    FollowMoves();
    // A camera without a record still gets up-to-date slots; only its own refresh is left out.
    if (render::GPUDrivenCameraData* data = FindCameraData(camera)) data->UpdateCameraData();
}

void GPUDrivenPipeline::DrawCall(render::Camera* camera) {
    if (camera) return UpdateGPUBuffersAndCommitDrawCall(*camera);
    // By handle, because a camera's frame work may register or drop another.
    std::vector<Handle<render::Camera>> cameras;
    for (const render::GPUDrivenCameraData& data : mCameraDataDict) cameras.push_back(data.mMainCamera);
    for (const Handle<render::Camera>& registered : cameras) {
        if (render::Camera* shown = registered.Get()) UpdateGPUBuffersAndCommitDrawCall(*shown);
    }
}

void GPUDrivenPipeline::FollowMoves() {
    // The list is taken out before the walk, so moves reported during it wait for the next call.
    for (const Handle<GPUDrivenInstanceComponent>& handle : std::exchange(movedInstances_, {})) {
        GPUDrivenInstanceComponent* instance = handle.Get();
        // An instance can be listed twice if its pose was taken by another method between two
        // moves. The first entry clears the flag and the second is skipped here. A disabled
        // instance is skipped too, since writing its pose would make it visible again; its flag
        // stays set until EnableInstance takes the pose.
        if (!instance || !instance->HasMoved() ||
            instance->mInstanceState != GPUDrivenInstanceComponent::InstanceState::Instanced) {
            continue;
        }
        GPUDrivenRuntimeData* data = FindRuntimeData(*instance);
        const Matrix4x4 pose = instance->TakePose();
        if (!data || !data->batch) {
            continue;
        }
        // Its state becomes None, so it stays with its own renderer until DrawPartInstanced finds
        // that it fits again.
        if (pose.Determinant() < 0) {
            RemoveInstance(*instance);
        } else {
            data->batch->SetMatrix(instance->mGPUDrivenInstanceID, pose);
        }
    }
}

void GPUDrivenPipeline::ClearRuntimeDataAndGPUBuffers() {
    for (const auto& data : mRuntimeDataList) {
        for (const Handle<GPUDrivenInstanceComponent>& handle : data->mInstanceComponentsList) {
            if (GPUDrivenInstanceComponent* instance = handle.Get()) {
                // The state is set directly, because RemoveInstance would change the list during
                // this loop. The whole batch is given up, so no slots need to be closed.
                instance->mInstanceState = GPUDrivenInstanceComponent::InstanceState::None;
                instance->EnableMeshRenderers(true);
            }
        }
        if (render::InstancedRenderer* renderer = data->renderer.Get()) renderer->GetNode().Destroy();
    }
    mRuntimeDataList.clear();
    mRuntimeDataDict.clear();
    // Entries still waiting here need no writing: their slots are gone, and AddInstance takes a
    // fresh pose.
    movedInstances_.clear();
}

void GPUDrivenCamera::OnCreate() {
    m_Camera = GetNode().GetComponent<render::Camera>();
}

void GPUDrivenCamera::OnEnable() {
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    // When no usable pipeline exists yet, nothing is registered here. The pipeline's own OnEnable
    // makes up for that, but only for the main camera.
    if (render::Camera* camera = m_Camera.Get(); camera && pipeline) pipeline->AppendCamera(*camera);
}

void GPUDrivenCamera::OnDisable() {
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    // When the pipeline was disabled first, there is nothing left to do, as ClearCameraData has
    // already dropped the record and reset the culling.
    if (render::Camera* camera = m_Camera.Get(); camera && pipeline) pipeline->RemoveCamera(*camera);
}

}  // namespace qv
