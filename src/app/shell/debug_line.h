#pragma once

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// A line that a developer draws into the world to see where something is, shown for a minute of game time.
class DebugLine : public Behaviour {
public:
    static constexpr float kShownSeconds = 60;

    /// On a node of its own, which goes with it.
    static DebugLine& Draw(Vector3 start, Vector3 end, Color color);

private:
    void Update() override;

    float shown_ = 0;
};

}  // namespace qv
