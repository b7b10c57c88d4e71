/*
 * Registers the movement component and its two saved fields, and lets callers replace a steering
 * order in one call.
 */
#include "characters/avatar/components/physic_movement_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/movement_records.h"

namespace qv {

QVPhysicMovementComponent::QVPhysicMovementComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVPhysicMovementComponent>()) {}

void QVPhysicMovementComponent::Describe(Schema<QVPhysicMovementComponent>& s) {
    using Self = QVPhysicMovementComponent;
    using Old = legacy::PhysicMovementComponent;
    s.Component("PhysicMovement", PhysicMovementComponentIndex);
    s.Field("GravityMultiplier", Key{0}, &Self::GravityMultiplier).Legacy(&Old::GravityMultiplier);
    s.Field("TurnSpeed", Key{1}, &Self::TurnSpeed).Legacy(&Old::TurnSpeed);
}

// Overwrites all three values together, so a new order keeps no raw input or turning flag from the
// one before. IsJump and TurnYaw stay as they were.
void QVPhysicMovementComponent::Steer(Vector2 direction, Vector2 originInput, bool autoTurn) {
    DesDic = direction;
    OriginInput = originInput;
    AutoTurn = autoTurn;
}

}  // namespace qv
