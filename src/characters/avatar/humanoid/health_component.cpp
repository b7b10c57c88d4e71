/*
 * Registers the two stored health values under keys 0 and 1, each filled from the field of the
 * same name in the legacy record, and neither marked when it changes.
 */
#include "characters/avatar/humanoid/health_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"

namespace qv {

QVHealthComponent::QVHealthComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVHealthComponent>()) {}

void QVHealthComponent::Describe(Schema<QVHealthComponent>& s) {
    using Self = QVHealthComponent;
    using Old = legacy::HealthComponent;
    s.Component("Health", NoComponentIndex);
    s.StoredApart();
    s.Field("Health", Key{0}, &Self::Health).Marks(Marking::Never).Legacy(&Old::Health);
    s.Field("MaxHealth", Key{1}, &Self::MaxHealth).Marks(Marking::Never).Legacy(&Old::MaxHealth);
}

}  // namespace qv
