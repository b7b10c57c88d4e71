#pragma once

#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace physics {
class Body;
class Collider;
struct Contact;
}  // namespace physics

class Node;

/// Scripts and peers know these numbers.
enum class CollisionType : int32_t {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
};

/// One report. A trigger's has only the kind and the other collider.
struct CollisionInfo {
    CollisionType CType = CollisionType::CollisionEnter;
    Handle<physics::Collider> TarCollider;
    Handle<physics::Body> TarRigidbody;
    Vector3 normal;
    Vector3 impulse;
};

/// Keeps what the listeners hear during a physics step, for both worlds, and acts on it after the step: an avatar sits
/// down, scripts get their collision event, a belt pushes, a tool is picked up.
class CollisionCollector {
public:
    static CollisionCollector& Instance();

    /// Both queue a report for the entity of `receiver`.
    void AddCollision(Node& receiver, const physics::Contact& contact, CollisionType kind);
    void AddTrigger(Node& receiver, physics::Collider& other, CollisionType kind);

    /// Works off the queue. What is reported meanwhile waits for the next call. The fixed steps call it after the
    /// physics while anything is queued, and not at all while nothing is.
    void Execute();
    void Clear();

private:
    void StepWhileQueued();

    OrderedMap<Handle<Node>, std::vector<CollisionInfo>> collisionDic_;
    Subscription eachStep_;
};

}  // namespace qv
