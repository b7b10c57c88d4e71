#pragma once

#include "engine/ragdoll/reaction.h"

namespace qv::anim {

/// How firmly a human figure keeps to its animation.
struct HumanoidConfig {
    float muscleSpring = 0;
    float pinWeight = 1;
    ReactionConfig reaction;  ///< Every preset overrides the same groups, in the same order.

    static const HumanoidConfig& Hard();
    static const HumanoidConfig& Middle();
    static const HumanoidConfig& Soft();

    /// `reactionOfRagdoll` may be null.
    void ApplyTo(Ragdoll& ragdoll, Reaction* reactionOfRagdoll) const;
};

}  // namespace qv::anim
