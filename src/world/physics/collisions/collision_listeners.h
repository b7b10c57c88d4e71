#pragma once

#include "engine/physics/contact_listener.h"

namespace qv {

/// Queues the contacts and triggers that begin or end on its node with the CollisionCollector.
class BehaviourCallBack final : public physics::ContactListener {
public:
    /// A contact that begins is also queued for the node below that was touched, if that has a listener like this one.
    bool IsSendToChild = false;

    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override;
    void OnTrigger(physics::ContactPhase phase, physics::Collider& own, physics::Collider& other) override;
};

/// Queues the contacts that stay, which drive a belt.
class CollisionStayCallBack final : public physics::ContactListener {
public:
    /// For an assembly: a contact is queued only for the member that is touched, if that listens too.
    bool IsSendChild = false;

    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override;
};

}  // namespace qv
