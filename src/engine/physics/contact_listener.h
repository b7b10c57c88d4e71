#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace qv::physics {

class Collider;

enum class ContactPhase : uint8_t {
    Enter,
    Stay,  ///< In every later step in which one of the two is awake.
    Exit,  ///< Also when a collider is disabled or changes its body, but not when it is destroyed.
};

/// Two solid colliders that touch, seen from one of them. On exit the vectors are zero.
struct Contact {
    Collider* own;
    Collider* other;
    Vector3 point;             ///< The first point of contact.
    Vector3 normal;            ///< From the other collider toward the own one.
    Vector3 impulse;           ///< What the own side received in this step, friction aside, in N·s.
    Vector3 relativeVelocity;  ///< Of the other side against the own one, before they met.
};

/// Derive from this, and add it to a node, to hear of collisions while it is active and enabled.
///
/// Contacts go to the node of the collider's body, or to the collider's own node if it is static. Triggers go to both
/// nodes, on both sides. Each pair of colliders reports by itself. The calls come at the end of `World::Step`, in an
/// order that depends only on what was done before, and may change or destroy anything.
class ContactListener : public Component {
public:
    virtual void OnContact(ContactPhase /*phase*/, const Contact& /*contact*/) {}
    /// At least one of the two is a trigger.
    virtual void OnTrigger(ContactPhase /*phase*/, Collider& /*own*/, Collider& /*other*/) {}

private:
    void OnEnable() final;
    void OnDisable() final;
};

}  // namespace qv::physics
