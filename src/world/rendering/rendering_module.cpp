/*
 * Bundles the rendering features into one Module value, whose functions register the entity
 * classes, declare the script events, connect the hooks and bind the script functions. Once
 * connected, the features run from hooks: clearing the worlds resets the environment and the
 * tweens, clearing the asset cache drops the materials, and each frame's update moves the tweens
 * on.
 */
#include "world/rendering/rendering_module.h"

#include "core/object_model/object_hooks.h"
#include "engine/render/settings.h"
#include "engine/scene/frame_loop.h"
#include "resources/store/asset_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "world/materials/material_service.h"
#include "world/materials/profiler_helper.h"
#include "world/parts/part_hooks.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/camera/render_texture.h"
#include "world/rendering/environment/environment.h"
#include "world/rendering/environment/light.h"
#include "world/rendering/instancing/gpu_driven_pipeline.h"
#include "world/rendering/rendering_events.h"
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
    // Being static, the array is filled on the first call only, so no handler is connected twice;
    // a second Advance per frame would run the tweens at double speed. Tweens are cleared with the
    // worlds so that the update does not carry on with those of a world that has gone.
    static const Subscription subscriptions[] = {
        ObjectHooks::Get().entityLeaving.Connect([](QVEntity& entity) { ProfilerHelper::DeleteEntityTexture(entity); }),
        ObjectHooks::Get().worldsCleared.Connect(ProfilerHelper::Clear),
        ObjectHooks::Get().worldsCleared.Connect([] { render::GetEnvironment() = {}; }),
        AssetHooks::Get().cacheCleared.Connect(MaterialService::ClearMaterialCache),
        ObjectHooks::Get().worldsCleared.Connect(QVTweenService::Clear),
        FrameLoop::On(Phase::Update).Connect([] { QVTweenService::Advance(Clock::DeltaTime()); }),
    };
    RegisterSoundMessages();
    // This hook is assigned and not connected: it holds one function, and a later assignment
    // elsewhere would replace this one.
    PartHooks::Get().drawInstanced = DrawPartInstanced;
}

// Each binder adds its own group to the same api object. A new group of script functions needs its
// call here, or scripts do not see it.
void BindRenderingScripts(ScriptApi& api) {
    BindMaterials(api);
    BindSounds(api);
    BindTweens(api);
    BindPreloads(api);
    BindCameras(api);
    BindRenderingNames(api);
}

/// The events that sounds, speech, tweens, frame emojis and loading assets raise to scripts.
void DeclareRenderingEvents() {
    // A row joins an event's number to its script name, its arguments and its meaning, and has to
    // agree with the code that raises the event: the preload code, for instance, raises
    // kAssetPreloaded with the asset id as its one argument. The two tween events are members of
    // QVEventType itself; the other numbers come from rendering_events.h. The array is static, so
    // references to its rows stay valid after the function returns.
    static constexpr EventMeaning kEvents[] = {
        {kSoundPlayed, "Played", true, "sound", "a sound started"},
        {kSoundEnded, "Ended", true, "sound", "a sound played to its end"},
        {kSoundStopped, "Stopped", true, "sound", "a sound was stopped"},
        {kSoundPaused, "Paused", true, "sound", "a sound was paused"},
        {kSoundResumed, "Resumed", true, "sound", "a sound went on after a pause"},
        {QVEventType::OnComplete, "OnComplete", true, "tween", "a tween finished"},
        {QVEventType::OnStepComplete, "OnStepComplete", true, "tween", "a tween made a step"},
        {kSpeechReady, "TextToAudioComplete", true, "text audio, text audio",
         "a text audio's speech is ready to play, from its cache or just spoken"},
        {kAssetPreloaded, "Lua_EVENT_AssetLoaded", false, "asset id", "a preloaded asset is there, or failed"},
        {kFrameEmojiEnded, "Lua_EVENT_onQVFrameEmojiEnded", false, "emoji", "a frame emoji ended"},
        {kSoundClipLoaded, "Lua_EVENT_AudioAssetComplete", true, "sound", "a sound's clip has loaded"},
        {kFrameImageLoaded, "Lua_EVENT_FrameImageAssetComplete", true, "image", "a frame image's picture has loaded"},
        {kAnimationClipLoaded, "Lua_EVENT_AnimationAssetComplete", true, "animation", "an animation's clip has loaded"},
        {kFrameEmojiPlayed, "Lua_EVENT_onQVFrameEmojiPlay", true, "emoji", "a frame emoji began"},
        {kFrameEmojiStopped, "Event_FrameEmojiStop", true, "emoji", "a frame emoji was stopped"},
    };
    DeclareEvents(kEvents);
}

// Nothing is registered or connected here; the functions are only named for whoever holds the
// module to call. Designated initialisers must stand in the order in which Module declares its
// fields.
Module RenderingModule() {
    return {.classes = RegisterRenderingClasses,
            .events = DeclareRenderingEvents,
            .connect = ConnectRendering,
            .scripts = BindRenderingScripts};
}

}  // namespace qv
