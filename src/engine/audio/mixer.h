#pragma once

#include <memory>
#include <vector>

#include "engine/audio/output.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv::audio {

class Listener;
class Source;
class Stream;

/// Once a frame, moves the playing sources on and gives voices to those that matter most. Private to this folder.
class Mixer {
public:
    /// What makes the output mix: its own thread, or the frames.
    enum class Pace { Device, Frames };

    static constexpr size_t kMaxVoices = 32;

    static Mixer& Instance();

    void SetOutput(std::unique_ptr<Output> output, Pace pace);
    std::vector<float> TakeRendered() { return std::exchange(rendered_, {}); }

    void AddListener(Listener& listener);
    void RemoveListener(Listener& listener);

    /// Follows the source for as long as it plays.
    void Add(Source& source);
    /// Plays what is pushed into the stream until it is removed.
    void AddStream(Stream& stream);
    void RemoveStream(Stream& stream);

    /// Takes its voice away. If it still plays, the next update gives it a new one at its time.
    void Silence(Source& source);

private:
    Mixer();

    void Update();
    void RenderElapsed();
    void Advance(Source& source);
    std::optional<Bearing> TrackBearing(Source& source) const;
    void AssignVoices();
    void FeedStreams();
    void SilenceStreams();

    std::unique_ptr<Output> output_;
    Pace pace_ = Pace::Device;
    std::vector<Handle<Source>> sources_;
    std::vector<Handle<Listener>> listeners_;
    /// Streams unregister themselves as they go, so plain pointers are safe here.
    std::vector<Stream*> streams_;
    std::vector<float> rendered_;
    double framesOwed_ = 0;
    Subscription onFrame_;
    Subscription onQuit_;
    Subscription onReset_;
};

}  // namespace qv::audio
