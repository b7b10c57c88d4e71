/*
 * Describes the colour component to the schema, with one field that also maps to the legacy
 * record.
 */
#include "core/object_model/values/color3_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVColor3ValueComponent::QVColor3ValueComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVColor3ValueComponent>()) {}

void QVColor3ValueComponent::Describe(Schema<QVColor3ValueComponent>& s) {
    using Self = QVColor3ValueComponent;
    using Old = legacy::Color3ValueComponent;
    s.Component("Color3Value", Color3ValueComponentIndex);
    // Keys count within one component, so 0 here does not clash with key 0 elsewhere.
    s.Field("Value", Key{0}, &Self::Value).Color255().Legacy(&Old::Value);
}

}  // namespace qv
