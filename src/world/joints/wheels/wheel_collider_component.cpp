/*
 * Gives a wheel part an engine wheel collider on a node of its own and feeds it from the part's
 * schema fields. The part's Awake leads to InitProperty, which makes the node when there is none
 * and pushes every setting, and its Asleep leads to DestroyWheel. In between, a change of mass or
 * radius is patched into the live settings, while ReplaceProperty pushes them all again. A null
 * `wheel_` means that there is no collider. Whether the wheel is driven takes a separate path,
 * which ends at the part's own colliders and its body authority.
 */
#include "world/joints/wheels/wheel_collider_component.h"

#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/movement_records.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "world/joints/ownership/body_authority.h"
#include "world/joints/wheels/wheel.h"

namespace qv {

QVWheelColliderComponent::QVWheelColliderComponent(QVWheel& wheel)
    : QVComponent(wheel, SchemaOf<QVWheelColliderComponent>()) {}

void QVWheelColliderComponent::Describe(Schema<QVWheelColliderComponent>& s) {
    using Self = QVWheelColliderComponent;
    using Old = legacy::WheelColliderComponent;
    s.Component("WheelCollider", WheelColliderComponentIndex);
    s.Field("WheelMass", Key{0}, &Self::WheelMass).Always().OnChange(&Self::ApplyMassAndRadius).Legacy(&Old::Mass);
    // QVWheel::ScaleChange sets this from half the part's y size, so a size of 3 gives 1.5 before
    // TwoBitFloat.
    s.Field("Radius", Key{1}, &Self::Radius).ReadOnly().OnChange(&Self::ApplyMassAndRadius).Legacy(&Old::Radius);
    s.Field("WheelDampingRate", Key{2}, &Self::WheelDampingRate).Legacy(&Old::WheelDampingRate);
    s.Field("SuspensionDistance", Key{3}, &Self::SuspensionDistance).Legacy(&Old::SuspensionDistance);
    s.Field("ForceAppPointDistance", Key{4}, &Self::ForceAppPointDistance).Legacy(&Old::ForceAppPointDistance);
    s.Field("Center", Key{5}, &Self::Center).Legacy(&Old::Center);
    s.Field("Damper", Key{6}, &Self::Damper).Legacy(&Old::Damper);
    s.Field("Spring", Key{7}, &Self::Spring).Legacy(&Old::Spring);
    s.Field("TargetPosition", Key{8}, &Self::TargetPosition).Legacy(&Old::TargetPosition);
    s.Field("ForwardExtremumSlip", Key{9}, &Self::ForwardExtremumSlip).Legacy(&Old::ForwardExtremumSlip);
    s.Field("ForwardExtremumValue", Key{10}, &Self::ForwardExtremumValue).Legacy(&Old::ForwardExtremumValue);
    s.Field("ForwardAsymptoteSlip", Key{11}, &Self::ForwardAsymptoteSlip).Legacy(&Old::ForwardAsymptoteSlip);
    s.Field("ForwardAsymptoteValue", Key{12}, &Self::ForwardAsymptoteValue).Legacy(&Old::ForwardAsymptoteValue);
    s.Field("ForwardStiffness", Key{13}, &Self::ForwardStiffness).Legacy(&Old::ForwardStiffness);
    s.Field("SidewayExtremumSlip", Key{14}, &Self::SidewayExtremumSlip).Legacy(&Old::SidewayExtremumSlip);
    s.Field("SidewayExtremumValue", Key{15}, &Self::SidewayExtremumValue).Legacy(&Old::SidewayExtremumValue);
    s.Field("SidewayAsymptoteSlip", Key{16}, &Self::SidewayAsymptoteSlip).Legacy(&Old::SidewayAsymptoteSlip);
    s.Field("SidewayAsymptoteValue", Key{17}, &Self::SidewayAsymptoteValue).Legacy(&Old::SidewayAsymptoteValue);
    s.Field("SidewayStiffness", Key{18}, &Self::SidewayStiffness).Legacy(&Old::SidewayStiffness);
    s.Field("IsAuto", Key{19}, &Self::IsAuto).Setter(&Self::SetisAuto).NoClone().Legacy(&Old::isAuto);
    s.Field("WheelOffset", Key{20}, &Self::WheelOffset).NoScript().NoClone();
}

// The cast holds because the constructor accepts nothing but a QVWheel as the owner.
QVWheel& QVWheelColliderComponent::Part() const {
    return static_cast<QVWheel&>(Entity());
}

// Can be called again at will: the node is made once, and later calls only push the settings.
void QVWheelColliderComponent::InitProperty() {
    if (!Part().GetGameObject()) return;
    if (!wheel_) {
        Node& node = EngineObjectFactory::CreateGameObject("wheel_" + std::to_string(GetObjGuid()), Owner());
        node.SetPosition(Part().Transform.Position());
        // While the node is inactive, QVWheel neither follows the collider's pose nor moves it
        // along with the part.
        node.SetActive(false);
        wheel_ = node.AddComponent<physics::WheelCollider>();
    }
    // This replaces the whole struct, so a field left out here would fall back to its default.
    wheel_->SetSettings({
        .mass = WheelMass(),
        .radius = Radius(),
        .dampingRate = WheelDampingRate(),
        .center = Center(),
        .suspensionDistance = SuspensionDistance(),
        .forceAppPointDistance = ForceAppPointDistance(),
        .spring = Spring(),
        .damper = Damper(),
        .targetPosition = TargetPosition(),
        .forwardFriction = {ForwardExtremumSlip(), ForwardExtremumValue(), ForwardAsymptoteSlip(),
                            ForwardAsymptoteValue(), ForwardStiffness()},
        .sidewaysFriction = {SidewayExtremumSlip(), SidewayExtremumValue(), SidewayAsymptoteSlip(),
                             SidewayAsymptoteValue(), SidewayStiffness()},
    });
}

void QVWheelColliderComponent::ReplaceProperty(std::string_view /*name*/) {
    InitProperty();
}

// A second call does nothing, and a later InitProperty builds a new node.
void QVWheelColliderComponent::DestroyWheel() {
    if (!wheel_) return;
    Node& node = wheel_->GetNode();
    // Cleared before the node goes, so WheelColliderNode already answers null while it is being
    // shut down.
    wheel_ = nullptr;
    node.SetActive(false);
    EngineObjectFactory::DestoryAnyObject(&node);
}

// Without a collider nothing is lost, as InitProperty reads both fields when it makes one.
void QVWheelColliderComponent::ApplyMassAndRadius() {
    if (!wheel_) return;
    physics::WheelSettings settings = wheel_->Settings();
    settings.mass = WheelMass();
    settings.radius = Radius();
    wheel_->SetSettings(settings);
}

void QVWheelColliderComponent::SetisAuto(bool driven) {
    // Only under the server's ownership is a repeated value dropped; for other owners it is stored
    // and marked again.
    if (Owner() == SERVER_OWNER && driven == IsAuto()) return;
    IsAuto.Store(driven);
    // Must follow Store, since OnisAuto reads the new value from the field.
    OnisAuto();
    IsAuto.Mark();
}

void QVWheelColliderComponent::OnisAuto() {
    QVWheel& part = Part();
    const std::vector<physics::Collider*> colliders = part.PhysicsProperty.GetColliders();
    // The first collider stands for them all: a driven wheel whose first collider is a trigger
    // already matches, and so does an undriven one whose first is solid. A match also skips the
    // authority step below.
    if (colliders.empty() || colliders.front()->IsTrigger() == IsAuto()) return;
    part.PhysicsProperty.OnCanCollide();

    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    if (!IsAuto() || !part.SplitParent() || !host) return;
    // Set when a wheel in an assembly becomes driven; nothing here clears it when driving stops.
    if (BodyAuthority* authority = host->AuthorityOf(part)) authority->isSmoothSync = true;
}

}  // namespace qv
