#pragma once

#include "engine/physics/contact_listener.h"
#include "engine/scene/handle.h"

namespace qv {

class QVScenePrimitive;

/// Sits on an assembly's node, where the contacts of the compound body arrive, and passes those that begin or end to
/// the listener of the member that was hit.
class ProxySplitCollisionCallBack final : public physics::ContactListener {
public:
    /// The member that is told when anything enters a trigger of the assembly, or none.
    Handle<QVScenePrimitive> hook;

    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override;
    void OnTrigger(physics::ContactPhase phase, physics::Collider& own, physics::Collider& other) override;
};

}  // namespace qv
