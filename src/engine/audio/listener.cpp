/*
 * Registers the listener with the mixer while it is enabled, and only then.
 */
#include "engine/audio/listener.h"

#include "engine/audio/mixer.h"

namespace qv::audio {

void Listener::OnEnable() {
    Mixer::Instance().AddListener(*this);
}

void Listener::OnDisable() {
    Mixer::Instance().RemoveListener(*this);
}

}  // namespace qv::audio
