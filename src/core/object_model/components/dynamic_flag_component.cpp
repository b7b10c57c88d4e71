#include "core/object_model/components/dynamic_flag_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVDynamicFlagComponent::QVDynamicFlagComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVDynamicFlagComponent>()) {}

void QVDynamicFlagComponent::Describe(Schema<QVDynamicFlagComponent>& s) {
    s.Component("DynamicFlag", DynamicFlagComponentIndex);
    // An older file's mark holds nothing, but it is this component's to take.
    s.Legacy<legacy::DynamicFlagComponent>([](auto&, const auto&) {});
}

}  // namespace qv
