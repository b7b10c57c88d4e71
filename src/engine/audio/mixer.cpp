/*
 * Runs the sound once a frame, just before rendering. Update first renders the elapsed time or
 * notices a lost device, then moves each playing source on, and last shares out the output's
 * voices and feeds the streams. A source or stream holds a voice only while there is an output,
 * and one without a voice still exists in silence. Sources keep their own time, so they can lose a
 * voice and later get one at the right place.
 */
#include "engine/audio/mixer.h"

#include <algorithm>

#include "engine/audio/device.h"
#include "engine/audio/listener.h"
#include "engine/audio/source.h"
#include "engine/audio/stream.h"
#include "engine/base/console.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"

namespace qv::audio {

Mixer& Mixer::Instance() {
    // Never destroyed, since sources may stop while the process exits. Quitting closes the device.
    static auto& mixer = *new Mixer;
    return mixer;
}

Mixer::Mixer()
    : onFrame_(FrameLoop::On(Phase::PreRender).Connect([this] { Update(); })),
      onQuit_(FrameLoop::Quitting().Connect(CloseDevice)),
      onReset_(FrameLoop::Resetting().Connect(CloseDevice)) {}

void Mixer::SetOutput(std::unique_ptr<Output> output, Pace pace) {
    // Voices belong to the old output, so they are given back before it is replaced. A voice kept
    // across the change would name nothing on the new one.
    for (const Handle<Source>& source : sources_) {
        if (source) {
            Silence(*source);
        }
    }
    SilenceStreams();
    output_ = std::move(output);
    pace_ = pace;
    rendered_.clear();
    framesOwed_ = 0;
}

void Mixer::AddListener(Listener& listener) {
    listeners_.emplace_back(listener);
}

void Mixer::RemoveListener(Listener& listener) {
    std::erase(listeners_, &listener);
}

void Mixer::AddStream(Stream& stream) {
    streams_.push_back(&stream);
}

void Mixer::RemoveStream(Stream& stream) {
    // Clears the voice as it is read, so that it cannot be stopped twice.
    if (const auto voice = std::exchange(stream.voice_, std::nullopt); voice && output_) {
        output_->StopStream(*voice);
    }
    std::erase(streams_, &stream);
}

void Mixer::SilenceStreams() {
    for (Stream* stream : streams_) {
        if (const auto voice = std::exchange(stream->voice_, std::nullopt); voice && output_) {
            output_->StopStream(*voice);
        }
    }
}

void Mixer::FeedStreams() {
    for (Stream* stream : streams_) {
        if (!stream->voice_) {
            stream->voice_ = output_->StartStream();
        }
        if (!stream->voice_) {
            // The device refused a voice. Dropping the samples keeps them from piling up and being
            // heard late; the next frame asks again.
            stream->pending_.clear();
            continue;
        }
        // A stream that is not sounding waits until enough has gathered. With a prebuffer of 960,
        // 480 pending samples are held back, and 960 are queued together. Once it sounds, any
        // amount is passed on; if it runs dry, it waits again.
        if (!output_->IsStreaming(*stream->voice_) && stream->pending_.size() < stream->prebuffer_) {
            // Feeding nothing still frees played buffers and applies the gain.
            output_->Feed(*stream->voice_, {}, stream->sampleRate_, stream->gain_);
            continue;
        }
        output_->Feed(*stream->voice_, stream->pending_, stream->sampleRate_, stream->gain_);
        stream->pending_.clear();
    }
}

void Mixer::Add(Source& source) {
    // The flag keeps a source from being listed twice when it is started again; Update clears it
    // when the source drops out.
    if (!std::exchange(source.listed_, true)) {
        sources_.emplace_back(source);
    }
}

void Mixer::Silence(Source& source) {
    if (const auto voice = std::exchange(source.voice_, std::nullopt)) {
        output_->Stop(*voice);
    }
}

void Mixer::Update() {
    if (pace_ == Pace::Frames) {
        // Comes before the sources advance, so that the voice times they read include this frame's
        // sound.
        RenderElapsed();
    } else if (output_ && !output_->IsConnected()) {
        console::Warning("The sound device is gone; playing on in silence");
        CloseDevice();
    }

    std::erase_if(sources_, [this](const Handle<Source>& source) {
        if (!source) {
            return true;
        }
        if (source->IsPlaying()) {
            source->mix_ = ComputeMix(source->settings, TrackBearing(*source));
            Advance(*source);
        }
        // Asked again because Advance may have stopped the source.
        source->listed_ = source->IsPlaying();
        return !source->listed_;
    });

    if (output_) {
        AssignVoices();
        FeedStreams();
    } else {
        // Without a device the sound is lost rather than heard late.
        for (Stream* stream : streams_) {
            stream->pending_.clear();
        }
    }
    if (output_) {
        output_->DropUnusedBuffers();
    }
}

void Mixer::RenderElapsed() {
    framesOwed_ += double{Clock::UnscaledDeltaTime()} * kLoopbackSampleRate;
    // The rounding error is carried over. At 144 frames a second 333.33 are owed each time, so
    // 333, 334 and 333 are rendered, 1000 in all.
    const double frames = std::round(framesOwed_);
    framesOwed_ -= frames;
    const size_t start = rendered_.size();
    rendered_.resize(start + SaturatingCast<size_t>(frames) * 2);
    output_->Render(std::span(rendered_).subspan(start));
}

void Mixer::Advance(Source& source) {
    // The frame's delta covers time before the source started, so its first update adds nothing.
    const double elapsed = std::exchange(source.startedThisFrame_, false) ? 0 : Clock::UnscaledDeltaTime();
    if (source.voice_) {
        // While there is a voice the device's clock leads, and no answer means that the clip has
        // run out.
        if (const std::optional<float> time = output_->TimeOf(*source.voice_)) {
            source.time_ = *time;
        } else {
            source.Stop();
        }
    } else if (source.delay_ > 0) {
        // A delay ends on a frame: making up for the rest of it would cut off the sound's attack.
        source.delay_ -= elapsed;
    } else {
        const double length = source.clip_->Length();
        // Without a voice the time is worked out here. At a length of 2, a looping source that
        // reaches 2.5 goes on from 0.5.
        source.time_ += elapsed * source.mix_.pitch;
        if (source.settings.loop && length > 0) {
            source.time_ = std::fmod(source.time_, length);
        } else if (source.time_ >= length) {
            source.Stop();
        }
    }
}

std::optional<Bearing> Mixer::TrackBearing(Source& source) const {
    if (listeners_.empty()) {
        return std::nullopt;
    }
    const Node& ears = listeners_.back()->GetNode();
    Bearing bearing{ears.InverseTransformDirection(source.GetNode().Position() - ears.Position())};
    const float distance = bearing.offset.Magnitude();
    // The first measurement has nothing to compare with and leaves the speed at its default. Going
    // from 10 to 12 units away in half a second gives 4, so positive means moving away.
    if (const auto last = std::exchange(source.lastDistance_, distance); last && Clock::UnscaledDeltaTime() > 0) {
        bearing.recedingSpeed = (distance - *last) / Clock::UnscaledDeltaTime();
    }
    return bearing;
}

void Mixer::AssignVoices() {
    std::vector<Source*> audible;
    for (const Handle<Source>& source : sources_) {
        if (source->delay_ <= 0 && source->mix_.gain > 0) {
            audible.push_back(source.Get());
        } else {
            Silence(*source);
        }
    }
    std::stable_sort(audible.begin(), audible.end(), [](const Source* a, const Source* b) {
        // Lower priority numbers come first, and louder sources first among equals. The sort is
        // stable, so ties keep their listed order and do not trade voices from frame to frame.
        return std::pair(a->settings.priority, -a->mix_.gain) < std::pair(b->settings.priority, -b->mix_.gain);
    });
    for (; audible.size() > kMaxVoices; audible.pop_back()) {
        // The surplus gives up its voices before new ones are started below, which leaves room on
        // the device.
        Silence(*audible.back());
    }
    for (Source* source : audible) {
        if (source->voice_) {
            output_->Adjust(*source->voice_, source->mix_);
        } else {
            source->voice_ = output_->Start(source->clip_, source->Time(), source->mix_);
        }
    }
}

}  // namespace qv::audio
