#pragma once

#include <functional>
#include <vector>

#include "engine/math/vector3.h"

/// The yardstick of the speed figures: Bullet alone, stepping a pile of boxes that never sleep.
namespace qv::bench {

inline constexpr float kStepSeconds = 1.0f / 48;

/// The floor is a box of this size whose top is at y = 0.
inline constexpr Vector3 kPileFloorSize{200, 1, 200};

/// The centres of 2,000 unit boxes, in 20 x 20 columns 1.5 apart and 5 high.
std::vector<Vector3> PilePositions();

/// Mean seconds of one step.
struct StepTimes {
    double Ratio() const { return measured / bare; }

    double bare = 0;
    double measured = 0;
};

/// Runs `step` and the bare step 480 times each, taking turns so that both meet the same load on the machine.
StepTimes CompareWithBareStep(const std::function<void()>& step);

}  // namespace qv::bench
