#include "core/object_model/values/object_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVObjectValueComponent::QVObjectValueComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVObjectValueComponent>()) {}

void QVObjectValueComponent::Describe(Schema<QVObjectValueComponent>& s) {
    using Self = QVObjectValueComponent;
    using Old = legacy::ObjectValueComponent;
    s.Component("ObjectValue", ObjectValueComponentIndex);
    s.Field("Value", Key{0}, &Self::Value).Reference().Legacy(&Old::Value);
}

}  // namespace qv
