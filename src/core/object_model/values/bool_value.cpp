/*
 * Describes the boolean component to the schema: its name, its index and one field, tied to the
 * legacy record's member.
 */
#include "core/object_model/values/bool_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVBoolValueComponent::QVBoolValueComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVBoolValueComponent>()) {}

void QVBoolValueComponent::Describe(Schema<QVBoolValueComponent>& s) {
    using Self = QVBoolValueComponent;
    using Old = legacy::BoolValueComponent;
    s.Component("BoolValue", BoolValueComponentIndex);
    // Stored data is matched by this key, so renumbering it would misread existing scenes.
    s.Field("Value", Key{0}, &Self::Value).Legacy(&Old::Value);
}

}  // namespace qv
