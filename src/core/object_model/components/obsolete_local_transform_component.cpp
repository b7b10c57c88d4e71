/*
 * Binds position, scale and rotation to schema rows and to the older record's fields, with no
 * change hooks.
 */
#include "core/object_model/components/obsolete_local_transform_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/transform_records.h"

namespace qv {

QVObsoleteLocalTransformComponent::QVObsoleteLocalTransformComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVObsoleteLocalTransformComponent>()) {}

void QVObsoleteLocalTransformComponent::Describe(Schema<QVObsoleteLocalTransformComponent>& s) {
    using Self = QVObsoleteLocalTransformComponent;
    using Old = legacy::ObsoleteLocalTransformComponent;
    s.Component("ObsoleteLocalTransform", ObsoleteLocalTransformComponentIndex);
    s.Field("Position", Key{0}, &Self::Position).Legacy(&Old::Position);
    s.Field("Scale", Key{1}, &Self::Scale).Legacy(&Old::Scale);
    // Values are stored bare in key order, so swapping this key with Scale's would make existing
    // data decode a Vector3 as a Quaternion.
    s.Field("Rotation", Key{2}, &Self::Rotation).Legacy(&Old::Rotation);
}

}  // namespace qv
