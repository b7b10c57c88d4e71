/*
 * Turns the properties of a sound into what an audio source plays. Commands arrive in Status;
 * RunStatus carries them out on source_, and Settle records the outcome in LastStatus, clears
 * Status and raises the script event. Clips load asynchronously, so a Play that finds no clip is
 * remembered in isDownLoadOverPlay and OnClipLoaded starts the sound later. OnUpdate follows the
 * playing time and notices the end. Until Awake has added source_, a command just stays in Status.
 */
#include "world/rendering/sound/audio_source_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/scene_format/legacy/sound_records.h"
#include "engine/audio/source.h"
#include "engine/scene/node.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/rendering/rendering_events.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

using enum AudioSourceStatus;

constexpr float kPercent = 0.01f;

bool IsPlayingContext() {
    return (CoreFunction::IsStudioAppType() && CoreFunction::IsRunPlay()) || CoreFunction::IsClientAppType() ||
           QVAppService::sharedInstance().IsPlatformShop;
}

bool MustWaitForMap() {
    return !MapLoadState::Get().IsLoaded && !CoreFunction::IsStudioClient() && !AppConst().isInPlatformScene;
}

void Raise(const QVEntity& entity, QVEventType event, const auto&... payload) {
    LuaCmdService::ProcessLuaEvent(entity.owner, LuaCmdService::ConcatGuid, event, entity.GetGuid(), payload...);
}

// Dance animations and frame emojis carry this component too, and their scripts wait for events of
// their own.
QVEventType PreloadEvent(const QVEntity& entity) {
    if (entity.IsKindOf(QVFrameEmojiIndex)) return kFrameImageLoaded;
    if (entity.IsKindOf(QVDanceAnimationIndex)) return kAnimationClipLoaded;
    return kSoundClipLoaded;
}

}  // namespace

QVAudioSourceComponent::QVAudioSourceComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVAudioSourceComponent>()) {}

QVAudioSourceComponent::QVAudioSourceComponent(QVEntity& entity, const ComponentSchema& schema)
    : QVComponent(entity, schema) {}

void QVAudioSourceComponent::Describe(Schema<QVAudioSourceComponent>& s) {
    using Self = QVAudioSourceComponent;
    using Old = legacy::SoundFields;
    // A row made with this helper copies all settings to the source again when it changes.
    // PlayOnAwake, DelayTime and ReverbZoneMix do without, as ApplySettings does not read them.
    const auto setting = [&](std::string_view name, int key, auto field, auto old) {
        return s.Field(name, Key{key}, field).Apply(&Self::ApplySettings).Legacy(old);
    };
    s.Component("AudioSource", AudioSourceComponentIndex);
    setting("Mute", 0, &Self::Mute, &Old::Mute);
    setting("IsLoop", 1, &Self::IsLoop, &Old::IsLoop);
    s.Field("PlayOnAwake", Key{2}, &Self::PlayOnAwake).Legacy(&Old::PlayOnAwake);
    setting("Volume", 3, &Self::Volume, &Old::Volume).Range(0, 1);
    setting("PanStereo", 4, &Self::PanStereo, &Old::PanStereo).Range(-0.99, 1);
    setting("SpatialBlend", 5, &Self::SpatialBlend, &Old::SpatialBlend).Range(0, 1);
    s.Field("ReverbZoneMix", Key{6}, &Self::ReverbZoneMix).Range(0, 1.1).Legacy(&Old::ReverbZoneMix);
    setting("Priority", 7, &Self::Priority, &Old::Priority).Range(0, 256);
    setting("DopplerLevel", 8, &Self::DopplerLevel, &Old::DopplerLevel).Range(0, 5);
    s.Field("PlayTime", Key{9}, &Self::PlayTime);
    setting("RolloffMode", 10, &Self::RolloffMode, &Old::RolloffMode);
    setting("MinDistance", 11, &Self::MinDistance, &Old::MinDistance).Min(0).ScriptSetter(&Self::SetMinDistance);
    setting("MaxDistance", 12, &Self::MaxDistance, &Old::MaxDistance).Setter(&Self::SetMaxDistance);
    s.Field("DelayTime", Key{13}, &Self::DelayTime).Always().AnyNumber().Legacy(&Old::DelayTime);
    s.Field("AudioClip", Key{14}, &Self::AudioClip).Legacy(&Old::AudioClip).Apply([](Self& self) {
        // Only an object of the world that is current fetches its clip.
        if (self.Owner() == QVEntityManager::CurSceneType()) self.OnAudioClip();
    });
    s.Dropped<int64_t>("GoodsID_AudioClip", Key{15});
    s.Field("Status", Key{16}, &Self::Status).Always().Setter(&Self::SetStatus).Legacy(&Old::Status);
    s.Field("SupportClientSync", Key{17}, &Self::SupportClientSync);
    setting("Spread", 18, &Self::Spread, &Old::Spread).Range(0, 360);
    s.Field("Length", Key{25}, &Self::Length).ReadOnly();
    s.Field("AudioTimePosition", Key{26}, &Self::AudioTimePosition).Range(0, 3000).Apply(&Self::Seek);
}

audio::Source* QVAudioSourceComponent::Source() const {
    return source_.Get();
}

// Keeps the minimum from passing the maximum: with a maximum of 10, a request for 15 stores 10.
void QVAudioSourceComponent::SetMinDistance(float distance) {
    MinDistance.Set(std::min(distance, MaxDistance()));
}

void QVAudioSourceComponent::SetMaxDistance(float distance) {
    // Here the minimum gives way instead: with a minimum of 5, a maximum of 3 first lowers the
    // minimum to 3, so the pair is in order when the maximum is written.
    if (distance < MinDistance()) MinDistance.Store(distance);
    MaxDistance.Assign(distance);
}

void QVAudioSourceComponent::SetStatus(AudioSourceStatus command) {
    Status.Assign(command);
    SetStatusNoSyncEnd();
    // Settle has set Status back to Normal if the command was carried out; this puts the command
    // back, so that Status still reads as the last one given.
    Status.Store(command);
}

void QVAudioSourceComponent::SetStatusNoSyncBegin(AudioSourceStatus command) {
    if (Status() != command) Status.Store(command);
}

void QVAudioSourceComponent::SetStatusNoSyncEnd() {
    if (Executable()) RunStatus();
}

void QVAudioSourceComponent::Awake(Node& node) {
    source_ = node.AddComponent<audio::Source>();
    if (CoreFunction::IsStudioAppType()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::AddComponentFromQVAudioSourceComponent, Handle(Entity()));
    }
    musicListener_ = QVGameSettingService::MusicVolumeChosen().Connect([this](float volume) { GetMainVolume(volume); });
    voiceListener_ =
        QVGameSettingService::VoiceVolumeChosen().Connect([this](float volume) { GetVoiceVolume(volume); });
    // Settings go in before the clip is asked for. RunStatus then carries out a command that came
    // while the sound was asleep; a Play that finds no clip yet is kept for OnClipLoaded.
    ApplySettings();
    OnAudioClip();
    if (!Entity().IsKindOf(QVDanceAnimationIndex)) RunStatus();
    GetVoiceVolume(static_cast<float>(QVGameSettingService::setting.VoiceVolume));
}

void QVAudioSourceComponent::GetMainVolume(float volume) {
    if (source_) source_->settings.volume = Volume() * volume * kPercent;
}

// Recording and playback alike follow the player's one voice slider.
void QVAudioSourceComponent::GetVoiceVolume(float volume) {
    // A slider at 50 gives 200 for both volumes.
    const int32_t voice = RoundToInt(static_cast<double>(volume) * 4);
    QVGameSettingService::VoiceChatVolumes().Emit(voice, voice);
}

void QVAudioSourceComponent::Asleep() {
    // A sound that was playing is stopped through RunStatus, so its scripts get the stopped event;
    // a paused or silent one goes to sleep without it.
    if (LastStatus == Play) {
        musicListener_.Disconnect();
        voiceListener_.Disconnect();
        Status.Store(Stop);
        RunStatus();
    }
    // Unqueue finds the waiting entry by source_, so it has to run before the source is destroyed.
    Unqueue();
    if (source_) source_->DestroyImmediate();
}

void QVAudioSourceComponent::OnRemove() {
    Unqueue();
    if (source_) source_->Stop();
    PlayTime.Store(0);
    Status.Store(Normal);
    LastStatus = Normal;
}

void QVAudioSourceComponent::OnUpdate() {
    if (!source_ || !source_->GetClip() || LastStatus != Play) return;
    // A queued sound is silent without having ended. The mark drops once the source is heard
    // playing; until then the end check below is skipped.
    queued_ = queued_ && !source_->IsPlaying();
    if (queued_) return;

    PlayTime.Store(source_->Time());
    AudioTimePosition.Set(source_->Time());
    if (source_ && !source_->IsPlaying()) {
        // The state is cleared before the event is raised, so a handler that plays the sound again
        // does not have its command wiped.
        OnRemove();
        Raise(Entity(), kSoundEnded, AudioClip());
    }
}

void QVAudioSourceComponent::ApplySettings() {
    if (!source_) return;
    // The volume multiplies the sound's own by the player's percentage: 0.5 with a setting of 80
    // gives 0.4. The minimum distance is capped here as well, because a plain write from a file or
    // a copy can leave it above the maximum for a while.
    source_->settings = {
        .mute = Mute(),
        .loop = IsLoop(),
        .volume = Volume() * static_cast<float>(QVGameSettingService::setting.GameVolume) * kPercent,
        .spatialBlend = SpatialBlend(),
        .pan = PanStereo(),
        .spread = Spread(),
        .dopplerLevel = DopplerLevel(),
        .rolloff = static_cast<audio::Rolloff>(RolloffMode()),
        .minDistance = std::min(MinDistance(), MaxDistance()),
        .maxDistance = MaxDistance(),
        .priority = Priority(),
    };
}

// Moves the source only to a point strictly inside the clip. With a Length of 10, a position of 4
// seeks, while 0, 10 and 12 are ignored; while Length is 0 nothing moves.
void QVAudioSourceComponent::Seek() {
    if (source_ && AudioTimePosition() > 0 && AudioTimePosition() < Length()) source_->SetTime(AudioTimePosition());
}

void QVAudioSourceComponent::RunStatus() {
    if (!source_) return;
    if (Status() == Play) {
        Start();
    } else if (Status() == Stop) {
        source_->Stop();
        // Otherwise a clip that arrives after the Stop would still start for the earlier Play.
        isDownLoadOverPlay = false;
        PlayTime.Store(0);
        AudioTimePosition.Store(0);
        Settle(Stop, kSoundStopped);
    } else if (Status() == Pause && LastStatus == Play) {
        source_->Pause();
        Settle(Pause, kSoundPaused);
    }
}

// Tells three cases apart. Without a clip the wish is kept for OnClipLoaded. A paused sound goes
// on from PlayTime, without a delay. Anything else is a start: the first one waits DelayTime and
// raises the played event, while a Play during playing has no delay, raises nothing and leaves
// LastStatus as it is.
void QVAudioSourceComponent::Start() {
    if (!source_->GetClip()) {
        isDownLoadOverPlay = true;
    } else if (LastStatus == Pause) {
        source_->Play();
        source_->SetTime(PlayTime());
        Settle(Play, kSoundResumed);
    } else {
        const bool isRestart = LastStatus == Play;
        source_->Play(isRestart ? 0 : DelayTime());
        source_->SetTime(0);
        // Comes after the time is set to 0, so that an AudioTimePosition inside the clip has the
        // last word.
        Seek();
        if (!isRestart) Settle(Play, kSoundPlayed);
    }
}

// Both states are written before the event goes out, so a handler sees the new state and can give
// the next command.
void QVAudioSourceComponent::Settle(AudioSourceStatus state, QVEventType event) {
    Unqueue();
    Status.Store(Normal);
    LastStatus = state;
    Raise(Entity(), event, AudioClip());
}

void QVAudioSourceComponent::Unqueue() {
    if (std::exchange(queued_, false)) std::erase(MapLoadState::Get().audioSources, source_);
}

// Sets LastStatus itself and raises no event. Without a clip it leaves the start to OnClipLoaded.
void QVAudioSourceComponent::StartForEditorPlay() {
    if (!PlayOnAwake() || !source_ || !source_->GetClip()) return;
    source_->Play(DelayTime());
    LastStatus = Play;
    Status.Set(Normal);
}

void QVAudioSourceComponent::OnAudioClip() {
    // The server has no use for the audio data.
    if (!source_ || CoreFunction::IsServerAppType()) return;
    if (AudioClip().empty()) return source_->SetClip(nullptr);

    ++QVGameLoadingService::sharedInstance().LoadAudioAllCount;
    GameResourceManager::Instance().LoadQVAsset<audio::Clip>(
        AudioClip(),
        [this, entity = Handle(Entity()), asker = source_, id = AudioClip()](const audio::ClipPtr& clip) {
            // Counted even when the load fails, so the number of finished loads can reach the
            // number asked for.
            ++QVGameLoadingService::sharedInstance().CurAudioloadCount;
            // The entity is tested before AudioClip() is read, since the component lives in it.
            // The source and id tests drop answers meant for an earlier waking or an earlier clip.
            if (clip && entity && asker && id == AudioClip()) OnClipLoaded(clip);
        },
        {.srcObj = &Entity(), .priority = PriorityEnum::Audio});
}

void QVAudioSourceComponent::OnClipLoaded(const audio::ClipPtr& clip) {
    // Copied, because a handler of the event may choose another clip or put the sound to sleep.
    const std::string id = AudioClip();
    Raise(Entity(), kSoundClipLoaded);
    if (!source_ || id != AudioClip()) return;  // A handler has changed its mind.
    source_->SetClip(clip);
    // Has to precede the Seek below, which compares the position with Length.
    Length.Set(clip->Length());

    const bool ownerStartsIt = Entity().IsKindOf(QVDanceAnimationIndex) || Entity().IsKindOf(QVFrameEmojiIndex);
    const bool wanted = isDownLoadOverPlay || (PlayOnAwake() && !ownerStartsIt);
    if (!wanted || !IsPlayingContext()) return;

    PlayOrWaitForMap(DelayTime());
    Seek();
    isDownLoadOverPlay = false;
    Status.Store(Normal);
    // Written directly and not through Settle, which would take the source out of the queue again.
    LastStatus = Play;
}

void QVAudioSourceComponent::PlayOrWaitForMap(float delay) {
    // Drops an earlier entry first, so the source does not stand in the list twice.
    Unqueue();
    queued_ = MustWaitForMap();
    if (queued_) {
        MapLoadState::Get().audioSources.push_back(source_);
    } else {
        source_->Play(delay);
    }
}

// Raises the loaded event but leaves the source alone. The callback holds a handle to the entity
// and does not use the component itself, so it may come after the object is gone.
void QVAudioSourceComponent::PreLoad() {
    GameResourceManager::Instance().LoadQVAsset<audio::Clip>(AudioClip(),
                                                             [entity = Handle(Entity())](const audio::ClipPtr& clip) {
                                                                 if (clip && entity)
                                                                     Raise(*entity, PreloadEvent(*entity));
                                                             },
                                                             {.srcObj = &Entity(), .priority = PriorityEnum::Before});
}

}  // namespace qv
