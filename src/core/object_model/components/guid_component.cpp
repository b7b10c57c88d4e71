/*
 * Gives the entity its GUID at construction and lets it change only until the entity is
 * deserialised. Neither row is cloned, so a copy keeps its own identity and player.
 */
#include "core/object_model/components/guid_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVGuidComponent::QVGuidComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVGuidComponent>()) {
    Guid.Store(GuidHelper::TakeGivenGuid());
}

void QVGuidComponent::Describe(Schema<QVGuidComponent>& s) {
    using Self = QVGuidComponent;
    using Old = legacy::GuidComponent;
    s.Component("Guid", GuidComponentIndex);
    s.Field("Guid", Key{kGuidKey}, &Self::Guid).Always().NoClone().Setter(&Self::SetGuid).Legacy(&Old::Guid);
    s.Field("PlayerId", Key{1}, &Self::PlayerId).Always().NoClone().Legacy(&Old::PlayerId);
}

void QVGuidComponent::SetGuid(int32_t guid) {
    // A stored GUID must be read before IsDeserialized is set; later writes are dropped silently.
    if (!Entity().IsDeserialized) Guid.Assign(guid);
}

}  // namespace qv
