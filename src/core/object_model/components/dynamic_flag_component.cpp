#include "core/object_model/components/dynamic_flag_component.h"

#include "core/object_model/schema.h"

namespace qv {

QVDynamicFlagComponent::QVDynamicFlagComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVDynamicFlagComponent>()) {}

void QVDynamicFlagComponent::Describe(Schema<QVDynamicFlagComponent>& s) {
    s.Component("DynamicFlag", DynamicFlagComponentIndex);
}

}  // namespace qv
