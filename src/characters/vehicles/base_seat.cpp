#include "characters/vehicles/base_seat.h"

#include "characters/avatar/avatar.h"
#include "characters/vehicles/seating_helper.h"
#include "characters/vehicles/vehicle_commands.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "world/parts/welded_assembly.h"

namespace qv {

void QVBaseSeatComponent::Describe(Schema<QVBaseSeatComponent>& s) {
    using Self = QVBaseSeatComponent;
    s.Field("Active", ScriptIndex{100}, &Self::Active);
    s.Field("HasAvatar", ScriptIndex{101}, &Self::HasAvatar);
    s.Field("Guid", ScriptIndex{102}, &Self::Guid);
}

void QVBaseSeatComponent::Reserve(int32_t avatarGuid) {
    Guid.Set(avatarGuid);
    HasAvatar.Set(true);
}

void QVBaseSeatComponent::Free() {
    HasAvatar.Set(false);
    Guid.Set(0);
}

QVAvatar* QVBaseSeat::Occupant() const {
    const int32_t guid = baseSeat().Guid();
    return guid == 0 ? nullptr : Resolve<QVAvatar>(guid);
}

physics::Body* QVBaseSeat::VehicleBody(bool add) {
    WeldedAssembly* assembly = SplitParent();
    if (!assembly) return PhysicsProperty.GetRigidbody(add);
    if (add) assembly->AddRigidBody();
    return assembly->Rigidbody();
}

void QVBaseSeat::Awake() {
    QVBasePart::Awake();
    // The seat may wake after its avatar was given it, as when it arrives by replication.
    QVAvatar* avatar = Occupant();
    if (avatar && !avatar->Seating.AvatarHavSitDown()) avatar->Seating.SitDown(this, false);
}

void QVBaseSeat::Asleep() {
    if (baseSeat().HasAvatar()) {
        if (QVAvatar* avatar = Occupant()) CoreFunction::ForceLeaveSeat(*avatar);
    }
    QVBasePart::Asleep();
}

void QVBaseSeat::OnRemove() {
    QVBasePart::OnRemove();
    if (!CoreFunction::IsDestroyAlling) PhysicsHelper::CleanSeatState(this);
}

}  // namespace qv
