#pragma once

#include <string_view>

#include "core/object_model/component.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"

namespace qv {

namespace physics {
class WheelCollider;
}

class QVWheel;

/// A wheel's suspension and tyre; physics::WheelSettings explains the values. Mass and radius take effect at once,
/// the others when the wheel next wakes.
class QVWheelColliderComponent : public QVComponent {
public:
    explicit QVWheelColliderComponent(QVWheel& wheel);
    static void Describe(Schema<QVWheelColliderComponent>& s);

    Property<float> WheelMass{this, 20.0f};
    /// Follows the wheel's height.
    Property<float> Radius{this, 0.5f};
    Property<float> WheelDampingRate{this, 0.25f};
    Property<float> SuspensionDistance{this, 0.3f};
    Property<float> ForceAppPointDistance{this, 0.3f};
    Property<Vector3> Center{this};
    Property<float> Damper{this, 4500.0f};
    Property<float> Spring{this, 35000.0f};
    Property<float> TargetPosition{this, 0.5f};
    Property<float> ForwardExtremumSlip{this, 0.4f};
    Property<float> ForwardExtremumValue{this, 1.0f};
    Property<float> ForwardAsymptoteSlip{this, 0.8f};
    Property<float> ForwardAsymptoteValue{this, 0.5f};
    Property<float> ForwardStiffness{this, 1.0f};
    Property<float> SidewayExtremumSlip{this, 0.2f};
    Property<float> SidewayExtremumValue{this, 1.0f};
    Property<float> SidewayAsymptoteSlip{this, 0.5f};
    Property<float> SidewayAsymptoteValue{this, 0.75f};
    Property<float> SidewayStiffness{this, 1.0f};
    /// The wheel is driven: only its wheel collider meets the ground, and the part is drawn where that is.
    Property<bool> IsAuto{this};
    /// Stored and replicated, but without effect.
    Property<Vector3> WheelOffset{this};

    /// Null while the wheel sleeps. It has a node of its own, which is active only in a welded assembly.
    physics::WheelCollider* Wheel() const { return wheel_.Get(); }

    /// Makes the wheel collider if there is none, and gives it every value.
    void InitProperty();
    using QVComponent::ReplaceProperty;
    /// A setting that is named by its text has changed. Nothing is marked; the wheel collider gets every value again.
    void ReplaceProperty(std::string_view name);
    void DestroyWheel();
    /// Makes the part's own colliders triggers, or solid again, as IsAuto asks.
    void OnisAuto();

private:
    QVWheel& Part() const;
    void SetisAuto(bool driven);
    void ApplyMassAndRadius();

    Handle<physics::WheelCollider> wheel_;
};

}  // namespace qv
