#pragma once

#include "characters/avatar/animation/animation.h"
#include "world/rendering/sound/audio_source_component.h"

namespace qv {

/// An animation that brings its own music: the sound starts and stops with the track, from the avatar that dances.
class QVDanceAnimation final : public QVAnimation {
public:
    static void Describe(ClassSchema& s) { s.Class("DanceAnimation", QVDanceAnimationIndex); }

    QVAudioSourceComponent AudioSource{*this};

    void Awake() override;
    void Asleep() override;
    void OnRemove() override;
    /// A dance answers to its own class only, not to that of plain animations.
    bool IsA(int16_t classIndex) const override;
    void PreLoad() override;
    void OnTrackPlaying(bool playing) override;
    void OnTrackLooped(bool looped) override;

private:
    void OnEachFrame() override { AudioSource.OnUpdate(); }
    bool StepsEachFrame() const override { return true; }
};

}  // namespace qv
