#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/handle.h"

namespace qv {

namespace physics {
class Body;
class WheelCollider;
}  // namespace physics

class QVVehicleSeat;

/// Drives the vehicle of a seat from its driver's input, as the seat's tuning says. Call Begin when the driver sits
/// down, Step in each physics step in which this process simulates the driver, and End when the driver gets up.
class VehicleDriver {
public:
    explicit VehicleDriver(QVVehicleSeat& seat) : seat_(seat) {}

    /// The speed of the vehicle that was last driven in this process, in m/s.
    static inline float CarSpeed = 0;

    /// Finds the vehicle's body and wheels, and makes the wheels driven.
    void Begin();
    /// Looks for the body and the wheels again, as when the vehicle has been rebuilt.
    void Reset();
    /// `input` is the driver's movement: x to the right, y forward, each from -1 to 1.
    void Step(Vector2 input);
    /// Straightens the front wheels and lets go of the drive.
    void End();

    bool IsDriving() const { return driving_; }
    /// From -1 (full reverse or braking) to 1.
    float Throttle() const { return throttle_; }
    /// From -1 (full left) to 1.
    float Steer() const { return steer_; }

private:
    struct Wheel {
        Handle<physics::WheelCollider> collider;
        bool front = false;
    };

    void FindVehicle();
    void UpdateInput(Vector2 input);
    void DriveBySpeed(physics::Body& body);
    void DriveByForce(physics::Body& body);
    void DriveByTorque(physics::Body& body);
    void CapSpeed(physics::Body& body);
    void ReleaseWheels();

    QVVehicleSeat& seat_;
    Handle<physics::Body> body_;
    std::vector<Wheel> wheels_;
    bool driving_ = false;
    float throttle_ = 0;
    float steer_ = 0;
    /// -1 for a seat that faces the vehicle's back.
    float direction_ = 1;
};

}  // namespace qv
