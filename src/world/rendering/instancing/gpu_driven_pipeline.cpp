#include "world/rendering/instancing/gpu_driven_pipeline.h"

#include <algorithm>
#include <utility>

#include "engine/render/camera.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// What the renderer's device offers, asked once for each renderer.
const render::GPUDrivenDevice* DeviceOf(const render::Renderer* renderer) {
    static const render::Renderer* asked = nullptr;
    static render::GPUDrivenDevice device;
    if (renderer && renderer != asked) {
        device = renderer->ComputeDevice();
        asked = renderer;
    }
    return renderer ? &device : nullptr;
}

bool IsMirrored(const Matrix4x4& m) {
    return Vector3::Dot(Vector3::Cross(m.columns[0].Xyz(), m.columns[1].Xyz()), m.columns[2].Xyz()) < 0;
}

/// Instances share one draw, so only what differs in nothing but the pose may join: one opaque material, the default
/// layer and options, and no mirroring, which would turn the faces inside out.
bool FitsInstancing(const render::MeshRenderer& renderer) {
    const render::MaterialPtr& material = renderer.GetMaterial();
    const Node& node = renderer.GetNode();
    return renderer.mesh && renderer.mesh->SubMeshCount() == 1 && renderer.materials.size() == 1 && material &&
           material->RenderQueue() <= render::kLastOpaqueQueue && node.Layer() == 0 && renderer.castsShadows &&
           renderer.receivesShadows && !renderer.colorOverride && !renderer.amountOverride &&
           renderer.sortingOrder == 0 && !IsMirrored(node.LocalToWorld());
}

}  // namespace

bool DrawPartInstanced(QVScenePrimitive& part, render::MeshRenderer& renderer, bool shown) {
    if (part.IsBodyPart()) {
        return false;
    }
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    auto* instance = renderer.GetNode().GetComponent<GPUDrivenInstanceComponent>();
    const bool fits = pipeline && shown && FitsInstancing(renderer);
    if (instance && instance->mInstanceState != GPUDrivenInstanceComponent::InstanceState::None && pipeline &&
        (!fits || instance->mesh != renderer.mesh || instance->material != renderer.GetMaterial())) {
        pipeline->RemoveInstance(*instance);
    }
    if (!fits) {
        return false;
    }
    if (!instance) {
        instance = &renderer.GetNode().AddComponent<GPUDrivenInstanceComponent>();
    }
    if (instance->mInstanceState == GPUDrivenInstanceComponent::InstanceState::None) {
        instance->mesh = renderer.mesh;
        instance->material = renderer.GetMaterial();
        pipeline->AddInstance(*instance);
    }
    return instance->mInstanceState != GPUDrivenInstanceComponent::InstanceState::None;
}

GPUDrivenPipeline* GPUDrivenPipeline::mInstance() {
    const render::GPUDrivenDevice* device = DeviceOf(render::Renderer::Current());
    if (!device || !render::GPUDrivenUtility::CheckGPUDrivenPipelineSupport(*device)) {
        return nullptr;
    }
    Node* node = Scene::FindNode(kObjectName);
    GPUDrivenPipeline* pipeline = node ? node->GetComponent<GPUDrivenPipeline>() : nullptr;
    return pipeline && pipeline->IsActiveAndEnabled() ? pipeline : nullptr;
}

void GPUDrivenPipeline::OnEnable() {
    render::Renderer* renderer = render::Renderer::Current();
    const render::GPUDrivenDevice* device = DeviceOf(renderer);
    if (!device) {
        return;
    }
    render::GPUDrivenSettings::GetSingleton().SetupDefaultSettings(*device);
    render::GPUDrivenUtility::SetPlatformDependentVariables(*device);
    beforeCamera_ =
        renderer->beforeCamera.Connect([this](render::Camera& camera) { UpdateGPUBuffersAndCommitDrawCall(camera); });
    if (render::Camera* main = render::Camera::Main()) {
        if (auto* old = main->GetNode().GetComponent<GPUDrivenCamera>()) old->DestroyImmediate();
        main->GetNode().AddComponent<GPUDrivenCamera>();
        AppendCamera(*main);
    }
}

void GPUDrivenPipeline::OnDisable() {
    beforeCamera_ = {};
    ClearRuntimeDataAndGPUBuffers();
    ClearCameraData();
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
    for (render::GPUDrivenCameraData& data : std::exchange(mCameraDataDict, {})) {
        if (render::Camera* camera = data.mMainCamera.Get()) {
            camera->instanceCulling = {};
            if (auto* registering = camera->GetNode().GetComponent<GPUDrivenCamera>()) registering->Destroy();
        }
    }
}

render::GPUDrivenCameraData* GPUDrivenPipeline::FindCameraData(const render::Camera& camera) {
    const auto found = std::ranges::find_if(
        mCameraDataDict, [&](const render::GPUDrivenCameraData& data) { return data.mMainCamera.Get() == &camera; });
    return found == mCameraDataDict.end() ? nullptr : &*found;
}

void GPUDrivenPipeline::UpdateGPUBuffersAndCommitDrawCall(render::Camera& camera) {
    FollowMoves();
    if (render::GPUDrivenCameraData* data = FindCameraData(camera)) data->UpdateCameraData();
}

GPUDrivenRuntimeData* GPUDrivenPipeline::FindRuntimeData(const GPUDrivenInstanceComponent& instance) const {
    const auto found = mRuntimeDataDict.find({instance.mesh.get(), instance.material.get()});
    return found == mRuntimeDataDict.end() ? nullptr : found->second;
}

GPUDrivenRuntimeData& GPUDrivenPipeline::CreateRuntimeData(const render::MeshPtr& mesh,
                                                           const render::MaterialPtr& material) {
    GPUDrivenRuntimeData*& data = mRuntimeDataDict[{mesh.get(), material.get()}];
    if (!data) {
        auto made = std::make_unique<GPUDrivenRuntimeData>();
        made->mesh = mesh;
        made->material = material;
        made->batch = std::make_shared<render::InstanceBatch>(mesh->GetBounds());
        Node& node = Node::Create(material->name.empty() ? "Instances" : material->name, &GetNode());
        made->renderer = &node.AddComponent<render::InstancedRenderer>(mesh, material, made->batch);
        data = mRuntimeDataList.emplace_back(std::move(made)).get();
    }
    return *data;
}

void GPUDrivenPipeline::AddInstance(GPUDrivenInstanceComponent& instance) {
    if (instance.mInstanceState != GPUDrivenInstanceComponent::InstanceState::None || !instance.mesh ||
        !instance.material || !IsActiveAndEnabled()) {
        return;
    }
    GPUDrivenRuntimeData& data = CreateRuntimeData(instance.mesh, instance.material);
    instance.mGPUDrivenInstanceID = data.batch->Add(instance.TakePose(), instance.mVariationData);
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::Instanced;
    instance.pipeline = this;
    data.mInstanceComponentsList.emplace_back(instance);
    instance.EnableMeshRenderers(false);
}

void GPUDrivenPipeline::RemoveInstance(GPUDrivenInstanceComponent& instance) {
    GPUDrivenRuntimeData* data = FindRuntimeData(instance);
    const int slot = instance.mGPUDrivenInstanceID;
    if (!data || instance.mInstanceState == GPUDrivenInstanceComponent::InstanceState::None || slot < 0 ||
        slot >= static_cast<int>(data->mInstanceComponentsList.size())) {
        return;
    }
    auto& list = data->mInstanceComponentsList;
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
    if (!data || instance.mGPUDrivenInstanceID < 0 || instance.mGPUDrivenInstanceID >= data->batch->Capacity()) {
        return;
    }
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::Instanced;
    data->batch->SetMatrix(instance.mGPUDrivenInstanceID, instance.TakePose());
    if (hideRenderers) instance.EnableMeshRenderers(false);
}

void GPUDrivenPipeline::DisableInstance(GPUDrivenInstanceComponent& instance, bool showRenderers) {
    GPUDrivenRuntimeData* data = FindRuntimeData(instance);
    if (!data || instance.mGPUDrivenInstanceID < 0 || instance.mGPUDrivenInstanceID >= data->batch->Capacity()) {
        return;
    }
    instance.mInstanceState = GPUDrivenInstanceComponent::InstanceState::Disabled;
    data->batch->SetMatrix(instance.mGPUDrivenInstanceID, Matrix4x4::Zero());
    if (showRenderers) instance.EnableMeshRenderers(true);
}

void GPUDrivenPipeline::FollowMoves() {
    for (const Handle<GPUDrivenInstanceComponent>& handle : std::exchange(movedInstances_, {})) {
        GPUDrivenInstanceComponent* instance = handle.Get();
        if (!instance || !instance->HasMoved() ||
            instance->mInstanceState != GPUDrivenInstanceComponent::InstanceState::Instanced) {
            continue;
        }
        GPUDrivenRuntimeData* data = FindRuntimeData(*instance);
        const Matrix4x4 pose = instance->TakePose();
        if (!data) {
            continue;
        }
        if (IsMirrored(pose)) {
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
                instance->mInstanceState = GPUDrivenInstanceComponent::InstanceState::None;
                instance->EnableMeshRenderers(true);
            }
        }
        if (render::InstancedRenderer* renderer = data->renderer.Get()) renderer->GetNode().Destroy();
    }
    mRuntimeDataList.clear();
    mRuntimeDataDict.clear();
    movedInstances_.clear();
}

void GPUDrivenCamera::OnCreate() {
    m_Camera = GetNode().GetComponent<render::Camera>();
}

void GPUDrivenCamera::OnEnable() {
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    if (render::Camera* camera = m_Camera.Get(); camera && pipeline) pipeline->AppendCamera(*camera);
}

void GPUDrivenCamera::OnDisable() {
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    if (render::Camera* camera = m_Camera.Get(); camera && pipeline) pipeline->RemoveCamera(*camera);
}

void GPUDrivenInstanceComponent::OnCreate() {
    WatchNode(NodeChange::Moved | NodeChange::Scaled);
}

void GPUDrivenInstanceComponent::OnDisable() {
    if (GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance()) pipeline->RemoveInstance(*this);
}

void GPUDrivenInstanceComponent::OnDestroy() {
    if (GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance()) pipeline->RemoveInstance(*this);
}

void GPUDrivenInstanceComponent::OnNodeChanged(NodeChange, Node&) {
    if (!std::exchange(moved_, true)) {
        if (GPUDrivenPipeline* holder = pipeline.Get()) holder->movedInstances_.emplace_back(*this);
    }
}

Matrix4x4 GPUDrivenInstanceComponent::TakePose() {
    moved_ = false;
    return GetNode().LocalToWorld();
}

void GPUDrivenInstanceComponent::EnableMeshRenderers(bool on) {
    if (auto* renderer = GetNode().GetComponent<render::MeshRenderer>()) renderer->SetEnabled(on);
}

}  // namespace qv
