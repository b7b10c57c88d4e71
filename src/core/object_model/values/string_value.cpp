#include "core/object_model/values/string_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVStringValueComponent::QVStringValueComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVStringValueComponent>()) {}

void QVStringValueComponent::Describe(Schema<QVStringValueComponent>& s) {
    using Self = QVStringValueComponent;
    using Old = legacy::StringValueComponent;
    s.Component("StringValue", StringValueComponentIndex);
    s.Field("Value", Key{0}, &Self::Value).Legacy(&Old::Value);
}

}  // namespace qv
