/*
 * Describes the volume component under the name "MeshPhysic" with no fields, so SumVol is not
 * stored.
 */
#include "world/parts/components/mesh_physic_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/physics_records.h"

namespace qv {

QVMeshPhysicComponent::QVMeshPhysicComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVMeshPhysicComponent>()) {}

void QVMeshPhysicComponent::Describe(Schema<QVMeshPhysicComponent>& s) {
    s.Component("MeshPhysic", MeshPhysicComponentIndex);
    // The older record is accepted, but nothing is taken from it.
    s.Legacy<legacy::MeshPhysicComponent>([](auto&, const auto&) {});
}

}  // namespace qv
