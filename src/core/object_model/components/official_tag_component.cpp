/*
 * Stores a template type and a downloaded flag as two plain rows, each also filled from the older
 * record.
 */
#include "core/object_model/components/official_tag_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVOfficialTagComponent::QVOfficialTagComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVOfficialTagComponent>()) {}

void QVOfficialTagComponent::Describe(Schema<QVOfficialTagComponent>& s) {
    using Self = QVOfficialTagComponent;
    using Old = legacy::OfficialTagComponent;
    s.Component("OfficialTag", OfficialTagComponentIndex);
    // The row's name differs from the record's field, which is just type; this line joins them.
    s.Field("OfficialTag_type", Key{0}, &Self::OfficialTag_type).Legacy(&Old::type);
    s.Field("IsDownLoaded", Key{1}, &Self::IsDownLoaded).Legacy(&Old::IsDownLoaded);
}

}  // namespace qv
