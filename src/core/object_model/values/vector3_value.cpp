#include "core/object_model/values/vector3_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVVector3ValueComponent::QVVector3ValueComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVVector3ValueComponent>()) {}

void QVVector3ValueComponent::Describe(Schema<QVVector3ValueComponent>& s) {
    using Self = QVVector3ValueComponent;
    using Old = legacy::Vector3ValueComponent;
    s.Component("Vector3Value", Vector3ValueComponentIndex);
    s.Field("Value", Key{0}, &Self::Value).Legacy(&Old::Value);
}

}  // namespace qv
