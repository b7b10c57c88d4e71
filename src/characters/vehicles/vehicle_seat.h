#pragma once

#include "characters/vehicles/base_seat.h"
#include "characters/vehicles/vehicle_driver.h"
#include "core/scene_format/enums/physics_enums.h"

namespace qv {

/// How a vehicle answers its driver. VehicleDriver reads these anew in every physics step.
class QVVehicleSeatComponent : public QVBaseSeatComponent {
public:
    explicit QVVehicleSeatComponent(QVEntity& entity);
    static void Describe(Schema<QVVehicleSeatComponent>& s);

    /// Whether the vehicle is driven by a target speed, by forces or by the wheels' torque.
    Property<PowerModeType> PowerMode{this, PowerModeType::Torque};
    /// How far throttle and steering, which run from -1 to 1, move in a step of input, and steering in one without.
    Property<float> ThrottleSensitivity{this, 0.1f};
    Property<float> SteerSensitivity{this, 0.1f};
    Property<float> SteerRecoverSensitivity{this, 0.1f};

    /// For the Speed mode, in m/s and rad/s.
    Property<float> Speed{this, 10.0f};
    Property<float> ReverseSpeed{this, 5.0f};
    Property<float> MaxSpeedAngular{this, 3.0f};

    /// For the Force mode, in N and N·m.
    Property<float> MaxForce{this, 10000.0f};
    Property<float> MaxReverseForce{this, 5000.0f};
    Property<float> MaxForceTorque{this, 5000.0f};

    /// For the Torque mode, in N·m and degrees. Each wheel drives with a quarter of MaxTorque, and brakes with all.
    Property<float> MaxTorque{this, 2500.0f};
    Property<float> MaxReverseTorque{this, 500.0f};
    Property<int32_t> MaxSteerAngle{this, 60};

    /// In km/h.
    Property<float> SpeedLimit{this, 100.0f};
    Property<float> ReverseSpeedLimit{this, 20.0f};
    /// Only scripts give it a meaning.
    Property<bool> EnableReset{this, true};
};

/// The seat from which an avatar drives whatever is welded to it.
class QVVehicleSeat : public QVBaseSeat {
public:
    static void Describe(ClassSchema& s) { s.Class("VehicleSeat", QVVehicleSeatIndex); }
    QVVehicleSeatComponent VehicleSeat{*this};

    /// Turns its driver's input into the vehicle's motion. The driver's seat state runs it.
    VehicleDriver& Driver() { return driver_; }

    void Asleep() override;
    void ResetDriverData() override;
    void InitVehicleCenter(physics::Body& body) override;
    /// The vehicle is built anew around a seat that is turned, since the seat's axes are the vehicle's.
    void OnRotationApplied(TransformOptions options) override;

private:
    const QVBaseSeatComponent& SeatComponent() const override { return VehicleSeat; }

    VehicleDriver driver_{*this};
};

}  // namespace qv
