#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/handle.h"

namespace qv {

namespace anim {
class Animator;
class Graph;
struct Playback;
}  // namespace anim

class QVAnimation;

/// The level on which a track plays; a higher one covers the lower ones.
enum class AnimationPriority : int32_t { Idle = 0, Movement = 1, Pose = 2, Action = 3 };

/// Plays the clips of an avatar's animation tracks on its skeleton, each on its track's level, and fades them in, out
/// or to another weight. It lives with the avatar and holds nothing that is saved or sent.
class QVAnimatorComponent {
public:
    static constexpr int32_t kLevelCount = 4;

    QVAnimatorComponent();
    ~QVAnimatorComponent();
    QVAnimatorComponent(const QVAnimatorComponent&) = delete;
    QVAnimatorComponent& operator=(const QVAnimatorComponent&) = delete;

    /// Builds the four levels. The graph then runs until `DestoryController`.
    void Awake();
    /// Advances the fades by the frame's time step.
    void Update();
    /// Drops every clip and the levels; `Awake` builds new ones.
    void DestoryController();

    /// Connects the track's clip on its level and fades it in to `weight` over `transitionDuration` seconds, from
    /// `timePosition` seconds into the clip. A clip that is already connected starts again. The clip plays at the
    /// track's `Speed`; `speed` is not used.
    void CrossFade(QVAnimation& animation, float transitionDuration, float speed, float weight, double timePosition);
    /// Fades the clip out over `stopTime` seconds and then removes it; at once when that is not positive.
    void Stop(QVAnimation& animation, float stopTime);
    void DestroyAnimation(QVAnimation& animation) { Stop(animation, 0); }
    /// Fades a connected clip to another weight, and leaves it connected even at 0.
    void SetWeight(QVAnimation& animation, float weight, float fadeTime);
    void SetSpeed(QVAnimation& animation, float speed);
    /// The clip's local time, in seconds; it keeps growing across loops.
    void SetTime(QVAnimation& animation, double timePosition);
    /// 0 when the clip is not connected.
    double GetTime(const QVAnimation& animation) const;
    /// Whether a connected clip starts again at its end. Each track keeps its own flag, as tracks share clips.
    void SetLooping(QVAnimation& animation, bool looping);
    /// The loop flag that the connected clip plays with; empty when it is not connected.
    std::optional<bool> LoopingOf(const QVAnimation& animation) const;
    /// The weight last written for the clip; 0 when it is not connected.
    float CurrentWeightOf(const QVAnimation& animation) const;
    bool IsConnected(const QVAnimation& animation) const { return Find(animation) != nullptr; }
    /// Whether any clip is connected.
    bool HasPlayables() const { return !playables_.empty(); }

    anim::Animator* GetAnimator() const;
    /// The skeleton's animator, once the humanoid has loaded it; it then shows the levels.
    void SetAnimator(anim::Animator* animator);

private:
    struct Transition {
        float time = 0;          ///< Seconds since it began.
        float durationTime = 0;  ///< Seconds.
        bool isAdd = false;      ///< It raises the weight.
        bool isWeight = false;   ///< A change of weight, not a start or a stop; with neither flag it is a fade-out.
        float startWeight = 0;
    };

    struct PlayableInfo {
        Handle<QVAnimation> animation;
        AnimationPriority priority = AnimationPriority::Idle;
        Handle<anim::Playback> playback;
        float weight = 0;  ///< The target, 0 to 1.
        float currentWeight = 0;
        std::optional<Transition> transition;
    };

    PlayableInfo* Find(const QVAnimation& animation) const;
    void WriteWeight(PlayableInfo& info, float weight);
    void Remove(const QVAnimation& animation);

    std::unique_ptr<anim::Graph> graph_;
    Handle<anim::Animator> animator_;
    /// In the order in which they were connected, which is also their order on each level.
    std::vector<PlayableInfo> playables_;
    /// The clips whose fade-out ended in this `Update`, stopped after the pass. Kept, so that it allocates once.
    std::vector<Handle<QVAnimation>> needRemoveTrans_;
};

}  // namespace qv
