#include "core/object_model/values/int_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVIntValueComponent::QVIntValueComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVIntValueComponent>()) {}

void QVIntValueComponent::Describe(Schema<QVIntValueComponent>& s) {
    using Self = QVIntValueComponent;
    using Old = legacy::IntValueComponent;
    s.Component("IntValue", IntValueComponentIndex);
    s.Field("Value", Key{0}, &Self::Value).Legacy(&Old::Value);
}

}  // namespace qv
