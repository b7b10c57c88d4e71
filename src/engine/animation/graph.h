#pragma once

#include <list>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv::anim {

/// One clip as it is being played.
struct Playback : Tracked {
    ClipPtr clip;
    double time = 0;  ///< In seconds. It keeps growing across loops and past the end.
    float speed = 1;
    float weight = 1;      ///< How far it covers what lies under it; counts from 0 to 1.
    bool looping = false;  ///< Otherwise it holds its last pose.

    /// `time`, brought within the clip.
    float ClipTime() const;
};

/// A stack of playbacks, each blended over the earlier ones by its own weight.
class LayerMixer {
public:
    /// Puts a playback on top. It lives until it is removed: keep a `Handle` to it.
    Playback& Add(ClipPtr clip, float weight = 1);
    /// Its handles become null. Its memory is kept for a later `Add`, so that starting and stopping clips in turn
    /// allocates nothing.
    void Remove(const Playback& playback);

    const std::list<Playback>& Playbacks() const { return playbacks_; }

private:
    friend class Graph;

    std::list<Playback> playbacks_;
    /// Removed playbacks, made anew, whose nodes `Add` takes before it allocates.
    std::list<Playback> spare_;
};

/// The mixers of one character, a later one over the earlier ones. Their playbacks advance in every frame's
/// `Phase::Animation`, whether or not an `Animator` shows them.
class Graph final : public Tracked {
public:
    explicit Graph(size_t mixerCount = 1);
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    LayerMixer& Mixer(size_t index) { return mixers_.at(index); }
    const std::vector<LayerMixer>& Mixers() const { return mixers_; }

private:
    friend class Animator;

    /// Does nothing the second time in a frame.
    void AdvanceToThisFrame();

    std::vector<LayerMixer> mixers_;
    int64_t advancedFrame_ = -1;
    Subscription eachFrame_;
};

}  // namespace qv::anim
