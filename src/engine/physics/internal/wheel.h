#pragma once

#include "engine/physics/internal/broad_phase.h"
#include "engine/physics/internal/constraint.h"
#include "engine/physics/wheel_collider.h"

namespace qv::physics::internal {

/// The counterpart of a wheel collider: a ray that finds the ground, and rows between the chassis (A) and it (B).
class Wheel final : public Constraint {
public:
    Wheel() { bodiesCollide = true; }

    /// Wakes the chassis if the ground is not where it was.
    void FindGround(BroadPhase& trees);

    void WriteRows(RowWriter& rows) override;
    void FinishStep(float seconds) override;
    bool KeepsAwake() const override { return std::abs(motorTorque) > brakeTorque; }

    WheelSettings settings;
    btTransform mount = btTransform::getIdentity();  ///< The top of the suspension, relative to the chassis.
    Simulation* simulation = nullptr;
    int index = kUnlisted;
    int layer = 0;

    float steerAngle = 0;  ///< Degrees.
    float motorTorque = 0;
    float brakeTorque = 0;

    float hang = 0;   ///< How far the hub is below the top of the suspension.
    float spin = 0;   ///< rad/s, positive when rolling forward.
    float angle = 0;  ///< Radians rolled.
    std::optional<WheelContact> contact;

private:
    /// What the wheel does by itself in one step, before the ground has its say.
    struct Drivetrain {
        float spin;
        bool held;  ///< The brake keeps it from turning.
    };

    float Inertia() const { return settings.mass * settings.radius * settings.radius / 2; }
    Drivetrain Turn(float seconds) const;
    void WriteTyreRows(RowWriter& rows, const btVector3& point, const btVector3& normal);

    float rollingSpeed_ = 0;
    bool skidding_ = false;
};

}  // namespace qv::physics::internal
