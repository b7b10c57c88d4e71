/*
 * Binds three fields to keys 0 to 2 and to their fields in the older record, all kept from
 * scripts.
 */
#include "core/object_model/components/frame_work_type_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVFrameWorkTypeComponent::QVFrameWorkTypeComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVFrameWorkTypeComponent>()) {}

void QVFrameWorkTypeComponent::Describe(Schema<QVFrameWorkTypeComponent>& s) {
    using Self = QVFrameWorkTypeComponent;
    using Old = legacy::FrameWorkTypeComponent;
    s.Component("FrameWorkType", FrameWorkTypeComponentIndex);
    // In this order a copy takes them: the type first, then the two flags.
    s.Field("FrameWorkType", Key{1}, &Self::FrameWorkType).NoScript().Legacy(&Old::Type);
    // Row order does not affect the stored order: Serialize goes by key, so this flag at key 0 is
    // written before the type at key 1.
    s.Field("IsFrameworkNode", Key{0}, &Self::IsFrameworkNode).NoScript().Legacy(&Old::IsFrameworkNode);
    s.Field("IsSecondaryService", Key{2}, &Self::IsSecondaryService).NoScript().Legacy(&Old::IsSecondaryService);
}

}  // namespace qv
