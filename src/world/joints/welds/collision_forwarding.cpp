/*
 * Passes what reaches an assembly's node on to its members: contacts go directly to a listener,
 * while trigger entries are handed to the collector.
 */
#include "world/joints/welds/collision_forwarding.h"

#include "core/object_model/entity_extension.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/collider.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/collisions/collision_collector.h"
#include "world/physics/collisions/collision_listeners.h"

namespace qv {

using physics::ContactPhase;

void ProxySplitCollisionCallBack::OnContact(ContactPhase phase, const physics::Contact& contact) {
    // The listener is looked up on the node of the member's own collider; without an enabled one
    // the contact is dropped.
    auto* listener = contact.own->GetNode().GetComponent<BehaviourCallBack>();
    if (listener && listener->IsEnabled()) listener->OnContact(phase, contact);
}

void ProxySplitCollisionCallBack::OnTrigger(ContactPhase phase, physics::Collider&, physics::Collider& other) {
    if (phase != ContactPhase::Enter || other.GetNode().Layer() == LayerDefine::IgnoreCollisionLayer) return;
    if (EntityExtension::IsValid(hook.Get()) && hook->GetGameObject()) {
        // Recorded under the hook's node, whichever trigger was entered.
        CollisionCollector::Instance().AddTrigger(*hook->GetGameObject(), other, CollisionType::TriggerEnter);
    }
}

}  // namespace qv
