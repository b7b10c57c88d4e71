/*
 * Two listeners share out the phases of a contact: one queues beginnings and ends, the other what
 * stays. Both only queue, so nothing is acted on while the physics is still stepping.
 */
#include "world/physics/collisions/collision_listeners.h"

#include "core/runtime/layer_define.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "world/physics/collisions/collision_collector.h"

namespace qv {

using physics::ContactPhase;

void BehaviourCallBack::OnContact(ContactPhase phase, const physics::Contact& contact) {
    if (phase == ContactPhase::Stay) return;
    const auto kind = phase == ContactPhase::Enter ? CollisionType::CollisionEnter : CollisionType::CollisionExit;
    // An end has no point of contact, so it is not passed on.
    if (IsSendToChild && phase == ContactPhase::Enter && contact.own) {
        Node& child = contact.own->GetNode();
        // The node itself is left out because the call below queues for it anyway; otherwise it
        // would get the contact twice.
        if (&child != &GetNode() && child.GetComponent<BehaviourCallBack>()) {
            CollisionCollector::Instance().AddCollision(child, contact, kind);
        }
    }
    CollisionCollector::Instance().AddCollision(GetNode(), contact, kind);
}

void BehaviourCallBack::OnTrigger(ContactPhase phase, physics::Collider&, physics::Collider& other) {
    // Only the other collider's layer is tested, and it silences both the beginning and the end.
    if (phase == ContactPhase::Stay || other.GetNode().Layer() == LayerDefine::IgnoreCollisionLayer) return;
    const auto kind = phase == ContactPhase::Enter ? CollisionType::TriggerEnter : CollisionType::TriggerExit;
    CollisionCollector::Instance().AddTrigger(GetNode(), other, kind);
}

void CollisionStayCallBack::OnContact(ContactPhase phase, const physics::Contact& contact) {
    if (phase != ContactPhase::Stay) return;
    // Here the touched member replaces this node as the receiver, whereas `BehaviourCallBack`
    // queues for both.
    Node& receiver = IsSendChild ? contact.own->GetNode() : GetNode();
    const auto* listener = IsSendChild ? receiver.GetComponent<CollisionStayCallBack>() : this;
    // The listener that must be enabled is the receiver's own, so a member can be silenced alone.
    if (listener && listener->IsEnabled()) {
        CollisionCollector::Instance().AddCollision(receiver, contact, CollisionType::CollisionStay);
    }
}

}  // namespace qv
