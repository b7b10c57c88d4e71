/*
 * Moves a source between stopped, playing and paused, and keeps the mixer in step: Run hands it
 * the source, while Pause and SetTime silence the voice. Stop goes through Pause, and SetClip and
 * OnDisable go through Stop, so each of them can also destroy the node of a sound begun by PlayAt.
 */
#include "engine/audio/source.h"

#include <algorithm>

#include "engine/audio/mixer.h"
#include "engine/scene/node.h"

namespace qv::audio {

void Source::PlayAt(ClipPtr clip, Vector3 position, float volume) {
    if (!clip) {
        return;
    }
    Node& node = Node::Create("Sound");
    node.SetPosition(position);
    Source& source = node.AddComponent<Source>();
    source.settings.spatialBlend = 1;
    source.settings.volume = volume;
    source.SetClip(std::move(clip));
    // Set only after SetClip, whose Stop would otherwise destroy the new node.
    source.destroysNodeWhenStopped_ = true;
    source.Play();
}

void Source::SetClip(ClipPtr clip) {
    if (clip != clip_) {
        Stop();
        clip_ = std::move(clip);
    }
}

void Source::Play(float delay) {
    if (!clip_ || !IsActiveAndEnabled()) {
        return;
    }
    if (IsPlaying()) {
        // At time 0 SetTime returns early, and it is Pause that silences the voice.
        SetTime(0);
        Pause();
    }
    // A negative or NaN delay counts as none.
    delay_ = delay > 0 ? delay : 0;
    Run();
}

void Source::Pause() {
    if (IsPlaying()) {
        state_ = State::Paused;
        Mixer::Instance().Silence(*this);
    }
}

void Source::Resume() {
    if (state_ == State::Paused) {
        Run();
    }
}

void Source::Stop() {
    Pause();
    state_ = State::Stopped;
    time_ = 0;
    if (destroysNodeWhenStopped_) {
        GetNode().Destroy();
    }
}

void Source::SetTime(float seconds) {
    if (clip_ && seconds != Time()) {
        // Nine seconds in a clip of four become 4; NaN becomes 0.
        time_ = seconds > 0 ? std::min(seconds, clip_->Length()) : 0;
        startedThisFrame_ = true;
        Mixer::Instance().Silence(*this);
    }
}

void Source::OnDisable() {
    Stop();
}

void Source::CloneOnto(Node& copy) const {
    Source& source = copy.AddComponent<Source>();
    source.settings = settings;
    source.SetClip(clip_);
    source.SetEnabled(IsEnabled());
}

void Source::Run() {
    state_ = State::Playing;
    startedThisFrame_ = true;
    lastDistance_.reset();
    Mixer::Instance().Add(*this);
}

}  // namespace qv::audio
