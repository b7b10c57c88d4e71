#include "world/joints/wheels/wheel.h"

#include "engine/physics/wheel_collider.h"
#include "world/joints/welds/split_parent.h"

namespace qv {
namespace {

/// Keeps a wheel that has been placed by hand just clear of the ground.
constexpr float kClearance = 0.001f;
/// The part's axle lies along z, the wheel collider's along x.
constexpr Vector3 kAxleTurn{0, 90, 0};

}  // namespace

void QVWheel::Awake() {
    QVMeshPart::Awake();
    wheelCollider.InitProperty();
    AddEventRegist(EventTypeUpdate, [this] { Update(); });
}

void QVWheel::Asleep() {
    wheelCollider.DestroyWheel();
    QVMeshPart::Asleep();
}

void QVWheel::ScaleChange() {
    QVMeshPart::ScaleChange();
    if (IsActive) wheelCollider.Radius.Set(TwoBitFloat(Transform.Size().y / 2));
}

Node* QVWheel::WheelColliderNode() const {
    const physics::WheelCollider* wheel = wheelCollider.Wheel();
    return wheel ? &wheel->GetNode() : nullptr;
}

bool QVWheel::IsNeedChangeWheelPos() const {
    const auto* assembly = static_cast<const QVSplitParent*>(SplitParent());
    const Node* hub = WheelColliderNode();
    return IsDrivenWheel() && assembly && assembly->GetGameObject() && !assembly->IsHandleLock && hub &&
           hub->IsActiveSelf() && hub->Parent() == assembly->GetGameObject();
}

void QVWheel::OnWorldPositionApplied(TransformOptions options) {
    if (options.resetWheelPos && IsNeedChangeWheelPos()) {
        const Vector3 local = SplitParent()->GetGameObject()->InverseTransformPoint(Transform.Position());
        WheelColliderNode()->SetLocalPosition(local + Vector3::Up() * (SuspensionDistance() / 2 + kClearance));
    }
    QVMeshPart::OnWorldPositionApplied(options);
}

void QVWheel::Update() {
    const physics::WheelCollider* wheel = wheelCollider.Wheel();
    Node* node = GetGameObject();
    if (!IsDrivenWheel() || !wheel || !wheel->IsActiveAndEnabled() || !node || !SplitParent()) return;
    const Vector3 position = wheel->WorldPosition();
    // The origin itself stands for no pose yet.
    if (position == Vector3{}) return;
    const Quaternion rotation = wheel->WorldRotation() * Quaternion::Euler(kAxleTurn);
    // Every move of the node disturbs the body, and a parked vehicle is to fall asleep.
    if (Approximately(position, node->Position()) && Approximately(rotation, node->Rotation())) return;
    node->SetPositionAndRotation(position, rotation);
}

}  // namespace qv
