/*
 * Describes a component whose schema holds one field, PhysicEffect, under key 0 and tied to its
 * legacy record; PlayerId is a plain member that the schema does not mention.
 */
#include "world/physics/physics_container_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/physics_records.h"

namespace qv {

QVPhysicsContainerComponent::QVPhysicsContainerComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVPhysicsContainerComponent>()) {}

void QVPhysicsContainerComponent::Describe(Schema<QVPhysicsContainerComponent>& s) {
    s.Component("PhysicsContainer", PhysicsContainerComponentIndex);
    s.Field("PhysicEffect", Key{0}, &QVPhysicsContainerComponent::PhysicEffect)
        .Always()
        .Legacy(&legacy::PhysicsContainerComponent::PhysicEffect);
}

}  // namespace qv
