#pragma once

#include <map>
#include <string>

#include "core/object_model/placed/base_primitive.h"
#include "core/scene_format/enums/environment_enums.h"
#include "engine/tasks/task.h"
#include "world/rendering/sound/audio_source_component.h"

namespace qv {

namespace ui {
class Slider;
class Toggle;
}  // namespace ui

class QVTextAudio;

/// A sound source that speaks its text, in one of five voices, at a speed and a pitch.
class QVTextAudioComponent : public QVAudioSourceComponent {
public:
    explicit QVTextAudioComponent(QVEntity& entity);
    static void Describe(Schema<QVTextAudioComponent>& s);

    Property<std::string> Content{this};
    Property<VoiceConvertType> VoiceType{this, VoiceConvertType::SweetWoman};
    /// 0 to 100.
    Property<int32_t> Speed{this, 50};
    /// 0 to 100.
    Property<int32_t> Pitch{this, 50};
    /// 0 play, 1 stop, 2 pause.
    Property<int32_t> PlayType{this, 1};

    /// Starts a clip that has just come, when it is to play on load or a play waits for it.
    void InitLoad();

private:
    /// A changed text, voice, speed or pitch silences the old speech; the next play makes the new one.
    void ResettingAudioSource();
    void OnPlayType();
};

/// A placed object that speaks a text. Its speech is cached in memory by this object, and on disk, as a WAV file named
/// by the digest of what is said and how, for every object and later runs.
class QVTextAudio final : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s);
    QVTextAudioComponent TextAudio{*this};

    /// The voice names of the speech service, by voice type.
    static constexpr const char* informantList[] = {"xiaoyan", "aisjiuxu", "aisxping", "aisbabyxu", "aisjinger"};

    /// Speaks the text: from this object's memory, from the disk cache, or by a new synthesis.
    void Play();
    /// Hands the clip to `callback` without playing it, for an object that has no node.
    void TextToAudio(std::function<void(audio::ClipPtr)> callback);
    /// The digest of the text, the voice's name, the speed and the pitch, as 32 lower-case hexadecimal digits.
    std::string RequestName() const;
    /// Where the speech of every object is cached.
    static std::filesystem::path CacheFolder();

    void LuaFunction_Play();
    void LuaFunction_Stop();
    void LuaFunction_Pause();

    /// Gives a control of the object its notices: `action` when the speech is ready or already playing, `waitPlay`
    /// when a synthesis was asked for; `toggle`, when given, cannot be used while one is pending. The slider is not
    /// kept.
    void Init(std::function<void()> action, ui::Toggle* toggle, ui::Slider* slider, std::function<void()> waitPlay);
    /// Starts a clip that has just come, as the component does.
    void InitLoad() { TextAudio.InitLoad(); }
    /// Rewinds the sound source to the clip's start.
    void InitAudioSource(const audio::ClipPtr& clip);
    /// Fetches a clip of that format ("wav", "ogg", "mp3") from `url` and plays it as a synthesis answer would.
    void LoadAudioClip(std::string url, std::string audioType);
    /// After five seconds the toggle can be used again, and the notice of a ready speech is forgotten.
    void Clock();

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    bool IsA(int16_t classIndex) const override;

private:
    void PlayAudio(const audio::ClipPtr& clip, const std::string& name);
    void ProcessAudioClip(const audio::ClipPtr& clip, const std::string& name);
    /// The cached file's clip, or none.
    static audio::ClipPtr ReadCached(const std::string& name);
    void OnEditPlay();

    /// The request name of the last play.
    std::string tmpName;
    std::map<std::string, audio::ClipPtr> clipDic;
    std::function<void()> ac;
    std::function<void()> waitPlayAc;
    Handle<ui::Toggle> toggle;
    TaskScope tasks_;

    void Notify() const {
        if (ac) ac();
    }
    void SetToggleInteractable(bool interactable);
};

}  // namespace qv
