/*
 * Sets the shared depenetration limit, drag and sleep threshold on a physics body, and ignores a
 * null one.
 */
#include "world/parts/bodies/body_settings.h"

#include "engine/physics/body.h"

namespace qv {

void PhysicsHelper::InitRigidBodyPhysicsProperty(physics::Body* body) {
    if (!body) return;
    body->SetMaxDepenetrationVelocity(1.0f);
    body->SetAngularDrag(0.1f);
    body->SetDrag(0.02f);
    body->SetSleepThreshold(0.1f);
}

}  // namespace qv
