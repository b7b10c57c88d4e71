/*
 * Describes the passenger seat's component, giving each inherited field a storage key and its
 * legacy counterpart.
 */
#include "characters/vehicles/seat.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/movement_records.h"

namespace qv {

QVSeatComponent::QVSeatComponent(QVEntity& entity) : QVBaseSeatComponent(entity, SchemaOf<QVSeatComponent>()) {}

void QVSeatComponent::Describe(Schema<QVSeatComponent>& s) {
    using Old = legacy::SeatComponent;
    s.Component("Seat", SeatComponentIndex);
    s.Inherit<QVBaseSeatComponent>();
    s.Inherited(&QVBaseSeatComponent::Active).StoredAs(Key{0}).Legacy(&Old::Active);
    // Cleared on remap together with Guid, so neither half of the occupancy outlives the other.
    s.Inherited(&QVBaseSeatComponent::HasAvatar).StoredAs(Key{1}).ClearOnRemap().Legacy(&Old::HasAvatar);
    s.Inherited(&QVBaseSeatComponent::Guid).StoredAs(Key{2}).ClearOnRemap().Legacy(&Old::Guid);
}

}  // namespace qv
