/*
 * Keeps who occupies a seat and reports the seat's life cycle to whoever has set SeatHooks. The
 * occupant is held in two properties, which Reserve and Free write together.
 */
#include "characters/vehicles/base_seat.h"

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
    // The guid goes first and, in Free, last, so HasAvatar is never true beside a guid of 0.
    Guid.Set(avatarGuid);
    HasAvatar.Set(true);
}

void QVBaseSeatComponent::Free() {
    HasAvatar.Set(false);
    Guid.Set(0);
}

physics::Body* QVBaseSeat::VehicleBody(bool add) {
    WeldedAssembly* assembly = SplitParent();
    if (!assembly) return PhysicsProperty.GetRigidbody(add);
    // Without `add` nothing is created, so the result may be null.
    if (add) assembly->AddRigidBody();
    return assembly->Rigidbody();
}

void QVBaseSeat::Awake() {
    QVBasePart::Awake();
    SeatHooks::Call(SeatHooks::Get().woke, *this);
}

void QVBaseSeat::Asleep() {
    // Runs before the base class puts the seat to sleep, whereas the woke hook runs after the base
    // has woken it.
    if (baseSeat().HasAvatar()) SeatHooks::Call(SeatHooks::Get().takenSeatAsleep, *this);
    QVBasePart::Asleep();
}

void QVBaseSeat::OnRemove() {
    QVBasePart::OnRemove();
    if (!CoreFunction::IsDestroyAlling) SeatHooks::Call(SeatHooks::Get().removed, *this);
}

SeatHooks& SeatHooks::Get() {
    static SeatHooks hooks;
    return hooks;
}

}  // namespace qv
