#pragma once

#include <map>
#include <span>

#include "asset_builder/figure/anatomy.h"

namespace qv::assets::figure {

/// How the figure departs from standing straight with its arms hanging.
struct Pose {
    /// Of the hips.
    Vector3 shift;
    /// Euler angles in the figure's axes, against the bone's parent and as if on the right side. Positive x leans the
    /// trunk forward and swings a limb back; positive z lifts a limb outward.
    std::map<std::pair<Limb, Side>, Vector3> turns;

    Vector3& operator()(Limb limb, Side side = Side::Middle) { return turns[{limb, side}]; }
};

struct Motion {
    std::string_view name;
    float seconds;
    bool loops;
    /// `progress` runs from 0 to 1.
    Pose (*poseAt)(float progress);
};

std::span<const Motion> Motions();
/// The motion of that name; throws std::out_of_range if there is none.
const Motion& MotionNamed(std::string_view name);

/// The bone's rotation against its parent in the pose.
Quaternion PosedLocalRotation(const Bone& bone, Pose pose);

}  // namespace qv::assets::figure
