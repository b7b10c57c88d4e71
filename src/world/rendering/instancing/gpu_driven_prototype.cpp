/*
 * Gives the GPU-driven pipeline a prototype for each built-in mesh found in the asset cache.
 * Initialisation finds or makes one child node of the pipeline per mesh, has the pipeline define a
 * prototype from it and files the result by mesh type; the runtime buffers are built last, once
 * the prototypes are defined. A prototype is stored in a context component on its template node,
 * so a node that stays keeps its prototype from one initialisation to the next.
 */
#include "world/rendering/instancing/gpu_driven_prototype.h"

#include <fmt/core.h>

#include "core/runtime/log_service.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/asset_ids.h"
#include "resources/store/game_resource_manager.h"
#include "world/materials/material_service.h"
#include "world/materials/quality_setting_service.h"
#include "world/rendering/instancing/gpu_driven_pipeline.h"

namespace qv {

GPUDrivenPrototypePtr GPUDrivenUtility::GeneratePrototype(Node& templateObject) {
    auto& context = templateObject.GetOrAddComponent<GPUDrivenInstanceComponentContext>();
    // The name is put together once, here, so renaming the node later does not reach it. A node
    // "Cube" with instance id 12 gives "Cube_12".
    if (!context.mPrototype) {
        context.mPrototype = std::make_shared<GPUDrivenPrototype>(
            GPUDrivenPrototype{.name = fmt::format("{}_{}", templateObject.Name(), templateObject.InstanceId()),
                               .mTemplateObject = &templateObject});
    }
    return context.mPrototype;
}

void GPUDrivenInstanceComponentContext::EnableMeshRenderers(bool on) {
    for (render::MeshRenderer* renderer : GetNode().GetComponentsInChildren<render::MeshRenderer>(Inactive::Include)) {
        renderer->SetEnabled(on);
    }
}

const Matrix4x4& GPUDrivenInstanceComponentContext::GetLocalToWorldMatrix() {
    // Nothing resets the cached value. The reference handed out points into this component and
    // must not outlive it.
    if (!mLocalToWorldMatrix) mLocalToWorldMatrix = GetNode().LocalToWorld();
    return *mLocalToWorldMatrix;
}

void GPUDrivenInstanceComponentContext::AddVariation(std::string_view bufferName, const Vector4& value) {
    // The map's transparent comparison lets the lookup take the string_view as it is; a key string
    // is built only for a new name.
    if (const auto found = mVariationDataDict.find(bufferName); found != mVariationDataDict.end()) {
        found->second = value;
    } else {
        mVariationDataDict.emplace(bufferName, value);
    }
}

void QVGameInitService::InitializeGPUDrivenPipeline() {
    if (!GSwitch) return;
    // Emptied before the pipeline is looked for, so that a run without a pipeline leaves no
    // prototypes of an earlier one.
    gpuDrivenPrototypesDict.clear();
    GPUDrivenPipeline* pipeline = GPUDrivenPipeline::mInstance();
    gpuPipeline = pipeline;
    if (!pipeline) {
        LogService::LogWarning("GPU Driven Pipeline is not supported");
        return;
    }
    pipeline->Initialize();
    const auto base = MaterialService::LoadMaterial("GPUDrivenDefaultMat");
    // A clone, so that the name, the pipeline's setup and the shadow pass are changed on this
    // material and not on the loaded one. If none was loaded, a plain new material takes its
    // place.
    const render::MaterialPtr material = base ? base->Clone() : std::make_shared<render::Material>();
    material->name = "GPUDrivenDefaultMat";
    pipeline->SetupMaterial(*material);
    // As the parts' own materials at this quality, so that they fit it. Until the game is initialised again after a
    // change of quality, the parts keep their own renderers.
    const bool shadows = QualitySettingService::QualityLevel() != EQualityLevel::Low;
    material->SetPassEnabled(render::kShadowCasterPass, shadows);
    for (int type = 0; type < static_cast<int>(DefaultMeshAssetId.size()); ++type) {
        const std::string id = GetDefaultMeshAssetId(static_cast<MeshTypes>(type));
        const AssetPtr<MeshData> mesh = GameResourceManager::Instance().GetQVAssetFromCache(id).As<MeshData>();
        // Only the cache is asked and nothing is loaded here, so a mesh that is not there yet gets
        // no entry. Readers of the dictionary must expect gaps.
        if (!mesh) {
            continue;
        }
        // A second initialisation finds the templates of the first, and so their prototypes.
        Node* templateObject = nullptr;
        for (Node* child : pipeline->GetNode().Children()) {
            // The name alone is not enough: a child without the context component is not taken for
            // a template. If several match, the last one wins.
            if (child->Name() == id && child->GetComponent<GPUDrivenInstanceComponentContext>()) templateObject = child;
        }
        if (!templateObject) {
            templateObject = &Node::Create(id, &pipeline->GetNode());
            // The template only lends its mesh and material to the instances, so its own renderer
            // is off and it does not appear itself.
            templateObject->AddComponent<render::MeshRenderer>(mesh->mesh, material).SetEnabled(false);
        } else if (auto* shown = templateObject->GetComponent<render::MeshRenderer>(); shown && shown->GetMaterial()) {
            // A template found again still has the material of its first run, not the clone made
            // above, so the shadow pass has to be set on that one too.
            shown->GetMaterial()->SetPassEnabled(render::kShadowCasterPass, shadows);
        }
        gpuDrivenPrototypesDict[static_cast<MeshTypes>(type)] = pipeline->DefinePrototypeAtRuntime(*templateObject);
    }
    pipeline->InitializeRuntimeDataAndGPUBuffers();
}

}  // namespace qv
