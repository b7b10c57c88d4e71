#pragma once

#include <memory>
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/physics/element.h"

namespace qv::physics {

class Collider;

namespace internal {
class Wheel;
}

/// A tyre's force per unit of load, by its slip: the speed at which it slides over the speed at which it travels.
/// It rises from zero to the extremum, falls to the asymptote, and stays there.
struct SlipCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;  ///< Multiplies both values.

    float Evaluate(float slip) const;
};

struct WheelSettings {
    float mass = 20;  ///< In kg. It only resists spinning; the body carries no more for it.
    float radius = 0.5f;
    float dampingRate = 0.25f;  ///< In N·m per rad/s.
    Vector3 center;             ///< The hub at full compression, in the node's local space.
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0;  ///< How far above the ground the tyre's forces act.
    float spring = 35000;             ///< In N/m.
    float damper = 4500;              ///< In N·s/m.
    float targetPosition = 0.5f;      ///< Where the spring is slack: 0 at full droop, 1 at full compression.
    SlipCurve forwardFriction;
    SlipCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
};

struct WheelContact {
    Handle<Collider> collider;
    Vector3 point;
    Vector3 normal;
};

/// A sprung wheel of the nearest body at or above its node. It hangs down the node's y axis and rolls along its z axis.
/// It is a ray, not a shape: queries and other bodies pass through it. Its lengths are in metres, whatever the scale.
class WheelCollider final : public Element {
public:
    WheelCollider();
    ~WheelCollider() override;

    const WheelSettings& Settings() const;
    void SetSettings(const WheelSettings& settings);

    /// In degrees; positive steers right.
    float SteerAngle() const;
    void SetSteerAngle(float degrees);
    /// In N·m; positive drives forward.
    float MotorTorque() const;
    void SetMotorTorque(float torque);
    float BrakeTorque() const;
    void SetBrakeTorque(float torque);

    Body* AttachedBody() const { return FindBody(); }
    float RevolutionsPerMinute() const;
    /// Where it touched the ground in the last step, if it did.
    const std::optional<WheelContact>& Ground() const;

    /// Where to draw the wheel: its hub as sprung, and its rotation as steered and rolled.
    Vector3 WorldPosition() const;
    Quaternion WorldRotation() const;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnNodeChanged(NodeChange changes, Node& origin) override;
    void Sync() override;

    void SetControl(float& control, float value);

    std::unique_ptr<internal::Wheel> wheel_;
};

}  // namespace qv::physics
