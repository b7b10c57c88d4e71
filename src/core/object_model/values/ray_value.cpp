#include "core/object_model/values/ray_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVRayValueComponent::QVRayValueComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVRayValueComponent>()) {}

void QVRayValueComponent::Describe(Schema<QVRayValueComponent>& s) {
    using Self = QVRayValueComponent;
    using Old = legacy::RayValueComponent;
    s.Component("RayValue", RayValueComponentIndex);
    s.Field("Origin", Key{0}, &Self::Origin).Always().Legacy(&Old::Origin);
    s.Field("Direction", Key{1}, &Self::Direction).Always().Legacy(&Old::Direction);
}

}  // namespace qv
