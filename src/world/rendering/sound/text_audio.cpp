/*
 * Speaks a text through a sound source. Content, voice, speed and pitch are hashed into a name,
 * and the clip for that name is looked up first in clipDic, then among the cached files, and at
 * last asked of the speech service through SpeechHooks. An answer may come after the text has
 * changed, so it is filed under the name it was asked for and heard only if that name still fits.
 * InitLoad, shared by these paths, decides whether a clip that has arrived starts by itself.
 */
#include "world/rendering/sound/text_audio.h"

#include "core/helpers/digest.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/sound_records.h"
#include "engine/audio/source.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/ui/toggle.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/rendering/rendering_events.h"
#include "world/rendering/sound/speech_hooks.h"

namespace qv {
namespace {

// Indexed by the voice's number, so 1 is KindMan. The names are part of the hashed cache name:
// renaming or reordering them makes speech that is already cached unfindable.
constexpr std::string_view kVoiceTypeNames[] = {"SweetWoman", "KindMan", "IntellectualWoman", "LovelyChild",
                                                "KindWoman"};

// The number comes from a property, so it is checked before it indexes this table or
// informantList. Valid numbers run from 0 to 4.
bool ValidVoice(VoiceConvertType voice) {
    const auto index = static_cast<int32_t>(voice);
    return index >= 0 && index < std::ssize(kVoiceTypeNames);
}

void Raise(const QVEntity& entity, QVEventType event, const auto&... payload) {
    LuaCmdService::ProcessLuaEvent(entity.owner, LuaCmdService::ConcatGuid, event, entity.GetGuid(), payload...);
}

}  // namespace

SpeechHooks& SpeechHooks::Get() {
    static SpeechHooks hooks;
    return hooks;
}

QVTextAudioComponent::QVTextAudioComponent(QVEntity& entity)
    : QVAudioSourceComponent(entity, SchemaOf<QVTextAudioComponent>()) {}

void QVTextAudioComponent::Describe(Schema<QVTextAudioComponent>& s) {
    using Self = QVTextAudioComponent;
    using Old = legacy::TextAudioComponent;
    s.Inherit<QVAudioSourceComponent>();
    // After the sound source's rows, whose declaration names its own component.
    s.Component("TextAudio", TextAudioComponentIndex);
    // What a sound source stores after its settings is the sound's own, which a text audio makes afresh.
    s.Inherited(&Self::Length).NotStored();
    s.Inherited(&Self::AudioTimePosition).NotStored();
    // An old record without a Content reads as an empty text, which Play ignores.
    s.Field("Content", Key{19}, &Self::Content).OnChange(&Self::ResettingAudioSource).Legacy<Old>([](const Old& old) {
        return old.Content.value_or("");
    });
    s.Field("VoiceType", Key{20}, &Self::VoiceType).OnChange(&Self::ResettingAudioSource).Legacy(&Old::VoiceType);
    s.Field("Speed", Key{21}, &Self::Speed).Range(0, 100).OnChange(&Self::ResettingAudioSource).Legacy(&Old::Speed);
    s.Field("Pitch", Key{22}, &Self::Pitch).Range(0, 100).OnChange(&Self::ResettingAudioSource).Legacy(&Old::Pitch);
    s.Field("PlayType", Key{23}, &Self::PlayType).Always().Apply(&Self::OnPlayType).Legacy(&Old::PlayType);
}

// The clip no longer matches the text or voice, so it is dropped and the next Play has to look up
// or request a new one. Without a source there is nothing to clear, and the hook is told instead.
void QVTextAudioComponent::ResettingAudioSource() {
    if (audio::Source* source = Source()) {
        source->Stop();
        source->SetClip(nullptr);
    } else if (const auto& reset = SpeechHooks::Get().resetPlayStatus) {
        reset();
    }
}

void QVTextAudioComponent::OnPlayType() {
    // Stopping and pausing are the status's to carry out.
    if (PlayType() == 0) static_cast<QVTextAudio&>(Entity()).Play();
}

// Starts the speech if it should sound by itself: either PlayOnAwake is set or a Play came before
// the clip. It needs a source and a running game.
void QVTextAudioComponent::InitLoad() {
    const bool playing =
        CoreFunction::IsClientAppType() || CoreFunction::IsServerAppType() || CoreFunction::IsStudioRunPlay();
    audio::Source* source = Source();
    if (!playing || !source || !(PlayOnAwake() || isDownLoadOverPlay)) return;
    const auto& hooks = SpeechHooks::Get();
    const bool waitsForScripts = CoreFunction::IsStudioClient() && hooks.isEnterGame && !hooks.isEnterGame();
    // Held only if both hooks are set; otherwise the sound takes the ordinary way through the
    // map's queue.
    if (waitsForScripts && hooks.addAudioSource) {
        LogService::Log("$$$$$$$$ XFTTS.Instance.AddAudioSource");
        hooks.addAudioSource(Handle<audio::Source>(source));
    } else {
        // Speech may come while the map still loads, and is heard once the player sees the game.
        PlayOrWaitForMap(DelayTime());
    }
    LastStatus = AudioSourceStatus::Play;
    // Normal carries out no command, so this clears the status without touching the source.
    Status.Set(AudioSourceStatus::Normal);
    isDownLoadOverPlay = false;
    Raise(Entity(), kSoundPlayed, AudioClip());
}

void QVTextAudio::Describe(ClassSchema& s) {
    s.Class("TextAudio", QVTextAudioIndex);
}

// Answers to the sound's index as well, so that a search for sounds by class index finds text
// audios.
bool QVTextAudio::IsA(int16_t classIndex) const {
    return QVBasePrimitive::IsA(classIndex) || classIndex == QVAudioSourceIndex;
}

std::filesystem::path QVTextAudio::CacheFolder() {
    return DataFolder() / "TextToSpeech";
}

// Text "Hi" with voice 1, speed 50 and pitch 50 hashes "HiKindMan5050". Play and TextToAudio check
// the voice beforehand, since it indexes the table here.
std::string QVTextAudio::RequestName() const {
    const auto voice = static_cast<size_t>(TextAudio.VoiceType());
    return Md5Hex(TextAudio.Content() + std::string(kVoiceTypeNames[voice]) + std::to_string(TextAudio.Speed()) +
                  std::to_string(TextAudio.Pitch()));
}

// Gives null both for a missing file and for one that does not decode; the latter is logged and
// the exception stops here.
audio::ClipPtr QVTextAudio::ReadCached(const std::string& name) {
    const auto bytes = ReadFile(CacheFolder() / (name + ".wav"));
    if (!bytes) return nullptr;
    try {
        return audio::Clip::Decode(*bytes, "wav");
    } catch (const std::exception& failure) {
        LogService::Log("a cached speech does not decode: {0}", failure.what());
        return nullptr;
    }
}

void QVTextAudio::Play() {
    if (TextAudio.Content().empty()) return;
    audio::Source* source = TextAudio.Source();
    // A speech that is sounding is not started again, and a paused one is left for the status to
    // resume.
    if ((source && source->GetClip() && source->IsPlaying()) || TextAudio.LastStatus == AudioSourceStatus::Pause)
        return Notify();
    // There is nothing to sound from without a node; given no callback, TextToAudio returns at
    // once.
    if (!GetGameObject()) return TextToAudio(nullptr);
    if (!ValidVoice(TextAudio.VoiceType())) return;

    // LoadAudioClip later files its clip under tmpName, so it keeps the name of the latest Play.
    const std::string name = tmpName = RequestName();
    if (const auto cached = clipDic.find(name); cached != clipDic.end()) {
        if (source) source->SetClip(cached->second);
        TextAudio.InitLoad();
        Notify();
        return PlayAudio(cached->second, name);
    }
    // The error code keeps a failing file system from throwing; if the file cannot be seen, the
    // speech is requested.
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    if (std::filesystem::exists(CacheFolder() / (name + ".wav"), ignored)) return PlayAudio(ReadCached(name), name);

    const auto& request = SpeechHooks::Get().request;
    if (waitPlayAc) waitPlayAc();
    // The control stays blocked until ProcessAudioClip accepts the answer or Clock releases it.
    SetToggleInteractable(false);
    if (!request) return;
    const auto voice = static_cast<size_t>(TextAudio.VoiceType());
    request({TextAudio.Content(), informantList[voice], TextAudio.Speed(), TextAudio.Pitch(), name},
            [self = Handle<QVTextAudio>(*this), name](audio::ClipPtr clip) {
                if (self) self->ProcessAudioClip(clip, name);
            });
}

void QVTextAudio::PlayAudio(const audio::ClipPtr& clip, const std::string& name) {
    if (!clip) return;
    Raise(*this, kSpeechReady, GetGuid());
    audio::Source* source = TextAudio.Source();
    if (source) source->SetClip(clip);
    // Stored before InitLoad, which raises the played event, so a handler can already read the
    // length.
    TextAudio.Length.Store(clip->Length());
    TextAudio.InitLoad();
    // An entry that exists is kept, so playing from memory leaves the map unchanged.
    clipDic.try_emplace(name, clip);
    if (source && !source->IsPlaying()) source->Play();
}

void QVTextAudio::ProcessAudioClip(const audio::ClipPtr& clip, const std::string& name) {
    if (!clip) return;
    // The answer belongs to the request that it came for, whatever this object says now.
    clipDic.try_emplace(name, clip);
    // If the text went from "Hi" to "Bye" meanwhile, the clip for "Hi" stays in clipDic for later
    // but is not played.
    if (name != RequestName()) return;
    if (audio::Source* source = TextAudio.Source()) source->SetClip(clip);
    TextAudio.Length.Store(clip->Length());
    Raise(*this, kSpeechReady, GetGuid());
    TextAudio.InitLoad();
    SetToggleInteractable(true);
    Notify();
}

// The slider is not used. A null control leaves the toggle that was set before.
void QVTextAudio::Init(std::function<void()> action, ui::Toggle* control, ui::Slider*, std::function<void()> waitPlay) {
    ac = std::move(action);
    waitPlayAc = std::move(waitPlay);
    if (control) toggle = *control;
}

// The toggle is held by handle, so a control that has been destroyed is passed over.
void QVTextAudio::SetToggleInteractable(bool interactable) {
    if (ui::Toggle* control = toggle.Get()) control->SetInteractable(interactable);
}

void QVTextAudio::InitAudioSource(const audio::ClipPtr&) {
    if (audio::Source* source = TextAudio.Source()) source->SetTime(0);
}

// The download runs as a task, so the url and type are moved into it to outlast the call. A failed
// answer or an undecodable body is logged and leaves the present clip in place. The result is kept
// in memory and not written to the cache folder.
void QVTextAudio::LoadAudioClip(std::string url, std::string audioType) {
    tasks_.Start([this, url = std::move(url), audioType = std::move(audioType)]() -> Task {
        const HttpResponse answer = co_await SendHttp(HttpRequest::Get(url));
        if (!answer.IsOk()) {
            LogService::LogError("$$$$$$$$$$$ 讯飞 error --  {0}", answer.error);
            co_return;
        }
        audio::ClipPtr clip;
        try {
            clip = audio::Clip::Decode(answer.body, audioType);
        } catch (const std::exception& failure) {
            LogService::Log("a fetched speech does not decode: {0}", failure.what());
        }
        if (!clip) co_return;
        if (audio::Source* source = TextAudio.Source()) source->SetClip(clip);
        TextAudio.Length.Store(clip->Length());
        TextAudio.InitLoad();
        clipDic.try_emplace(tmpName, clip);
        Notify();
        Raise(*this, kSpeechReady, GetGuid());
    });
}

// Gives the control back even if no speech has come, and drops the action from Init.
void QVTextAudio::Clock() {
    tasks_.After(5, [this] {
        SetToggleInteractable(true);
        ac = nullptr;
    });
}

// Fetches the speech without playing it: neither the source nor an event is touched. An empty text
// or an unknown voice answers with null at once, and a clip from memory or disk is handed over
// before the call returns.
void QVTextAudio::TextToAudio(std::function<void(audio::ClipPtr)> callback) {
    if (!callback) return;
    if (TextAudio.Content().empty() || !ValidVoice(TextAudio.VoiceType())) return callback(nullptr);
    const std::string name = RequestName();
    if (const auto cached = clipDic.find(name); cached != clipDic.end()) return callback(cached->second);
    if (audio::ClipPtr clip = ReadCached(name)) {
        clipDic.try_emplace(name, clip);
        return callback(clip);
    }
    const auto& request = SpeechHooks::Get().request;
    if (!request) return;
    const auto voice = static_cast<size_t>(TextAudio.VoiceType());
    request({TextAudio.Content(), informantList[voice], TextAudio.Speed(), TextAudio.Pitch(), name},
            [self = Handle<QVTextAudio>(*this), name, callback = std::move(callback)](audio::ClipPtr clip) {
                // The handle guards only the store into clipDic; the callback is called even if
                // the object is gone or no clip came.
                if (self && clip) self->clipDic.try_emplace(name, clip);
                callback(std::move(clip));
            });
}

void QVTextAudio::LuaFunction_Play() {
    // The status goes first. It resumes a paused speech, or, without a clip, sets
    // isDownLoadOverPlay, which InitLoad needs to start the speech that PlayType 0 then fetches
    // through Play.
    TextAudio.Status.Set(AudioSourceStatus::Play);
    TextAudio.PlayType.Set(0);
}

void QVTextAudio::LuaFunction_Stop() {
    // PlayType 1 starts nothing in OnPlayType; the status below does the stopping. Pausing works
    // the same way with 2.
    TextAudio.PlayType.Set(1);
    TextAudio.Status.Set(AudioSourceStatus::Stop);
}

void QVTextAudio::LuaFunction_Pause() {
    TextAudio.PlayType.Set(2);
    TextAudio.Status.Set(AudioSourceStatus::Pause);
}

void QVTextAudio::OnEditPlay() {
    if (IsServerEntity()) return Asleep();
    audio::Source* source = TextAudio.Source();
    if (!GetGameObject() || !TextAudio.PlayOnAwake()) return;
    // A clip that is already there starts after DelayTime and raises no event; otherwise Play has
    // to find or request one.
    if (source && source->GetClip()) {
        source->Play(TextAudio.DelayTime());
        TextAudio.LastStatus = AudioSourceStatus::Play;
        TextAudio.Status.Set(AudioSourceStatus::Normal);
    } else {
        Play();
    }
}

void QVTextAudio::Awake() {
    QVBasePrimitive::Awake();
    if (Node* node = GetGameObject()) TextAudio.Awake(*node);
    AddEventRegist(EventTypeUpdate, [this] { TextAudio.OnUpdate(); });
    AddEventRegist(EventTypePlay, [this] { OnEditPlay(); });
    // Comes last, since it uses the source that the component's Awake has just added.
    Play();
}

void QVTextAudio::Asleep() {
    TextAudio.Asleep();
    QVBasePrimitive::Asleep();
}

// Follows the same rule as a placed sound: awake in the workspace, or under Players when it is the
// GameUI or lies below it.
bool QVTextAudio::CheckAwake(FrameWorkType, FrameWorkType newType) {
    if (IsActive || !(IsClientEntity() || CoreFunction::IsStudioAndNonRun())) return false;
    const auto isGameUi = [](QVEntity& entity) { return entity.Name() == "GameUI"; };
    return newType == FrameWorkType::WorkSpace ||
           (newType == FrameWorkType::Players && (isGameUi(*this) || GetCurAncestry(isGameUi)));
}

bool QVTextAudio::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return IsActive && (newType != FrameWorkType::WorkSpace || GoTree.Parent() != GoTree.OldParentId());
}

}  // namespace qv
