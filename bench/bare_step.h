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

/// Mean seconds of one step, and how the two compare.
struct StepTimes {
    /// The measured step over the bare one: the median of the turns' ratios, which a burst of load on the machine
    /// during a few turns moves least.
    double Ratio() const { return ratio; }

    double bare = 0;
    double measured = 0;
    double ratio = 0;
};

/// Runs `step` and the bare step 480 times each after 48 uncounted ones, in short turns of each, so that both meet the
/// same load on the machine; which of the two goes first alternates from turn to turn.
StepTimes CompareWithBareStep(const std::function<void()>& step);

}  // namespace qv::bench
