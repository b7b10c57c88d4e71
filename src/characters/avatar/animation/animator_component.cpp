/*
 * Keeps one record for each connected track beside its playback in the graph's mixer for the
 * track's level. CrossFade adds the record, Stop and SetWeight mostly just set up a transition on
 * it, and Update moves the weight along that transition and removes what has faded out. Records
 * reach their track and playback through handles, so each use first checks that the object is
 * still there. Awake must have built the graph before CrossFade can connect anything, while the
 * animator may be set before or after it.
 */
#include "characters/avatar/animation/animator_component.h"

#include <algorithm>

#include "characters/avatar/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/animation/graph.h"
#include "engine/tasks/clock.h"

namespace qv {

QVAnimatorComponent::QVAnimatorComponent() = default;

// Defined here because the header only declares anim::Graph, and the unique_ptr needs the full
// type to delete it.
QVAnimatorComponent::~QVAnimatorComponent() = default;

void QVAnimatorComponent::Awake() {
    // A second call keeps the running graph, since replacing it would drop the mixers that hold
    // the connected playbacks.
    if (graph_) return;
    // One mixer per level, in level order, so that a later level covers the earlier ones.
    graph_ = std::make_unique<anim::Graph>(kLevelCount);
    // The animator may have been set first, when SetAnimator had no graph to give it.
    if (animator_) animator_->SetGraph(graph_.get());
}

void QVAnimatorComponent::DestoryController() {
    playables_.clear();
    // The animator must let go before the graph is destroyed. It is left alone when it shows some
    // other graph by now.
    if (animator_ && animator_->GetGraph() == graph_.get()) animator_->SetGraph(nullptr);
    graph_.reset();
}

anim::Animator* QVAnimatorComponent::GetAnimator() const {
    return animator_.Get();
}

void QVAnimatorComponent::SetAnimator(anim::Animator* animator) {
    animator_ = animator;
    if (animator && graph_) animator->SetGraph(graph_.get());
}

// Matches by the identity of the track object, not by its name or clip. The result points into
// playables_, so it is dead once a record is added or erased.
QVAnimatorComponent::PlayableInfo* QVAnimatorComponent::Find(const QVAnimation& animation) const {
    for (const PlayableInfo& info : playables_) {
        if (info.animation.Get() == &animation) return const_cast<PlayableInfo*>(&info);
    }
    return nullptr;
}

// The record takes the weight even when the playback is gone, so that later fades still have a
// value to start from.
void QVAnimatorComponent::WriteWeight(PlayableInfo& info, float weight) {
    if (anim::Playback* playback = info.playback.Get()) playback->weight = weight;
    info.currentWeight = weight;
}

void QVAnimatorComponent::CrossFade(QVAnimation& animation, float transitionDuration, float /*speed*/, float weight,
                                    double timePosition) {
    const QVNewAnimationComponent& track = animation.NewAnimation;
    if (!track.IsAnimationPlaying()) return;
    const int32_t level = static_cast<int32_t>(track.AnimationPriority());
    // A track whose level is none of the four is never connected, nor left on the level that it had.
    if (level < 0 || level >= kLevelCount) return Remove(animation);
    const auto priority = static_cast<AnimationPriority>(level);

    // A track that is still on its level keeps its playback and is only rewound. The weight and
    // the duration count there only while a transition is running; a clip that has settled keeps
    // its weight.
    if (PlayableInfo* info = Find(animation)) {
        if (info->priority == priority) {
            if (std::optional<Transition>& fade = info->transition) {
                // A transition that was lowering the weight turns round: it starts from the weight
                // reached so far, and with isAdd set its end no longer removes the clip.
                if (!fade->isAdd) {
                    fade->isAdd = true;
                    fade->isWeight = false;
                    fade->startWeight = info->currentWeight;
                    if (transitionDuration == 0) fade->time = 0;
                }
                info->weight = std::clamp(weight, 0.0f, 1.0f);
                fade->durationTime = transitionDuration;
            }
            if (anim::Playback* playback = info->playback.Get()) playback->time = 0;
            return;
        }
        // The playback sits in the old level's mixer, so it is removed at once and connected anew
        // below. The pointer from Find is dead after this call.
        Stop(animation, 0);
    }
    if (!graph_) return;

    const anim::ClipPtr& clip = track.Clip();
    anim::Playback& playback = graph_->Mixer(static_cast<size_t>(level)).Add(clip, 0);
    playback.speed = track.Speed();
    playback.looping = track.Loop();
    if (timePosition > 0) playback.time = timePosition;

    PlayableInfo& info = playables_.emplace_back();
    info.animation = animation;
    info.priority = priority;
    info.playback = playback;
    info.weight = std::clamp(weight, 0.0f, 1.0f);
    // The start weight stays 0 and Update does the raising: with a target of 0.8 over 0.5 seconds,
    // the weight is 0.4 after 0.25 seconds.
    if (transitionDuration > 0) {
        info.transition = Transition{.durationTime = transitionDuration, .isAdd = true};
    } else {
        // Unclamped, as asked.
        WriteWeight(info, weight);
    }
}

void QVAnimatorComponent::Stop(QVAnimation& animation, float stopTime) {
    PlayableInfo* info = Find(animation);
    if (!info) return;
    if (stopTime <= 0) return Remove(animation);
    // Update blends towards this target, so a fade-out is a blend to 0.
    info->weight = 0;
    std::optional<Transition>& fade = info->transition;
    if (fade) {
        // Only a rising transition starts its clock again. A falling one keeps the time that it
        // has run, so that repeating Stop with the same duration does not put off the removal.
        if (fade->isAdd) fade->time = 0;
    } else {
        fade = Transition{};
    }
    fade->durationTime = stopTime;
    // Both flags off is what tells Update to remove the clip at the end.
    fade->isAdd = false;
    fade->isWeight = false;
    fade->startWeight = info->currentWeight;
}

void QVAnimatorComponent::Remove(const QVAnimation& animation) {
    const auto found =
        std::ranges::find_if(playables_, [&](const PlayableInfo& info) { return info.animation.Get() == &animation; });
    if (found == playables_.end()) return;
    // The mixer is chosen by the recorded level, as the track's own priority may have changed
    // since it was connected.
    if (anim::Playback* playback = found->playback.Get(); playback && graph_) {
        graph_->Mixer(static_cast<size_t>(found->priority)).Remove(*playback);
    }
    // Erasing moves the later records up and keeps their order, so this must not run inside a loop
    // over playables_.
    playables_.erase(found);
}

void QVAnimatorComponent::SetWeight(QVAnimation& animation, float weight, float fadeTime) {
    PlayableInfo* info = Find(animation);
    // Compares with the target, not the current weight, so asking again for the same weight does
    // not restart a fade on its way there.
    if (!info || info->weight == weight) return;
    if (std::optional<Transition>& fade = info->transition) {
        // A fade-out runs on.
        if (!fade->isWeight && !fade->isAdd) return;
        // This flag keeps the clip connected when the transition ends, even at a weight of 0.
        fade->isWeight = true;
        fade->durationTime = fadeTime;
        fade->isAdd = info->currentWeight < weight;
        fade->startWeight = info->currentWeight;
        // The next Update then ends the transition, as it takes a duration of 0 as fully done.
        if (fadeTime == 0) fade->time = 0;
        info->weight = std::clamp(weight, 0.0f, 1.0f);
        return;
    }
    info->weight = std::clamp(weight, 0.0f, 1.0f);
    if (fadeTime != 0) {
        info->transition = Transition{.durationTime = fadeTime,
                                      .isAdd = info->currentWeight < weight,
                                      .isWeight = true,
                                      .startWeight = info->currentWeight};
    } else {
        WriteWeight(*info, weight);
    }
}

void QVAnimatorComponent::SetSpeed(QVAnimation& animation, float speed) {
    const PlayableInfo* info = Find(animation);
    if (anim::Playback* playback = info ? info->playback.Get() : nullptr) playback->speed = speed;
}

void QVAnimatorComponent::SetTime(QVAnimation& animation, double timePosition) {
    const PlayableInfo* info = Find(animation);
    if (anim::Playback* playback = info ? info->playback.Get() : nullptr) playback->time = timePosition;
}

double QVAnimatorComponent::GetTime(const QVAnimation& animation) const {
    const PlayableInfo* info = Find(animation);
    const anim::Playback* playback = info ? info->playback.Get() : nullptr;
    return playback ? playback->time : 0;
}

void QVAnimatorComponent::SetLooping(QVAnimation& animation, bool looping) {
    const PlayableInfo* info = Find(animation);
    if (anim::Playback* playback = info ? info->playback.Get() : nullptr) playback->looping = looping;
}

std::optional<bool> QVAnimatorComponent::LoopingOf(const QVAnimation& animation) const {
    const PlayableInfo* info = Find(animation);
    const anim::Playback* playback = info ? info->playback.Get() : nullptr;
    return playback ? std::optional(playback->looping) : std::nullopt;
}

float QVAnimatorComponent::CurrentWeightOf(const QVAnimation& animation) const {
    const PlayableInfo* info = Find(animation);
    return info ? info->currentWeight : 0;
}

void QVAnimatorComponent::Update() {
    const auto step = static_cast<float>(Clock::DeltaTime());
    for (PlayableInfo& info : playables_) {
        std::optional<Transition>& fade = info.transition;
        if (!fade) continue;
        fade->time += step;
        // A fade of no duration is over at once; 0 / 0 must not reach the weight.
        const float progress = fade->durationTime > 0 ? std::clamp(fade->time / fade->durationTime, 0.0f, 1.0f) : 1;
        // From 0.2 to 0.6 over 1 second, the weight after 0.25 seconds is 0.2 + 0.4 * 0.25 = 0.3.
        // Progress stops at 1, so a long frame does not carry the weight past its target.
        WriteWeight(info, fade->startWeight + (info.weight - fade->startWeight) * progress);
        if (fade->time < fade->durationTime) continue;
        // Only noted here, because Remove erases from the vector that this loop walks.
        if (!fade->isAdd && !fade->isWeight) needRemoveTrans_.push_back(info.animation);
        fade.reset();
    }
    for (const Handle<QVAnimation>& animation : needRemoveTrans_) {
        if (animation) Remove(*animation);
    }
    needRemoveTrans_.clear();
    // A track whose object is gone leaves nothing behind.
    std::erase_if(playables_, [&](const PlayableInfo& info) {
        if (info.animation) return false;
        // Remove finds a record by its track, which no longer exists, so the playback is taken out
        // of its mixer here.
        if (anim::Playback* playback = info.playback.Get(); playback && graph_) {
            graph_->Mixer(static_cast<size_t>(info.priority)).Remove(*playback);
        }
        return true;
    });
}

}  // namespace qv
