#pragma once

#include "engine/scene/behaviour.h"

namespace qv::effects {

/// Remembers whether the particle system of its node was playing, and goes along with the node when it is copied: a
/// copied system starts afresh, so the copy's helper says whether the copy should show one at all.
class ParticalTakeSnapHelper final : public Behaviour {
public:
    /// Whether the system was playing: set by whoever copies the node, and again when the helper starts.
    bool isPlaying = true;

private:
    void Start() override;
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv::effects
