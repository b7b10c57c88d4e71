#pragma once

#include <cstdint>

namespace qv::physics {

/// Hears of the changes to what can be read of a body between steps, such as a room that sends only what has changed.
class BodyWatcher {
public:
    /// The body watched under `tag` may read otherwise: its pose, its kinematic flag or whether it works has changed,
    /// its node has moved, which the body takes in at its next sync, or it is going. Called in the midst of the change,
    /// so take note and read the body later.
    virtual void BodyChanged(uint32_t tag) = 0;

protected:
    ~BodyWatcher() = default;
};

}  // namespace qv::physics
