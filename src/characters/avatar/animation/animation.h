#pragma once

#include "characters/avatar/animation/animation_track_component.h"
#include "core/object_model/entity.h"
#include "resources/store/asset_counters.h"

namespace qv {

/// A clip that plays on the avatar it is placed under. It wakes only below an avatar in the workspace.
class QVAnimation : public QVEntity, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("Animation", QVAnimationIndex); }
    QVAnimation();

    QVNewAnimationComponent NewAnimation{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void PreLoad() override { NewAnimation.PreLoad(); }

    /// The track has started or stopped playing on its avatar.
    virtual void OnTrackPlaying(bool /*playing*/) {}
    /// Called whenever the track's IsAnimationPlaying may have changed: the frame's step listens only while the track
    /// plays, unless the kind has a step of its own.
    void FollowPlaying();
    /// The track's Loop has been applied to its loaded clip.
    virtual void OnTrackLooped(bool /*looped*/) {}

protected:
    /// After the track's own step in each frame, for what a kind of animation adds.
    virtual void OnEachFrame() {}
    /// True for a kind whose OnEachFrame does something while its track is stopped.
    virtual bool StepsEachFrame() const { return false; }
};

}  // namespace qv
