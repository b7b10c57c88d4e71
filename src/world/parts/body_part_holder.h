#pragma once

#include <string>

#include "core/object_model/placed/base_primitive.h"

namespace qv {

namespace physics {
class Body;
}

class QVScenePrimitive;

/// What a body part knows of its avatar. QVAvatar derives from it.
class BodyPartHolder : public QVBasePrimitive {
public:
    /// Whether this child is to be one of the body parts.
    virtual bool CheckCanActiveBodyPart(const QVScenePrimitive& part) const = 0;
    /// Enters the part in the slot for `name` or, when that is empty, for its own name, and calls its SetPartName.
    virtual void AddChildBodyPart(QVScenePrimitive& part, const std::string& name) = 0;
    virtual void RemoveChildBodyPart(QVScenePrimitive& part, const std::string& name) = 0;
    /// The skeleton's node of that name, such as "head_slot"; null without one.
    virtual Node* GetSoltByName(const std::string& name) = 0;

    virtual bool IsDeath() const = 0;
    /// The skeleton carries the parts, so they have no bodies: there is health left, or the humanoid is in dead mode.
    virtual bool CarriesBodyParts() const = 0;
    virtual bool IsSeatState() const = 0;
    /// Head and chest collide too, and not only the root part.
    virtual bool IsStableModeHard() const = 0;
    /// The editor shows it see-through, which local fading must not disturb.
    virtual bool IsTransparentByPhysics() const { return false; }
    /// The body of the ragdoll bone that the part hangs on, or null.
    virtual physics::Body* RagdollBodyOf(const QVScenePrimitive& part) const = 0;

    /// Sums the masses of the parts now.
    virtual void CalcPlayerMass() = 0;
    /// Has them summed at the next update.
    virtual void MarkNeedCalcMass() = 0;
    /// Has the parts' colliders put right in a few frames.
    virtual void NeedResetColloer() = 0;
    /// A part has got its first skinned mesh: with a skeleton, the avatar must be retargeted.
    virtual void OnFirstSkinnedMesh() = 0;
};

}  // namespace qv
