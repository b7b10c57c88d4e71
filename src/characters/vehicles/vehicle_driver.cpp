/*
 * Turns a driver's input into motion of the seat's vehicle. Begin and Reset look up the body and
 * wheels; each Step then smooths the input into throttle and steering, applies them in the way the
 * seat's PowerMode names, and finally caps the speed. End releases the wheels and forgets the
 * vehicle. The body and wheels are kept as handles and checked before use, since they can vanish
 * between steps.
 */
#include "characters/vehicles/vehicle_driver.h"

#include <algorithm>
#include <cmath>

#include "characters/vehicles/vehicle_center.h"
#include "characters/vehicles/vehicle_seat.h"
#include "engine/physics/body.h"
#include "engine/physics/wheel_collider.h"
#include "world/joints/welds/vehicle_frame.h"
#include "world/joints/wheels/wheel.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

/// Above this, in m/s, backward input brakes a vehicle that moves forward; below it, it reverses.
constexpr float kBrakeSpeed = 5;
// The largest angle between the velocity and the seat's forward direction at which the vehicle
// still counts as rolling forward.
constexpr float kBrakeCone = 50;
constexpr float kKmhPerMs = 3.6f;
// A fixed share, whatever the number of wheels.
constexpr float kShareOfEachWheel = 0.25f;

/// Moves `value` by `step` toward the sign of `input`, starting from 0 when it pointed the other way.
float Build(float value, float input, float step) {
    // Only the sign of the input counts, not its size. Reversing drops the old value at once: -0.6
    // with positive input and a step of 0.1 gives 0.1, not -0.5.
    if (input > 0) return std::clamp(std::max(value, 0.0f) + step, -1.0f, 1.0f);
    if (input < 0) return std::clamp(std::min(value, 0.0f) - step, -1.0f, 1.0f);
    return value;
}

float Toward0(float value, float step) {
    // Stops at 0 instead of overshooting: 0.05 with a step of 0.1 gives 0.
    return value > 0 ? std::max(value - step, 0.0f) : std::min(value + step, 0.0f);
}

}  // namespace

void VehicleDriver::Begin() {
    driving_ = true;
    throttle_ = 0;
    steer_ = 0;
    FindVehicle();
}

// Throttle and steering are kept, so a rebuild in mid-drive does not interrupt the driver's input.
void VehicleDriver::Reset() {
    body_ = nullptr;
    wheels_.clear();
    FindVehicle();
}

void VehicleDriver::FindVehicle() {
    body_ = seat_.VehicleBody(true);
    const Node* seatNode = seat_.GetGameObject();
    if (!seatNode) return;

    // A seat turned to face the back drives the wheels the other way, unless it sits deeper in a welded model.
    const float yaw = seatNode->LocalEulerAngles().y;
    const WeldedAssembly* assembly = seat_.SplitParent();
    const bool direct = !assembly || seatNode->Parent() == assembly->GetGameObject();
    // A yaw of 180 on a direct child gives -1. The sign is applied to motor torque only; the speed
    // and force modes push along the seat's own forward direction.
    direction_ = yaw > 90 && yaw < 270 && direct ? -1.0f : 1.0f;

    wheels_.clear();
    for (QVScenePrimitive* part : SplitJointHelper::FindSplitTreeConnectWheelEntity(seat_)) {
        auto* wheel = part->As<QVWheel>();
        if (!wheel) continue;
        // Set before the collider is asked for, so wheels that have none yet are marked as well.
        wheel->wheelCollider.IsAuto.Set(true);
        physics::WheelCollider* collider = wheel->wheelCollider.Wheel();
        if (!collider) continue;
        Node& node = collider->GetNode();
        // Positive when the wheel lies ahead of the seat; one exactly level with it counts as
        // front and will steer.
        const bool front = Vector3::Dot(seatNode->Forward(), node.Position() - seatNode->Position()) >= 0;
        node.SetName(front ? "wheelfront" : "wheelback");
        wheels_.push_back({collider, front});
    }
    if (body_) PhysicsHelper::InitVehicleCenter(&seat_, body_.Get());
}

void VehicleDriver::Step(Vector2 input) {
    if (!driving_) return;
    // Comes before the body check, so throttle and steering follow the input even while the body
    // is missing.
    UpdateInput(input);
    physics::Body* body = body_.Get();
    if (!body) return;
    switch (seat_.VehicleSeat.PowerMode()) {
        case PowerModeType::Speed: DriveBySpeed(*body); break;
        case PowerModeType::Force: DriveByForce(*body); break;
        case PowerModeType::Torque: DriveByTorque(*body); break;
        default: return;
    }
    CapSpeed(*body);
}

void VehicleDriver::UpdateInput(Vector2 input) {
    const QVVehicleSeatComponent& tuning = seat_.VehicleSeat;
    // Releasing the throttle drops it to 0 at once, while steering returns gradually. The
    // sensitivities are amounts per step, not per second.
    throttle_ = input.y == 0 ? 0 : Build(throttle_, input.y, tuning.ThrottleSensitivity());
    steer_ = input.x == 0 ? Toward0(steer_, tuning.SteerRecoverSensitivity())
                          : Build(steer_, input.x, tuning.SteerSensitivity());
}

// Overwrites the velocities directly. With zero throttle or steering the matching velocity is not
// written, so the vehicle coasts. A throttle of 0.5 and a Speed of 20 give 10 m/s.
void VehicleDriver::DriveBySpeed(physics::Body& body) {
    const QVVehicleSeatComponent& tuning = seat_.VehicleSeat;
    const Node& seat = *seat_.GetGameObject();
    body.SetMaxAngularVelocity(tuning.MaxSpeedAngular());
    // A vehicle turns about the vertical, also on a slope or on its side.
    if (steer_ != 0) body.SetAngularVelocity(Vector3::Up() * (steer_ * tuning.MaxSpeedAngular()));
    if (throttle_ > 0) body.SetVelocity(seat.Forward() * (throttle_ * tuning.Speed()));
    if (throttle_ < 0) body.SetVelocity(-seat.Forward() * (-throttle_ * tuning.ReverseSpeed()));
}

void VehicleDriver::DriveByForce(physics::Body& body) {
    const QVVehicleSeatComponent& tuning = seat_.VehicleSeat;
    const Node& seat = *seat_.GetGameObject();
    body.AddTorque(Vector3::Up() * (steer_ * tuning.MaxForceTorque()));
    // Adds nothing when the throttle is negative; the reverse force below has a limit of its own.
    body.AddForce(seat.Forward() * (std::max(throttle_, 0.0f) * tuning.MaxForce()));
    if (throttle_ < 0) body.AddForce(-seat.Forward() * (-throttle_ * tuning.MaxReverseForce()));
}

void VehicleDriver::DriveByTorque(physics::Body& body) {
    if (wheels_.empty()) return;
    const QVVehicleSeatComponent& tuning = seat_.VehicleSeat;
    const Vector3 forward = seat_.GetGameObject()->Forward();
    // A throttle of 0.5 with a MaxTorque of 400 gives 0.5 * 400 * 0.25 = 50 for each wheel. It is
    // 0 while the driver brakes or reverses.
    const float motor = std::max(throttle_, 0.0f) * tuning.MaxTorque() * kShareOfEachWheel * direction_;
    const float braking = std::abs(std::min(throttle_, 0.0f));
    const Vector3 velocity = body.Velocity();
    // A vehicle at rest has no direction to measure, so it is ruled out before the angle is taken.
    const bool rollsForward = velocity != Vector3{} && Vector3::Angle(velocity, forward) < kBrakeCone;
    for (const Wheel& wheel : wheels_) {
        physics::WheelCollider* collider = wheel.collider.Get();
        if (!collider) continue;
        if (wheel.front) collider->SetSteerAngle(steer_ * static_cast<float>(tuning.MaxSteerAngle()));
        collider->SetMotorTorque(motor);
        // This vehicle's own last speed: CarSpeed may be another's.
        if (lastSpeed_ > kBrakeSpeed && rollsForward) {
            // Braking is not divided among the wheels: a throttle of -0.5 with a MaxTorque of 400
            // brakes each with 200.
            collider->SetBrakeTorque(braking * tuning.MaxTorque());
        } else {
            // Letting go of the brake always frees the wheels, also once the vehicle has slowed down.
            collider->SetBrakeTorque(0);
            // Replaces the zero motor torque set above, so backward input reverses once the
            // vehicle no longer rolls forward fast enough to brake.
            if (braking > 0) collider->SetMotorTorque(-direction_ * tuning.MaxReverseTorque() * braking);
        }
    }
}

void VehicleDriver::CapSpeed(physics::Body& body) {
    const QVVehicleSeatComponent& tuning = seat_.VehicleSeat;
    const Vector3 velocity = body.Velocity();
    const float speed = velocity.Magnitude();
    // Published even when no cap applies; GetSpeed reads this value.
    CarSpeed = speed;
    lastSpeed_ = speed;
    const bool ahead = Vector3::Dot(velocity, seat_.GetGameObject()->Forward()) >= 0;
    float limit = 0;
    // Only driving in the direction of travel is capped; coasting, and input against the motion,
    // return below with the velocity unchanged.
    if (ahead && throttle_ > 0) {
        limit = tuning.SpeedLimit();
    } else if (!ahead && throttle_ < 0) {
        limit = tuning.ReverseSpeedLimit();
    } else {
        return;
    }
    // The limits are in km/h and the speed in m/s. At 30 m/s, which is 108 km/h, a limit of 90
    // scales the velocity by 90 / 3.6 / 30, to 25 m/s.
    if (speed * kKmhPerMs > limit) body.SetVelocity(velocity * (limit / kKmhPerMs / speed));
}

void VehicleDriver::End() {
    // Clears the flag and tests its old value in one go, so a second End does nothing.
    if (!std::exchange(driving_, false)) return;
    throttle_ = 0;
    steer_ = 0;
    // Has to run before the wheel list is cleared, as it works through that list. Only the torque
    // mode writes to the colliders in a step.
    if (seat_.VehicleSeat.PowerMode() == PowerModeType::Torque) ReleaseWheels();
    body_ = nullptr;
    wheels_.clear();
}

void VehicleDriver::ReleaseWheels() {
    for (const Wheel& wheel : wheels_) {
        if (physics::WheelCollider* collider = wheel.collider.Get()) {
            if (wheel.front) collider->SetSteerAngle(0);
            collider->SetMotorTorque(0);
            collider->SetBrakeTorque(0);
        }
    }
}

}  // namespace qv
