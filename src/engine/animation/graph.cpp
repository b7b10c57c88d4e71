/*
 * Keeps stacks of playing clips and moves their times on once a frame. A mixer's nodes pass
 * between its live list and its spare list by splicing, so a playback's address stays the same
 * while it is held. Time itself grows without bound, and ClipTime folds it into the clip on
 * reading.
 */
#include "engine/animation/graph.h"

#include <algorithm>
#include <memory>

#include "engine/scene/frame_loop.h"

namespace qv::anim {

float Playback::ClipTime() const {
    const double length = clip ? clip->Length() : 0;
    if (length <= 0 || !std::isfinite(time)) {
        return 0;
    }
    // With a length of 2, a looping time of 5 gives 5 - 2 * 2 = 1, and -0.5 gives 1.5, because
    // floor rounds down.
    return static_cast<float>(looping ? time - std::floor(time / length) * length : Clamp(time, 0.0, length));
}

Playback& LayerMixer::Add(ClipPtr clip, float weight) {
    if (spare_.empty()) {
        playbacks_.emplace_back();
    } else {
        playbacks_.splice(playbacks_.end(), spare_, spare_.begin());
    }
    Playback& playback = playbacks_.back();
    playback.clip = std::move(clip);
    playback.weight = weight;
    return playback;
}

void LayerMixer::Remove(const Playback& playback) {
    // Compared by address, so a playback of another mixer is left alone.
    const auto found = std::ranges::find_if(playbacks_, [&](const Playback& held) { return &held == &playback; });
    if (found == playbacks_.end()) return;
    // Destroyed and made again in place, so that its handles expire while its node stays.
    std::destroy_at(&*found);
    std::construct_at(&*found);
    spare_.splice(spare_.begin(), playbacks_, found);
}

Graph::Graph(size_t mixerCount)
    : mixers_(mixerCount), eachFrame_(FrameLoop::On(Phase::Animation).Connect([this] { AdvanceToThisFrame(); })) {}

void Graph::AdvanceToThisFrame() {
    // Stores the current frame number while reading the old one, so a second call finds them
    // equal.
    if (std::exchange(advancedFrame_, Clock::FrameCount()) == Clock::FrameCount()) {
        return;
    }
    for (LayerMixer& mixer : mixers_) {
        for (Playback& playback : mixer.playbacks_) {
            if (std::isfinite(playback.speed)) {
                playback.time += double{playback.speed} * Clock::DeltaTime();
            }
        }
    }
}

}  // namespace qv::anim
