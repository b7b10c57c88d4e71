#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object_model/component.h"
#include "engine/scene/handle.h"

namespace qv {

namespace anim {
class Clip;
struct ClipEvent;
}  // namespace anim

class QVAnimation;
class QVAvatar;

/// The track of an animation object: which clip plays on the avatar above it, how, and whether it plays now. The
/// mixing is the avatar's `QVAnimatorComponent`; this keeps the position, the passes and the clip's events.
class QVNewAnimationComponent : public QVComponent {
public:
    static constexpr size_t kEventFlagCount = 100;

    explicit QVNewAnimationComponent(QVAnimation& entity);
    static void Describe(Schema<QVNewAnimationComponent>& s);

    Property<std::string> ClipId{this};
    /// Held for scripts; nothing acts on them.
    Property<std::string> AnimationState{this};
    Property<std::string> LocalClipId{this};
    Property<int32_t> UpperBodyPriority{this};
    Property<int32_t> UnderBodyPriority{this};
    Property<int32_t> LeftPriority{this};
    Property<int32_t> RightPriority{this};
    /// Play rate; 1 is the recorded speed.
    Property<float> Speed{this, 1};
    Property<bool> Loop{this};
    /// The switch that scripts flip to start or stop at once. It is never saved or sent.
    Property<bool> Play{this};
    /// The level, an `AnimationPriority`.
    Property<int32_t> AnimationPriority{this};
    /// Fade in and out, in seconds.
    Property<float> TransitionTime{this, 1};
    /// 0 to 1.
    Property<float> TargetWeight{this, 1};
    Property<bool> IsAnimationPlaying{this};
    Property<bool> PlayAnimationTrack{this};
    /// A change of it fades to `TargetWeight` over `TransitionTime`.
    Property<bool> AdjustWeight{this};
    /// Seconds into the clip.
    Property<double> AnimationTimePosition{this};
    /// Seconds.
    Property<float> AnimationLength{this};

    /// The avatar that plays it, while its object is awake below one.
    Handle<QVAvatar> Parent;
    /// Called when a track that does not loop reaches its end.
    std::function<void()> PlayEnd;

    const std::shared_ptr<const anim::Clip>& Clip() const { return clip_; }
    /// Seconds of play since the start, by `Speed`; loops do not reset it.
    double PlayTime() const { return playTime_; }
    /// Completed passes.
    int32_t LoopCount() const { return loopCount_; }
    /// The weight that the animator last gave the clip; 0 when it is not playing.
    float CurrentWeight() const;
    /// In the editor's edit mode, the start position; otherwise the position now.
    double GetAnimationTimePosition() const;
    /// Brought within the clip; also the start position while the track is not playing.
    void SetAnimationPosition(double position);
    /// Seeks the playing clip to `AnimationTimePosition` within the current pass.
    void OnAnimationTimePosition();
    /// The Play switch: starts or stops at once, awake or not.
    void SetPlay(bool play);

    void Awake();
    /// Stops at once, keeps `TransitionTime` and leaves the avatar.
    void Asleep();
    void OnUpdate();
    /// Fetches the clip early.
    void PreLoad();
    /// Stops at once and drops the clip, without telling scripts.
    void StopAnimationTrack();
    /// Sets how the track is to play, and plays it: what a request to play a track asks, wherever it comes from.
    void StartPlaying(float fadeTime, float weight, float speed, bool loop, int32_t priority);
    /// Fades to `TargetWeight` and then clears `AdjustWeight` without marking it.
    void SetAdjustWeightNoSyncEnd();

    // The same changes as the properties' own, stored without being marked, so that nothing is saved or sent.

    /// Loads the new clip while awake.
    void SetClipIdNoSync(const std::string& clipId);
    /// Re-speeds the playing clip while awake.
    void SetSpeedNoSync(float speed);
    /// Gives the loaded clip, and a dance's sound, the flag while awake; the clip does not start over.
    void SetLoopNoSync(bool loop);
    void SetPriorityNoSync(int32_t priority) { AnimationPriority.Store(priority); }
    void SetFadeTimeNoSync(float fadeTime) { TransitionTime.Store(fadeTime); }
    void SetTargetWeightNoSync(float weight) { TargetWeight.Store(weight); }
    /// Starts or stops while awake, or has the avatar's own player apply it with the poses of its step.
    void SetPlayAnimationTrackNoSyncBegin(bool play);
    void SetPlayAnimationTrackNoSyncEnd() { PlayAnimationTrack.Store(false); }
    void SetAdjustWeightNoSyncBegin(bool adjust) { AdjustWeight.Store(adjust); }
    /// Marked when it changes; what scripts read of the weight is still the animator's.
    void SetCurrentWeight(float weight);
    /// Marked when it changes.
    void SetAnimationPlaying(bool playing);
    void ResetAnimationPosition();
    /// Starts or stops the track at once.
    void OnPlayAnimationTrack(bool play);

    /// The first avatar at or above the entity.
    static QVAvatar* GetAnimationParent(QVEntity* entity);

    void OnDeserialize(msgpack::Reader& reader, int key) override;

private:
    QVAnimation& Animation() const;
    /// Its avatar's animator is there and it has a clip.
    bool CanPlay() const;
    void OnClipId();
    void OnClipLoaded(std::shared_ptr<const anim::Clip> clip);
    void Start();
    void Stop();
    /// From position 0, after the clip or its loop flag changed.
    void Restart();
    void OnLoop();
    void OnPriority();
    void OnSpeed();
    void OnAdjustWeight();
    void RaiseClipEvents(double passTime);
    void EndPass(double lookAhead);
    void ClearEventFlags() { events_.fill(false); }

    std::shared_ptr<const anim::Clip> clip_;
    double playTime_ = 0;
    int32_t loopCount_ = 0;
    double startPosition_ = 0;
    float currentWeight_ = 0;
    std::array<bool, kEventFlagCount> events_{};
};

}  // namespace qv
