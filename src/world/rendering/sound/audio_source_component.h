#pragma once

#include <string>

#include "core/object_model/component.h"
#include "core/object_model/properties/property.h"
#include "core/scene_format/enums/environment_enums.h"
#include "engine/audio/clip.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace audio {
class Source;
}
class Node;
enum class QVEventType : int16_t;

/// Makes its entity a sound emitter. It plays only between `Awake` and `Asleep`; the room server, where it never wakes,
/// keeps and replicates the values.
class QVAudioSourceComponent : public QVComponent {
public:
    explicit QVAudioSourceComponent(QVEntity& entity);
    static void Describe(Schema<QVAudioSourceComponent>& s);

    Property<bool> Mute{this};
    Property<bool> IsLoop{this};
    /// Starts as soon as the clip has loaded.
    Property<bool> PlayOnAwake{this, true};
    /// 0 to 1, scaled by the player's own setting.
    Property<float> Volume{this, 1.0f};
    Property<float> PanStereo{this, 1.0f};
    Property<float> SpatialBlend{this, 1.0f};
    /// Kept for files and scripts; no map can hold a reverb zone.
    Property<float> ReverbZoneMix{this, 1.0f};
    Property<int32_t> Priority{this, 1};
    Property<float> DopplerLevel{this, 1.0f};
    /// In degrees.
    Property<float> Spread{this, 1.0f};
    Property<SoundRolloff> RolloffMode{this, SoundRolloff::Linear};
    /// Write it with SetMinDistance; the plain write is for files and copies, whose maximum comes later.
    Property<float> MinDistance{this, 1.0f};
    Property<float> MaxDistance{this, 10.0f};
    /// Seconds from a start to the sound.
    Property<float> DelayTime{this};
    /// An asset id.
    Property<std::string> AudioClip{this};
    /// The last command; `LastStatus` is what the sound is doing.
    Property<AudioSourceStatus> Status{this};
    /// A client's commands are passed on to the other players.
    Property<bool> SupportClientSync{this};
    /// Seconds played: where a paused sound goes on.
    Property<float> PlayTime{this};
    /// Of the loaded clip, in seconds.
    Property<float> Length{this};
    /// Seconds into the clip. Writing it seeks.
    Property<float> AudioTimePosition{this};

    AudioSourceStatus LastStatus = AudioSourceStatus::Normal;
    /// A Play came before the clip did.
    bool isDownLoadOverPlay = false;

    void SetMinDistance(float distance);
    /// Takes a command without marking or carrying it out; `SetStatusNoSyncEnd` then does.
    void SetStatusNoSyncBegin(AudioSourceStatus command);
    /// Carries out `Status` without marking it.
    void SetStatusNoSyncEnd();

    /// Sounds from `node`.
    void Awake(Node& node);
    void Asleep();
    /// The owner calls it every frame.
    void OnUpdate();
    /// Stops without an event.
    void OnRemove();
    /// Fetches the clip ahead of waking.
    void PreLoad();
    /// What the editor's play button does to a sound that starts by itself.
    void StartForEditorPlay();

    /// Null while asleep.
    audio::Source* Source() const;

    /// The volumes that the player has just chosen, in percent, which an awake sound hears: the music and effects
    /// volume in place of the kept one, and the voices', which the voice chat takes four times as loud.
    void GetMainVolume(float volume);
    void GetVoiceVolume(float volume);

protected:
    QVAudioSourceComponent(QVEntity& entity, const ComponentSchema& schema);

    /// Plays the clip, or, while the map is still loading, once it has loaded.
    void PlayOrWaitForMap(float delay);

private:
    void SetMaxDistance(float distance);
    void SetStatus(AudioSourceStatus command);
    void ApplySettings();
    void Seek();

    void RunStatus();
    void Start();
    void Settle(AudioSourceStatus state, QVEventType event);
    void Unqueue();

    void OnAudioClip();
    void OnClipLoaded(const audio::ClipPtr& clip);

    Handle<audio::Source> source_;
    Subscription musicListener_;
    Subscription voiceListener_;
    /// It waits for the map to finish loading, and so has not ended although it is silent.
    bool queued_ = false;
};

}  // namespace qv
