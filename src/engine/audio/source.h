#pragma once

#include <optional>

#include "engine/audio/clip.h"
#include "engine/audio/spatial.h"
#include "engine/scene/component.h"

namespace qv::audio {

/// Plays one clip at its node. It keeps time whether or not anything can be heard, and stops when it is disabled.
class Source : public Component {
public:
    /// Plays a clip once at a world position, on a node of its own that goes when the sound ends.
    static void PlayAt(ClipPtr clip, Vector3 position, float volume = 1);

    const ClipPtr& GetClip() const { return clip_; }
    /// Another clip stops the sound.
    void SetClip(ClipPtr clip);

    /// Starts over if it is playing, and otherwise from `Time()`, after `delay` real seconds.
    /// Does nothing without a clip or while disabled.
    void Play(float delay = 0);
    void Pause();
    /// Undoes `Pause`, and nothing else.
    void Resume();
    /// Also rewinds.
    void Stop();
    /// Also true during the delay.
    bool IsPlaying() const { return state_ == State::Playing; }

    /// Seconds into the clip. It moves once a frame, and is 0 after the end.
    float Time() const { return static_cast<float>(time_); }
    /// Setting the time that it already has is not heard.
    void SetTime(float seconds);

    /// Changes are heard from the end of the frame.
    SourceSettings settings;

private:
    friend class Mixer;

    enum class State { Stopped, Playing, Paused };

    void OnDisable() override;
    void CloneOnto(Node& copy) const override;
    void Run();

    ClipPtr clip_;
    State state_ = State::Stopped;
    double time_ = 0;
    double delay_ = 0;
    bool destroysNodeWhenStopped_ = false;

    // The mixer's notes.
    bool listed_ = false;
    /// It was started or moved in this frame, whose length therefore does not count as played.
    bool startedThisFrame_ = false;
    std::optional<float> lastDistance_;
    std::optional<uint32_t> voice_;
    VoiceMix mix_;
};

}  // namespace qv::audio
