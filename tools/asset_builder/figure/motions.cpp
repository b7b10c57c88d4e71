#include "asset_builder/figure/motions.h"

#include <fmt/core.h>

#include <numbers>
#include <stdexcept>

namespace qv::assets::figure {
namespace {

constexpr Side kSides[] = {Side::Left, Side::Right};

/// A cosine that peaks at `peak`; both are in cycles.
float Wave(float cycles, float peak = 0) {
    return std::cos(2 * std::numbers::pi_v<float> * (cycles - peak));
}

/// The same, between 0 and 1.
float Swell(float cycles, float peak = 0) {
    return (1 + Wave(cycles, peak)) / 2;
}

/// The left side does what the right did half a cycle before.
float Alternating(float progress, Side side) {
    return side == Side::Left ? progress + 0.5f : progress;
}

/// All in degrees; `swing` is forward.
void PoseArm(Pose& pose, Side side, float swing, float lift, float elbow) {
    pose(Limb::Arm, side) = {-swing, 0, lift};
    pose(Limb::Forearm, side) = {-elbow, 0, 0};
}

/// `toesDown` is against the ground and not against the calf.
void PoseLeg(Pose& pose, Side side, float swing, float knee, float toesDown = 0, float lift = 0) {
    pose(Limb::Thigh, side) = {-swing, 0, lift};
    pose(Limb::Calf, side) = {knee, 0, 0};
    pose(Limb::Foot, side) = {swing - knee + toesDown, 0, -lift};
}

Pose Stand(float progress) {
    const float breath = Swell(progress, 0.5f), bend = 4 + 4 * (1 - breath);
    Pose pose;
    pose.shift.y = (kThighLength + kCalfLength) * (std::cos(bend * std::numbers::pi_v<float> / 180) - 1);
    pose(Limb::Chest) = {1 - 2.5f * breath, 1.5f * Wave(progress, 0.25f), 0};
    pose(Limb::Head) = {-2 * Swell(progress, 0.65f), 3 * Wave(progress, 0.35f), 1.2f * Wave(progress, 0.2f)};
    for (const Side side : kSides) {
        pose(Limb::Shoulder, side).z = 2.5f * breath;
        PoseArm(pose, side, -3, 15 - breath, 14 + 4 * Swell(progress, 0.6f));
        PoseLeg(pose, side, bend, 2 * bend, 0, 2.5f);
        pose(Limb::Thigh, side).y = 6;
    }
    return pose;
}

Pose Run(float progress) {
    Pose pose;
    // Lowest as a foot passes under the body, highest between two steps.
    pose.shift.y = -0.004f + 0.011f * Wave(2 * progress, 0.92f);
    pose(Limb::Hip).y = -7 * Wave(progress);
    pose(Limb::Chest) = {11 + 2 * Wave(2 * progress, 0.5f), 19 * Wave(progress), 0};
    pose(Limb::Head) = {-7, -10 * Wave(progress), 0};
    for (const Side side : kSides) {
        // At 0 this leg reaches forward; it bears weight at 0.2, and folds up as it comes back to the front.
        const float stride = Alternating(progress, side), fold = Swell(stride, 0.72f), push = Swell(stride, 0.6f);
        PoseLeg(pose, side, 12 + 42 * Wave(stride, -0.04f), 26 + 82 * fold * fold, -8 + 100 * push * push * push);
        PoseArm(pose, side, -8 - 48 * Wave(stride), 18, 78 - 18 * Wave(stride, 0.05f));
    }
    return pose;
}

Pose Jump(float progress) {
    // The body has left the ground when the clip starts, so there is no crouch.
    const float up = 1 - (1 - progress) * (1 - progress) * (1 - progress);
    Pose pose;
    pose(Limb::Chest) = {Lerp(10, -5, up), -10 * up, 0};
    pose(Limb::Head).x = -10 * up;
    PoseArm(pose, Side::Right, Lerp(20, 140, up), Lerp(14, 44, up), Lerp(60, 18, up));
    PoseArm(pose, Side::Left, Lerp(0, -42, up), Lerp(14, 28, up), 45);
    PoseLeg(pose, Side::Left, Lerp(20, 72, up), Lerp(35, 100, up), 40 * up);
    PoseLeg(pose, Side::Right, Lerp(10, -16, up), Lerp(25, 20, up), Lerp(20, 65, up));
    return pose;
}

/// Where the jump ends, at the top with an arm thrown up and the knees drawn in, the body floats and sways a little
/// until it falls or lands. It starts from the jump's last pose, so that it follows on without a jerk.
Pose JumpLoop(float progress) {
    Pose pose = Jump(1);
    const float sway = 1 - Swell(progress), kick = Wave(progress, 0.25f);
    pose(Limb::Chest) += {2 * sway, 3 * kick, 0};
    pose(Limb::Head).x += 3 * sway;
    pose(Limb::Arm, Side::Right) += {-6 * sway, 4 * kick, 0};
    pose(Limb::Forearm, Side::Right).x += 6 * sway;
    pose(Limb::Arm, Side::Left) += {5 * sway, -3 * kick, 0};
    pose(Limb::Thigh, Side::Left).x -= 6 * kick;
    pose(Limb::Calf, Side::Left).x += 8 * kick;
    pose(Limb::Thigh, Side::Right).x += 5 * kick;
    pose(Limb::Calf, Side::Right).x -= 5 * kick;
    return pose;
}

Pose Fall(float progress) {
    Pose pose;
    pose(Limb::Chest) = {6, 0, 2 * Wave(progress)};
    pose(Limb::Head).x = 8;
    for (const Side side : kSides) {
        const float flail = Alternating(progress, side);
        pose(Limb::Shoulder, side).z = 10;
        PoseArm(pose, side, 10, 108 + 10 * Wave(flail), 22 + 10 * Wave(flail, 0.2f));
        PoseLeg(pose, side, 26 + 22 * Wave(flail, 0.1f), 52 + 26 * Wave(flail), 35, 12);
    }
    return pose;
}

Pose Climb(float progress) {
    Pose pose;
    pose.shift = {0.012f * Wave(progress), 0, -0.02f};
    pose(Limb::Chest) = {4, 0, 4 * Wave(progress)};
    pose(Limb::Head) = {-16, 0, -3 * Wave(progress)};
    for (const Side side : kSides) {
        // A hand reaches up together with the opposite knee.
        const float reach = Swell(Alternating(progress, side)), step = 1 - reach;
        PoseArm(pose, side, Lerp(48, 138, reach), 27, Lerp(88, 18, reach));
        PoseLeg(pose, side, Lerp(22, 84, step), Lerp(24, 104, step), 8, 5);
    }
    return pose;
}

Pose Sit(float progress) {
    const float breath = Swell(progress, 0.5f);
    Pose pose;
    pose(Limb::Chest).x = -1 - 2 * breath;
    pose(Limb::Head) = {2 * breath, 3 * Wave(progress, 0.3f), 0};
    for (const Side side : kSides) {
        PoseArm(pose, side, 16 + 2 * breath, 11, 44);
        PoseLeg(pose, side, 86, 76 + 6 * Wave(Alternating(progress, side)), 0, 4);
    }
    return pose;
}

/// A dance: the hips sway on every beat while the arms rise and fall in turn above the head.
Pose DanceSway(float progress) {
    Pose pose;
    const float beat = 4 * progress;
    pose.shift = {0.03f * Wave(2 * progress), -0.02f * Swell(beat), 0};
    pose(Limb::Hip).z = 6 * Wave(2 * progress);
    pose(Limb::Chest) = {2, 8 * Wave(2 * progress, 0.25f), -5 * Wave(2 * progress)};
    pose(Limb::Head) = {-4 * Swell(beat, 0.2f), 0, 6 * Wave(2 * progress, 0.1f)};
    for (const Side side : kSides) {
        const float reach = Swell(Alternating(2 * progress, side));
        PoseArm(pose, side, Lerp(10, 160, reach), Lerp(25, 40, reach), Lerp(70, 20, reach));
        PoseLeg(pose, side, 8 + 6 * Swell(beat), 16 + 12 * Swell(beat), 0, 4);
    }
    return pose;
}

/// A dance: the figure waves both arms overhead and steps from side to side.
Pose DanceWave(float progress) {
    Pose pose;
    pose.shift.x = 0.05f * Wave(progress);
    pose(Limb::Chest) = {-4, 0, 7 * Wave(progress)};
    pose(Limb::Head) = {0, 12 * Wave(progress, 0.5f), 0};
    for (const Side side : kSides) {
        const float step = Swell(Alternating(progress, side));
        PoseArm(pose, side, 20, 150 + 15 * Wave(4 * progress), 15 + 25 * Swell(4 * progress));
        PoseLeg(pose, side, 6 * step, 14 * step, 0, 8 * step);
    }
    return pose;
}

constexpr Motion kMotions[] = {
    {"Stand", 3.2f, true, Stand},
    {"Run", 0.56f, true, Run},
    {"Jump", 0.4f, false, Jump},
    {"JumpLoop", 1.2f, true, JumpLoop},
    {"Fall", 0.8f, true, Fall},
    {"Climb", 0.9f, true, Climb},
    {"Sit", 3.2f, true, Sit},
    {"DanceSway", 3.2f, true, DanceSway},
    {"DanceWave", 2.4f, true, DanceWave},
};

}  // namespace

Quaternion PosedLocalRotation(const Bone& bone, Pose pose) {
    const Vector3 turn = pose(bone.limb, bone.side);
    const Quaternion posed = Quaternion::Euler(TurnOnSide(turn, bone.side));
    return (bone.parent ? bone.parent->standing.Inverse() : Quaternion{}) * posed * bone.standing;
}

std::span<const Motion> Motions() {
    return kMotions;
}

const Motion& MotionNamed(std::string_view name) {
    for (const Motion& motion : kMotions) {
        if (motion.name == name) return motion;
    }
    throw std::out_of_range(fmt::format("the figure has no motion {}", name));
}

}  // namespace qv::assets::figure
