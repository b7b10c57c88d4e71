/*
 * Registers the fields of the Motor6D component, each under a fixed key and paired with its field
 * in the legacy record.
 */
#include "characters/avatar/motor6d.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/avatar_records.h"

namespace qv {

QVMotor6DComponent::QVMotor6DComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVMotor6DComponent>()) {}

void QVMotor6DComponent::Describe(Schema<QVMotor6DComponent>& s) {
    using Self = QVMotor6DComponent;
    using Old = legacy::Motor6DComponent;
    s.Component("Motor6D", Motor6DComponentIndex);
    s.Field("Name", Key{0}, &Self::Name).ReadOnly().Legacy(&Old::Name);
    s.Field("ClassName", Key{1}, &Self::ClassName).ReadOnly().Legacy(&Old::ClassName);
    s.Field("Parent", Key{2}, &Self::Parent).Legacy(&Old::Parent);
    // Both parts are GUIDs marked as references; Parent above is a GUID too, but goes in as a
    // plain number.
    s.Field("Part0", Key{3}, &Self::Part0).Reference().Legacy(&Old::Part0);
    s.Field("Part1", Key{4}, &Self::Part1).Reference().Legacy(&Old::Part1);
}

}  // namespace qv
