#include "characters/avatar/seating/vehicle_state_component.h"

#include "characters/avatar/avatar.h"
#include "characters/vehicles/base_seat.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/movement_records.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/tasks/clock.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

/// How much wider than at rest a driver's touching trigger is, by the vehicle's speed in m/s. Between the bands it
/// keeps its radius, so that it does not flicker at their edges.
std::optional<float> TriggerScale(float sqrSpeed) {
    if (sqrSpeed < 25) return 1.0f;
    if (sqrSpeed < 225) return 12.0f;
    if (sqrSpeed < 400) return std::nullopt;
    if (sqrSpeed < 1225) return 24.0f;
    if (sqrSpeed < 2500) return std::nullopt;
    return 36.0f;
}

}  // namespace

QVVehicleStateComponent::QVVehicleStateComponent(QVAvatar& avatar)
    : QVComponent(avatar, SchemaOf<QVVehicleStateComponent>()) {}

void QVVehicleStateComponent::Describe(Schema<QVVehicleStateComponent>& s) {
    using Self = QVVehicleStateComponent;
    using Old = legacy::VehicleStateComponent;
    s.Component("VehicleState", VehicleStateComponentIndex);
    s.Field("seatGuid", Key{0}, &Self::SeatGuid).Setter(&Self::SetSeatGuid).NoClone().Legacy(&Old::seatGuid);
    s.Dropped<int32_t>("playerGuid", Key{1});
    s.Dropped<bool>("isBinding", Key{2});
    s.Dropped<bool>("isDriver", Key{3});
    s.Dropped<bool>("ForceLeave", Key{4});
}

QVAvatar& QVVehicleStateComponent::Avatar() const {
    return static_cast<QVAvatar&>(Entity());
}

QVBaseSeat* QVVehicleStateComponent::Seat() const {
    return SeatGuid() == 0 ? nullptr : Entity().Resolve<QVBaseSeat>(SeatGuid());
}

PySyncNeedSyncData* QVVehicleStateComponent::GetSeatNetComponent() const {
    const QVBaseSeat* seat = Seat();
    return seat && seat->GetGameObject() ? seat->GetSyncNetComponent(true) : nullptr;
}

bool QVVehicleStateComponent::CheckTime() const {
    return Clock::Time() - leaveTime_ >= kResitInterval;
}

void QVVehicleStateComponent::RefreshLeaveTime() {
    leaveTime_ = Clock::Time();
}

void QVVehicleStateComponent::SetSeatGuid(int32_t seatGuid) {
    const int32_t old = SeatGuid();
    if (old != 0 && seatGuid != old) {
        QVBaseSeat* oldSeat = Seat();
        SeatGuid.Store(seatGuid);
        Avatar().Seating.GetUpSeat(oldSeat, seatGuid);
        if (seatGuid == 0) RefreshLeaveTime();
    }
    SeatGuid.Store(seatGuid);
    if (seatGuid != 0) Avatar().Seating.SitDown(Seat(), seatGuid != old);
    SeatGuid.Mark();
}

void QVVehicleStateComponent::Awake() {
    if (SeatGuid() != 0) Avatar().Seating.SitDown(Seat(), true);
}

void QVVehicleStateComponent::FixedUpdate() {
    QVBaseSeat* seat = Seat();
    if (!seat) return;
    QVAvatar& avatar = Avatar();
    if (CoreFunction::IsNetWorkClientAppType() && !avatar.IsLocalPlayer()) return;
    // A vehicle that nothing synchronises has nobody to be handed to, and its driver's touch stays as it is.
    if (!GetSeatNetComponent()) return;
    // The seat's body, or its assembly's, counts as touched by a player in this step.
    if (PhysicsSyncHost* sync = ObjectHooks::Get().physicsSync) sync->NoteInteraction(*seat);
    if (!CoreFunction::IsServerAppType() || !TriggerCollider) return;
    const physics::Body* body = seat->VehicleBody(false);
    if (!body) return;
    const std::optional<float> scale = TriggerScale(body->Velocity().SqrMagnitude());
    if (scale && TriggerCollider->Radius() != SphereRadius * *scale) TriggerCollider->SetRadius(SphereRadius * *scale);
}

}  // namespace qv
