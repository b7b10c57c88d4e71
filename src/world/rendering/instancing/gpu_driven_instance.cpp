/*
 * Decides, one part at a time, whether the part can be drawn from a slot in a shared batch, and
 * keeps that slot in step with the part. DrawPartInstanced checks the renderer, finds the runtime
 * data with the same mesh and asks the material's atlas for a cell; failing one of these steps
 * leaves the part to its own renderer. After that the instance component reports node moves to the
 * pipeline holding its slot, which writes the new poses together before a camera draws. The
 * component's state tells both sides whether a slot is held.
 */
#include "world/rendering/instancing/gpu_driven_pipeline.h"

#include <algorithm>
#include <utility>

#include "engine/render/instancing/material_atlas.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// Instances share one draw, so only what differs in nothing but the pose and the look that the atlas and the
/// variations carry may join: one opaque material, the default layer and options, and no mirroring, which would turn
/// the faces inside out.
bool FitsInstancing(const render::MeshRenderer& renderer) {
    const render::MaterialPtr& material = renderer.GetMaterial();
    const Node& node = renderer.GetNode();
    // A scale of (-1, 1, 1) has a determinant of -1 and fails, while mirroring on two axes gives 1
    // and passes, as does a flattened part with 0. FollowMoves draws the same line at 0. Whether
    // the renderer is enabled is not asked, because the pipeline switches it off for parts it
    // already draws.
    return renderer.mesh && renderer.mesh->SubMeshCount() == 1 && renderer.materials.size() == 1 && material &&
           material->RenderQueue() <= render::kLastOpaqueQueue && node.Layer() == 0 && renderer.castsShadows &&
           renderer.receivesShadows && !renderer.colorOverride && !renderer.amountOverride &&
           renderer.sortingOrder == 0 && node.LocalToWorld().Determinant() >= 0;
}

/// The cell of the part's look in the instancing material's atlas, or -1 when the look needs more than a cell, a
/// colour and a placement: another shader, blending, clipping, glow, vertex colours or inflation.
int CellOf(const render::Material& instancing, const render::Material& part) {
    constexpr std::string_view kSameKeywords[] = {"_USE_TRIP", "_ALPHATEST_ON",   "_ALPHABLEND_ON",
                                                  "_EMISSION", "USE_VERTEXCOLOR", "_ALPHAPREMULTIPLY_ON"};
    // Unset values read as what the shader does by itself.
    const render::Shader& shader = instancing.GetShader();
    // Both materials are read with the same fallback, so a part that leaves `_Cull` unset still
    // matches an instancing material that sets it to the shader's own value.
    const std::pair<std::string_view, float> kSameValues[] = {
        {"_SrcBlend", static_cast<float>(shader.sourceBlend)},
        {"_DstBlend", static_cast<float>(shader.destinationBlend)},
        {"_Cull", static_cast<float>(shader.cull)},
        {"_ZWrite", shader.queue <= render::kLastOpaqueQueue ? 1.0f : 0.0f},
        {"_AlwaysOnTop", 0},
        {"_Amount", 0}};
    render::MaterialAtlas* atlas = instancing.GetAtlas().get();
    const bool same =
        atlas && &part.GetShader() == &shader && part.RenderQueue() == instancing.RenderQueue() &&
        part.IsPassEnabled(render::kShadowCasterPass) == instancing.IsPassEnabled(render::kShadowCasterPass) &&
        std::ranges::all_of(kSameKeywords,
                            [&](std::string_view keyword) {
                                return part.IsKeywordEnabled(keyword) == instancing.IsKeywordEnabled(keyword);
                            }) &&
        std::ranges::all_of(kSameValues, [&](const auto& value) {
            return part.GetFloat(value.first, value.second) == instancing.GetFloat(value.first, value.second);
        });
    // The atlas is asked last, so a part that differs in shader, queue, pass, keyword or value
    // does not reach it.
    return same ? atlas->CellOf(render::MaterialAtlas::LookOf(part)) : -1;
}

// Packs the look into the three vectors of a slot. Cell 5 with tiling (2, 2) and offset (0.5, 0)
// gives `tilingOffset` {2, 2, 0.5, 0} and `addition` {5, 0, 0, 0}.
render::InstanceVariation VariationOf(const render::Material& part, int cell) {
    const Vector2 tiling = part.GetTextureScale(render::kBaseMap);
    const Vector2 offset = part.GetTextureOffset(render::kBaseMap);
    return {.color = part.GetColor(render::kBaseColor).ToLinear().ToVector4(),
            .tilingOffset = {tiling.x, tiling.y, offset.x, offset.y},
            .addition = {static_cast<float>(cell), 0, 0, 0}};
}

/// The runtime data of the built-in mesh that the renderer shows, or null.
GPUDrivenRuntimeData* RuntimeDataOf(const GPUDrivenPipeline& pipeline, const render::MeshPtr& mesh) {
    for (const auto& [type, prototype] : QVGameInitService::gpuDrivenPrototypesDict) {
        GPUDrivenRuntimeData* data = pipeline.GetRuntimeData(*prototype);
        // Runtime data built from a template without a mesh has a null `mesh`. It cannot match
        // here, since FitsInstancing has already refused renderers without one.
        if (data && data->mesh == mesh) {
            return data;
        }
    }
    return nullptr;
}

}  // namespace

bool DrawPartInstanced(QVScenePrimitive& part, render::MeshRenderer& renderer, bool shown) {
    if (part.IsBodyPart()) {
        return false;
    }
    using State = GPUDrivenInstanceComponent::InstanceState;
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    auto* instance = renderer.GetNode().GetComponent<GPUDrivenInstanceComponent>();
    // A hidden part gets no data, hence no cell, and so takes the same way out as a part that does
    // not fit.
    GPUDrivenRuntimeData* data =
        pipeline && shown && FitsInstancing(renderer) ? RuntimeDataOf(*pipeline, renderer.mesh) : nullptr;
    const int cell = data && data->material ? CellOf(*data->material, *renderer.GetMaterial()) : -1;
    // Leaving the old slot comes before anything else, as RemoveInstance finds it through the old
    // `mPrototype`. A cell of 0 or more implies that `data` is set, so the test of `cell` must
    // stay in front of the one that reads `data->mPrototype`.
    if (instance && instance->mInstanceState != State::None && pipeline &&
        (cell < 0 || instance->mPrototype != data->mPrototype)) {
        pipeline->RemoveInstance(*instance);
    }
    if (cell < 0) {
        return false;
    }
    if (!instance) {
        instance = &renderer.GetNode().AddComponent<GPUDrivenInstanceComponent>();
    }
    const render::InstanceVariation variation = VariationOf(*renderer.GetMaterial(), cell);
    if (instance->mInstanceState == State::None) {
        // AddInstance looks up the batch by prototype and copies the variation into the slot, so
        // both must be set before the call.
        instance->mPrototype = data->mPrototype;
        instance->mVariationData = variation;
        pipeline->AddInstance(*instance);
    } else {
        // The slot is kept and only the look is refreshed. The first two calls just store their
        // vector; the last one uploads all three, which makes one write to the batch instead of
        // three.
        instance->SetVariation(render::VariationDataType::Color, variation.color, false);
        instance->SetVariation(render::VariationDataType::UVTile, variation.tilingOffset, false);
        instance->SetVariation(render::VariationDataType::Addition, variation.addition, true);
    }
    // AddInstance may return without taking a slot, so the answer is read from the state.
    return instance->mInstanceState != State::None;
}

void GPUDrivenInstanceComponent::OnCreate() {
    // Scaling counts as well as moving, since it changes the matrix and can turn its determinant
    // negative.
    WatchNode(NodeChange::Moved | NodeChange::Scaled);
}

void GPUDrivenInstanceComponent::OnDisable() {
    // The handle is null until AddInstance sets it. When both OnDisable and OnDestroy run, the
    // second call finds the state None and changes nothing.
    if (GPUDrivenPipeline* holder = pipeline.Get()) holder->RemoveInstance(*this);
}

void GPUDrivenInstanceComponent::OnDestroy() {
    if (GPUDrivenPipeline* holder = pipeline.Get()) holder->RemoveInstance(*this);
}

void GPUDrivenInstanceComponent::OnNodeChanged(NodeChange, Node&) {
    // Only the change from false to true adds an entry, so a node that moves ten times between two
    // frames is listed once. TakePose arms this again.
    if (!std::exchange(moved_, true)) {
        if (GPUDrivenPipeline* holder = pipeline.Get()) holder->movedInstances_.emplace_back(*this);
    }
}

// Clears the flag as it reads the pose, so the caller must write the result into the slot, or the
// move is lost.
Matrix4x4 GPUDrivenInstanceComponent::TakePose() {
    moved_ = false;
    return GetNode().LocalToWorld();
}

void GPUDrivenInstanceComponent::EnableMeshRenderers(bool on) {
    if (!mPrototype || !mPrototype->mTemplateObject) return;
    if (auto* renderer = GetNode().GetComponent<render::MeshRenderer>()) renderer->SetEnabled(on);
}

void GPUDrivenInstanceComponent::SetVariation(render::VariationDataType type, Vector4 value, bool upload) {
    switch (type) {
        case render::VariationDataType::Color: mVariationData.color = value; break;
        case render::VariationDataType::UVTile: mVariationData.tilingOffset = value; break;
        case render::VariationDataType::Addition: mVariationData.addition = value; break;
        // An unknown type stores nothing and uploads nothing.
        default: return;
    }
    GPUDrivenPipeline* holder = QVGameInitService::gpuPipeline.Get();
    GPUDrivenRuntimeData* data = holder && mPrototype ? holder->GetRuntimeData(*mPrototype) : nullptr;
    if (upload && data && data->batch && mInstanceState != InstanceState::None) {
        data->batch->SetVariation(mGPUDrivenInstanceID, mVariationData);
    }
}

void GpuDrivenInspector::Update() {
    const QVScenePrimitive* part = BasePart.Get();
    if (!part) return;
    const Node* node = part->GetGameObject();
    const auto* instance = node ? node->GetComponent<GPUDrivenInstanceComponent>() : nullptr;
    GpuInstanceComp = instance ? TestGpuDrivenInstance::INSTANCE : TestGpuDrivenInstance::Null;
    if (instance) mInstanceState = instance->mInstanceState;
}

}  // namespace qv
