#include "core/object_model/values/number_value.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/value_records.h"

namespace qv {

QVNumberValueComponent::QVNumberValueComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVNumberValueComponent>()) {}

void QVNumberValueComponent::Describe(Schema<QVNumberValueComponent>& s) {
    using Self = QVNumberValueComponent;
    using Old = legacy::NumberValueComponent;
    s.Component("NumberValue", NumberValueComponentIndex);
    s.Field("OldValue", Key{0}, &Self::OldValue)
        .LoadOnly()
        .Cloned()
        .OnChange([](Self& self) { self.Value.Set(self.OldValue()); })
        .Legacy(&Old::Value);
    s.Field("Value", Key{1}, &Self::Value);
}

}  // namespace qv
