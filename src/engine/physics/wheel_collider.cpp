/*
 * Fronts an internal Wheel that is registered with the simulation of the node's scene. Setters
 * limit their input, write it to the wheel and wake it; getters read its controls, spin, angle,
 * hang and contact back. What depends on the node or its body is left to Sync, which picks the
 * simulation, links the chassis and works out the mount; OnDisable takes the wheel out again.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/physics/internal/node_pose.h"
#include "engine/physics/internal/simulation.h"
#include "engine/physics/world.h"

namespace qv::physics {

using namespace internal;

namespace {

constexpr float kMinWheelSize = 1e-3f;
constexpr float kMaxWheelSize = 1e4f;
constexpr float kMaxGrip = 1e4f;

SlipCurve LimitedCurve(SlipCurve curve) {
    for (float* value :
         {&curve.extremumSlip, &curve.extremumValue, &curve.asymptoteSlip, &curve.asymptoteValue, &curve.stiffness}) {
        *value = Limited(*value, 0, kMaxGrip);
    }
    return curve;
}

}  // namespace

float SlipCurve::Evaluate(float slip) const {
    // The rise is a parabola that levels out at the extremum: with the default curve, a slip of
    // 0.2 gives a rise of 0.5 and so 0.5 * 1.5 = 0.75.
    if (slip < extremumSlip) {
        const float rise = slip / extremumSlip;
        return stiffness * extremumValue * rise * (2 - rise);
    }
    // Past both slips the fall is complete, even if the asymptote's slip is the smaller. With the
    // default curve, a slip of 0.6 is halfway, which gives 0.75.
    const float fall =
        slip > extremumSlip && slip >= asymptoteSlip ? 1 : InverseLerp(extremumSlip, asymptoteSlip, slip);
    return stiffness * SmoothStep(extremumValue, asymptoteValue, fall);
}

WheelCollider::WheelCollider() : Element(Stage::Attachment), wheel_(std::make_unique<Wheel>()) {}
WheelCollider::~WheelCollider() = default;

const WheelSettings& WheelCollider::Settings() const {
    return wheel_->settings;
}

void WheelCollider::SetSettings(const WheelSettings& settings) {
    wheel_->settings = {
        .mass = Limited(settings.mass, kMinWheelSize, kMaxMagnitude),
        .radius = Limited(settings.radius, kMinWheelSize, kMaxWheelSize),
        .dampingRate = NonNegative(settings.dampingRate),
        .center = Limited(settings.center, kMaxCoordinate),
        .suspensionDistance = Limited(settings.suspensionDistance, 0, kMaxWheelSize),
        .forceAppPointDistance = Limited(settings.forceAppPointDistance, kMaxWheelSize),
        .spring = NonNegative(settings.spring),
        .damper = NonNegative(settings.damper),
        .targetPosition = Limited(settings.targetPosition, 0, 1),
        .forwardFriction = LimitedCurve(settings.forwardFriction),
        .sidewaysFriction = LimitedCurve(settings.sidewaysFriction),
    };
    // The mount is worked out from the center in Sync, so waking the wheel alone would leave it at
    // the old place.
    wheel_->Wake();
    Invalidate();
}

float WheelCollider::SteerAngle() const {
    return wheel_->steerAngle;
}
float WheelCollider::MotorTorque() const {
    return wheel_->motorTorque;
}
float WheelCollider::BrakeTorque() const {
    return wheel_->brakeTorque;
}

void WheelCollider::SetSteerAngle(float degrees) {
    SetControl(wheel_->steerAngle, Limited(degrees, kMaxMagnitude));
}
void WheelCollider::SetMotorTorque(float torque) {
    SetControl(wheel_->motorTorque, Limited(torque, kMaxMagnitude));
}
void WheelCollider::SetBrakeTorque(float torque) {
    SetControl(wheel_->brakeTorque, NonNegative(torque));
}

void WheelCollider::SetControl(float& control, float value) {
    // Setting the same value again, as a caller may do every frame, does not wake the wheel.
    if (std::exchange(control, value) != value) {
        wheel_->Wake();
    }
}

float WheelCollider::RevolutionsPerMinute() const {
    return wheel_->spin * 60 / (2 * kPi);
}
const std::optional<WheelContact>& WheelCollider::Ground() const {
    return wheel_->contact;
}

Vector3 WheelCollider::WorldPosition() const {
    return GetNode().TransformPoint(Settings().center) - GetNode().Up() * std::max(0.0f, wheel_->hang);
}

Quaternion WheelCollider::WorldRotation() const {
    return GetNode().Rotation() * Quaternion::Euler(wheel_->angle * kRadToDeg, SteerAngle(), 0);
}

void WheelCollider::OnCreate() {
    WatchNode(NodeChange::Moved | NodeChange::Layer);
}

void WheelCollider::OnEnable() {
    wheel_->enabled = true;
    Invalidate();
}

void WheelCollider::OnDisable() {
    wheel_->Link(nullptr, nullptr);
    wheel_->enabled = false;
    wheel_->contact.reset();
    if (Simulation* simulation = std::exchange(wheel_->simulation, nullptr)) {
        simulation->Remove(*wheel_);
    }
}

void WheelCollider::OnNodeChanged(NodeChange changes, Node& origin) {
    // The mount is relative to the body's node, so a change that leaves the two together needs no
    // new Sync.
    if (!MovesWithBody(wheel_->A(), changes, origin)) {
        Invalidate();
    }
}

void WheelCollider::Sync() {
    const Node& node = GetNode();
    Simulation& simulation = *World::Of(node.GetScene()).simulation_;
    // If the node has come to another scene, the wheel leaves the former simulation before it
    // joins this one. Add runs on every Sync, so it must accept a wheel that it already holds.
    if (Simulation* former = std::exchange(wheel_->simulation, &simulation); former && former != &simulation) {
        former->Remove(*wheel_);
    }
    simulation.Add(*wheel_);

    Body* body = FindBody();
    Rigid* chassis = body ? body->rigid_.get() : nullptr;
    // Linked again only when the chassis differs, so that an ordinary Sync keeps the last contact.
    // Without a body the chassis is null.
    if (chassis != wheel_->A()) {
        wheel_->Link(chassis, nullptr);
        wheel_->contact.reset();
    }
    wheel_->layer = node.Layer();
    wheel_->mount = PoseWithin(body ? &body->GetNode() : nullptr, node, Settings().center);
}

}  // namespace qv::physics
