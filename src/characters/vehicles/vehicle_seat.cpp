/*
 * Describes the tuning values of a drivable seat to the schema and passes the seat's events on.
 * Describe ties each value to a name, a stored key, limits where it has them, and its member in
 * the legacy record. The seat's own methods hold no driving logic: they hand over to driver_ or
 * PhysicsHelper, or ask the welded assembly to build itself anew.
 */
#include "characters/vehicles/vehicle_seat.h"

#include "characters/vehicles/vehicle_center.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/movement_records.h"
#include "world/parts/welded_assembly.h"

namespace qv {

QVVehicleSeatComponent::QVVehicleSeatComponent(QVEntity& entity)
    : QVBaseSeatComponent(entity, SchemaOf<QVVehicleSeatComponent>()) {}

// Every write counts as a change, so that a driver's tuning reaches the clients even when repeated.
void QVVehicleSeatComponent::Describe(Schema<QVVehicleSeatComponent>& s) {
    using Self = QVVehicleSeatComponent;
    using Old = legacy::VehicleSeatComponent;
    s.Component("VehicleSeat", VehicleSeatComponentIndex);
    s.Inherit<QVBaseSeatComponent>();
    s.Inherited(&QVBaseSeatComponent::Active).NoClone();
    // The keys from 0 to 17 are all in use: 15 and 16 go to the two inherited fields here, so the
    // component's own jump from 14 to 17. A new field needs a number beyond these, or two fields
    // would share a key.
    s.Inherited(&QVBaseSeatComponent::HasAvatar)
        .StoredAs(Key{15})
        .Always()
        .NoClone()
        .ClearOnRemap()
        .Legacy(&Old::HasAvatar);
    s.Inherited(&QVBaseSeatComponent::Guid).StoredAs(Key{16}).Always().NoClone().ClearOnRemap().Legacy(&Old::Guid);

    s.Field("PowerMode", Key{0}, &Self::PowerMode).Always().Legacy(&Old::PowerMode);
    // At the default of 0.1, ten steps of input take the throttle from 0 to 1.
    s.Field("ThrottleSensitivity", Key{1}, &Self::ThrottleSensitivity)
        .Always()
        .Range(-0.99, 1)
        .Legacy(&Old::ThrottleSensitivity);
    s.Field("SteerSensitivity", Key{2}, &Self::SteerSensitivity)
        .Always()
        .Range(-0.99, 1)
        .Legacy(&Old::SteerSensitivity);
    s.Field("Speed", Key{3}, &Self::Speed).Always().Range(-0.1, 100).Legacy(&Old::Speed);
    s.Field("ReverseSpeed", Key{4}, &Self::ReverseSpeed).Always().Range(-0.1, 10).Legacy(&Old::ReverseSpeed);
    s.Field("MaxSpeedAngular", Key{5}, &Self::MaxSpeedAngular).Always().Range(-0.1, 10).Legacy(&Old::MaxSpeedAngular);
    s.Field("MaxForce", Key{6}, &Self::MaxForce).Always().Legacy(&Old::MaxForce);
    s.Field("MaxReverseForce", Key{7}, &Self::MaxReverseForce).Always().Legacy(&Old::MaxReverseForce);
    s.Field("MaxForceTorque", Key{8}, &Self::MaxForceTorque).Always().Legacy(&Old::MaxForceTorque);
    s.Field("MaxTorque", Key{9}, &Self::MaxTorque).Always().Legacy(&Old::MaxTorque);
    s.Field("MaxReverseTorque", Key{10}, &Self::MaxReverseTorque).Always().Legacy(&Old::MaxReverseTorque);
    s.Field("MaxSteerAngle", Key{11}, &Self::MaxSteerAngle).Always().Range(0, 90).Legacy(&Old::MaxSteerAngle);
    s.Field("EnableReset", Key{12}, &Self::EnableReset).Always().ReadOnly().Legacy(&Old::EnableReset);
    // In km/h, while Speed is in m/s: the upper bound of 200 is about 55.6 m/s, whereas Speed may
    // be set to 100 m/s, which is 360 km/h.
    s.Field("SpeedLimit", Key{13}, &Self::SpeedLimit).Always().Range(0, 200).Legacy(&Old::SpeedLimit);
    s.Field("ReverseSpeedLimit", Key{14}, &Self::ReverseSpeedLimit)
        .Always()
        .Range(0, 100)
        .Legacy(&Old::ReverseSpeedLimit);
    s.Field("SteerRecoverSensitivity", Key{17}, &Self::SteerRecoverSensitivity)
        .Always()
        .Range(0, 1)
        .Legacy(&Old::SteerRecoverSensitivity);
}

void QVVehicleSeat::ResetDriverData() {
    if (driver_.IsDriving()) driver_.Reset();
}

void QVVehicleSeat::InitVehicleCenter(physics::Body& body) {
    PhysicsHelper::InitVehicleCenter(this, &body);
}

// A seat that belongs to no assembly is only turned.
void QVVehicleSeat::OnRotationApplied(TransformOptions options) {
    QVBaseSeat::OnRotationApplied(options);
    // Not while the assembly places its members: each build would queue the next.
    if (WeldedAssembly* assembly = SplitParent(); assembly && !assembly->isExecuteing) assembly->AddUpdateEntity();
}

// The drive ends first, before the base seat goes to sleep.
void QVVehicleSeat::Asleep() {
    driver_.End();
    QVBaseSeat::Asleep();
}

}  // namespace qv
