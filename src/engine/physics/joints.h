#pragma once

#include <array>
#include <optional>

#include "engine/physics/joint.h"

// The kinds of joint. Angles are in degrees, but stiffness and damping are per radian. A setting may hold any numbers:
// they are clamped where they are used.
namespace qv::physics {

/// force = spring × (target − position) + damper × (target velocity − velocity), at most `maxForce` either way.
struct Drive {
    float spring = 0;
    float damper = 0;
    float maxForce = kInfinity;

    bool operator==(const Drive&) const = default;
};

/// A range of angles or offsets, whose ends may come in either order.
struct Limits {
    float min = 0;
    float max = 0;
    float bounciness = 0;
    float bounceMinVelocity = 0;  ///< In degrees or metres a second. What is slower does not bounce.

    bool operator==(const Limits&) const = default;
};

/// Allows no motion at all.
class FixedJoint final : public Joint {
public:
    /// How far the joint may be pulled apart before the own body is simply put back.
    struct Projection {
        float distance = 0;
        float angle = 0;

        bool operator==(const Projection&) const = default;
    };

    void SetProjection(std::optional<Projection> projection) { Change(projection_, projection); }

    /// While this is set, the connected body carries the own one as if that had no mass.
    bool IsWeightless() const { return weightless_; }
    void SetWeightless(bool weightless) { Change(weightless_, weightless); }

private:
    void WriteRows(internal::RowWriter& rows) const override;
    void FinishStep() override;

    std::optional<Projection> projection_;
    bool weightless_ = false;
};

/// Allows turning about the axis. Its spring, motor and limits work together.
class HingeJoint final : public Joint {
public:
    struct Spring {
        float spring = 0;
        float damper = 0;
        float targetAngle = 0;

        bool operator==(const Spring&) const = default;
    };

    struct Motor {
        float targetVelocity = 0;  ///< In degrees a second.
        float maxTorque = 0;
        bool freeSpin = false;  ///< It only speeds up and never brakes.

        bool operator==(const Motor&) const = default;
    };

    const std::optional<Spring>& GetSpring() const { return spring_; }
    void SetSpring(std::optional<Spring> spring) { Change(spring_, spring); }
    const std::optional<Motor>& GetMotor() const { return motor_; }
    void SetMotor(std::optional<Motor> motor) { Change(motor_, motor); }
    const std::optional<Limits>& GetLimits() const { return limits_; }
    void SetLimits(std::optional<Limits> limits) { Change(limits_, limits); }

    /// How far the own body has turned against the connected one, in [-180, 180].
    float Angle() const;
    /// In degrees a second.
    float Velocity() const;

private:
    void WriteRows(internal::RowWriter& rows) const override;
    bool KeepsAwake() const override;

    std::optional<Spring> spring_;
    std::optional<Motor> motor_;
    std::optional<Limits> limits_;
};

/// Allows sliding along the axis.
class SliderJoint final : public Joint {
public:
    const std::optional<Limits>& GetLimits() const { return limits_; }
    void SetLimits(std::optional<Limits> limits) { Change(limits_, limits); }

    /// How far the connected body has moved along the axis, against the own one.
    float Offset() const;

private:
    void WriteRows(internal::RowWriter& rows) const override;

    std::optional<Limits> limits_;
};

/// Pulls and pushes the distance between the anchors back into a range. From a spring of 1e9 on it is a rope or a strut
/// that does not give at all.
class SpringJoint final : public Joint {
public:
    struct Settings {
        float spring = 10;
        float damper = 0.2f;
        float minDistance = 0;
        float maxDistance = 0;
        float tolerance = 0.025f;  ///< Widens the range at both ends.

        bool operator==(const Settings&) const = default;
    };

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(const Settings& settings) { Change(settings_, settings); }

private:
    void WriteRows(internal::RowWriter& rows) const override;

    Settings settings_;
};

/// Holds the anchors together and allows any turn: a rod as it is, a limb with limits, a muscle with a drive.
class BallJoint final : public Joint {
public:
    /// The axis may swing within an elliptic cone, and the body may twist about it.
    struct ConeLimits {
        float minTwist = 0;
        float maxTwist = 0;
        float swing1 = 0;  ///< Either way about the secondary axis.
        float swing2 = 0;  ///< Either way about the third axis.

        bool operator==(const ConeLimits&) const = default;
    };

    const std::optional<ConeLimits>& GetLimits() const { return limits_; }
    void SetLimits(std::optional<ConeLimits> limits) { Change(limits_, limits); }

    /// Turns the body toward the target rotation, the short way round.
    const Drive& GetDrive() const { return drive_; }
    void SetDrive(const Drive& drive) { Change(drive_, drive); }

    /// A turn away from the rest pose, about the node's own axes. With `rest` as the node's rotation relative to the
    /// connected node in that pose, the drive aims for `rest * target`.
    Quaternion TargetRotation() const { return targetRotation_; }
    void SetTargetRotation(Quaternion target) { Change(targetRotation_, target.Normalized()); }

private:
    void WriteRows(internal::RowWriter& rows) const override;

    std::optional<ConeLimits> limits_;
    Drive drive_;
    Quaternion targetRotation_;
};

/// Forbids nothing, and drives the body toward targets along and about the world's axes. It takes no connected body.
/// Every target is the body's own: its anchor goes to the position, its node turns to the rotation.
class DriveJoint final : public Joint {
public:
    using Drives = std::array<Drive, 3>;

    const Drives& LinearDrives() const { return linear_; }
    void SetLinearDrives(const Drives& drives) { Change(linear_, drives); }
    const Drives& AngularDrives() const { return angular_; }
    void SetAngularDrives(const Drives& drives) { Change(angular_, drives); }

    void SetTargetPosition(Vector3 position) { Change(position_, position); }
    void SetTargetVelocity(Vector3 velocity) { Change(velocity_, velocity); }
    void SetTargetRotation(Quaternion rotation) { Change(rotation_, rotation.Normalized()); }
    /// In rad/s.
    void SetTargetAngularVelocity(Vector3 velocity) { Change(angularVelocity_, velocity); }

private:
    void WriteRows(internal::RowWriter& rows) const override;
    bool KeepsAwake() const override;

    Drives linear_;
    Drives angular_;
    Vector3 position_;
    Vector3 velocity_;
    Quaternion rotation_;
    Vector3 angularVelocity_;
};

}  // namespace qv::physics
