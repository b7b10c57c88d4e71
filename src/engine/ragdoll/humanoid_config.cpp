/*
 * Keeps three shared presets of firmness and copies one into a ragdoll and, if given, its
 * reaction. Each preset is built on its first use and then handed out by reference.
 */
#include "engine/ragdoll/humanoid_config.h"

namespace qv::anim {
namespace {

/// `slack` is how many metres the trunk may be held off its bones. Limbs may trail twice as far.
ReactionConfig MakeReaction(float slack, float regainPinSpeed) {
    using enum MuscleGroup;
    return {
        .regainPinSpeed = regainPinSpeed,
        .groupOverrides = {
            {"Trunk", {Hips, Spine, Head}, slack}, {"Arms", {Hand, Arm}, 2 * slack}, {"Legs", {Foot, Leg}, 2 * slack}}};
}

}  // namespace

const HumanoidConfig& HumanoidConfig::Hard() {
    static const HumanoidConfig config{.muscleSpring = 520, .pinWeight = 1, .reaction = MakeReaction(1.2f, 3)};
    return config;
}

const HumanoidConfig& HumanoidConfig::Middle() {
    static const HumanoidConfig config{.muscleSpring = 300, .pinWeight = 1, .reaction = MakeReaction(0.8f, 1.5f)};
    return config;
}

const HumanoidConfig& HumanoidConfig::Soft() {
    // The pin weight scales a muscle's lag before it is compared with the slack, so at 0.8 a fully
    // pinned trunk comes loose beyond 0.6 / 0.8 = 0.75 m, and an arm beyond 1.5 m.
    static const HumanoidConfig config{.muscleSpring = 120, .pinWeight = 0.8f, .reaction = MakeReaction(0.6f, 0.7f)};
    return config;
}

void HumanoidConfig::ApplyTo(Ragdoll& ragdoll, Reaction* reactionOfRagdoll) const {
    ragdoll.muscleSpring = muscleSpring;
    ragdoll.pinWeight = pinWeight;
    if (reactionOfRagdoll) {
        reactionOfRagdoll->config = reaction;
    }
}

}  // namespace qv::anim
