#include "world/rendering/rendering_module.h"

#include "core/object_model/object_hooks.h"
#include "engine/render/settings.h"
#include "engine/scene/frame_loop.h"
#include "resources/store/asset_hooks.h"
#include "world/materials/material_service.h"
#include "world/materials/profiler_helper.h"
#include "world/parts/part_hooks.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/camera/render_texture.h"
#include "world/rendering/environment/environment.h"
#include "world/rendering/environment/light.h"
#include "world/rendering/instancing/gpu_driven_pipeline.h"
#include "world/rendering/sound/audio_source.h"
#include "world/rendering/sound/text_audio.h"
#include "world/rendering/tween/tween.h"

#include "scripting/api/script_api.h"
#include "world/rendering/script_functions/script_functions.h"

namespace qv {

void RegisterRenderingClasses() {
    RegisterEntityClass<QVAudioSource>();
    RegisterEntityClass<QVTextAudio>();
    RegisterEntityClass<QVCamera>();
    RegisterEntityClass<QVRenderTexture>();
    RegisterEntityClass<QVEnvironment>();
    RegisterEntityClass<QVLight>();
}

void ConnectRendering() {
    static const Subscription subscriptions[] = {
        ObjectHooks::Get().entityLeaving.Connect([](QVEntity& entity) { ProfilerHelper::DeleteEntityTexture(entity); }),
        ObjectHooks::Get().worldsCleared.Connect(ProfilerHelper::Clear),
        ObjectHooks::Get().worldsCleared.Connect([] { render::GetEnvironment() = {}; }),
        AssetHooks::Get().cacheCleared.Connect(MaterialService::ClearMaterialCache),
        ObjectHooks::Get().worldsCleared.Connect(QVTweenService::Clear),
        FrameLoop::On(Phase::Update).Connect([] { QVTweenService::Advance(Clock::DeltaTime()); }),
    };
    RegisterSoundMessages();
    PartHooks::Get().drawInstanced = DrawPartInstanced;
}

void BindRenderingScripts(ScriptApi& api) {
    BindMaterials(api);
    BindSounds(api);
    BindTweens(api);
    BindPreloads(api);
    BindCameras(api);
    BindRenderingNames(api);
}

Module RenderingModule() {
    return {.classes = RegisterRenderingClasses, .connect = ConnectRendering, .scripts = BindRenderingScripts};
}

}  // namespace qv
