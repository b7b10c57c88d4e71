/*
 * Makes, holds and removes the engine joint behind a joint object. Activation, a new parent or a
 * new target leads to EnableJoint, which waits for a missing target, finds the two bodies, records
 * the joint at both parts and calls Build only where this process may tie them. Hold takes over
 * the engine joint and replaces the one before. Anchors, axis and build pose are published through
 * synchronised properties, from which clients correct joints that the server created.
 */
#include "world/joints/joint_component.h"

#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_pending_linker.h"
#include "core/runtime/app_service.h"
#include "scripting/host/events/event_type.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joint.h"
#include "world/joints/joint_events.h"
#include "world/joints/ownership/joint_record.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/vector3_extensions.h"

namespace qv {
namespace {

using EntityExtension::IsValid;
using PhysicsHelper::CheckBodyJointRecord;
using PhysicsHelper::FindParentAvatar;

// Decimals kept in the published direction: 0.70710678 becomes 0.7071.
constexpr int32_t kDirectionDecimals = 4;

/// Only the process that simulates an avatar ties anything to it. The parent's avatar decides when there are two.
bool IsCanAddJoint(const QVScenePrimitive& parent, const QVScenePrimitive& target) {
    const QVSceneInfo* avatar = FindParentAvatar(&parent, true);
    if (!avatar) avatar = FindParentAvatar(&target, true);
    return !avatar || PhysicsHelper::CheckOwnerShipBelongSelf(*avatar);
}

/// Whether the joint would tie two avatars together, directly or over other joints. It then takes their main bodies.
bool IsRelateJointToAvatar(QVScenePrimitive& parent, QVScenePrimitive& target) {
    const QVSceneInfo* parentAvatar = FindParentAvatar(&parent, true);
    const QVSceneInfo* targetAvatar = FindParentAvatar(&target, true);
    // Decides the cases without exactly one avatar: true if both parts belong to one, false if
    // neither does. Below, one side has an avatar, and the other side is searched for a joint that
    // leads to it.
    if (!parentAvatar == !targetAvatar) return parentAvatar != nullptr;
    QVScenePrimitive& other = parentAvatar ? target : parent;
    QVSceneInfo& otherSide = other.GetAssembly() ? *other.GetAssembly() : other;
    return IsValid(otherSide.GetAvatarRelateJoint(parentAvatar ? parentAvatar : targetAvatar, false));
}

bool HasNode(const QVScenePrimitive* part) {
    return IsValid(part) && part->GetGameObject();
}

Vector3 InBodySpace(const QVScenePrimitive& part, Vector3 point) {
    // Anchors are stored in the part's space, but a welded part is moved by its assembly's body,
    // so the point is converted to the assembly's space.
    return part.GetAssembly() ? PhysicsHelper::InverseTransformPoint(*part.GetAssembly(), part, point) : point;
}

void ForgetOn(QVScenePrimitive& target, const QVJoint& joint) {
    // Clears out handles that have become empty as well.
    std::erase_if(target.EditLinks().connectJointGoTreeIds,
                  [&](const auto& listed) { return !listed || listed.Get() == &joint; });
}

}  // namespace

QVJointComponent::QVJointComponent(QVJoint& joint, const ComponentSchema& schema) : QVComponent(joint, schema) {}

QVJoint& QVJointComponent::Joint() const {
    return static_cast<QVJoint&>(Entity());
}

QVScenePrimitive* QVJointComponent::ParentPart() const {
    const int32_t guid = Entity().GoTree.Parent();
    if (QVScenePrimitive* known = knownParent_.Get(guid, Entity().owner)) return known;
    auto* parent = dynamic_cast<QVScenePrimitive*>(Entity().GetParent());
    // Only a parent that was found is kept, so one that is not there yet is looked for again on
    // the next call.
    if (parent) knownParent_.Keep(guid, Entity().owner, parent);
    return parent;
}

QVScenePrimitive* QVJointComponent::TargetPart() const {
    return knownTarget_.Resolve(Entity(), ConnectedTarget());
}

void QVJointComponent::SetGoTreeId(int32_t guid) {
    if (guid == ConnectedTarget()) return;
    QVScenePrimitive* oldTarget = nullptr;
    // Only a running joint that already has a target is checked here; a first target, replacing 0,
    // is stored as given.
    if (Executable() && ConnectedTarget() != 0) {
        // The entity named may stand for another one, whose guid is then stored instead. A guid
        // that resolves to nothing is stored unchanged, and EnableJoint waits for it.
        if (QVEntity* named = Entity().Resolve(guid)) {
            const QVEntity* target = named->GetConnectTarget();
            if (Entity().CanConnectTarget(target) != 1) return;
            guid = target->GetGuid();
        }
        // Must be read before Store, since TargetPart follows ConnectedTarget.
        oldTarget = TargetPart();
    }
    ConnectedTarget.Store(guid);
    // Has to come before OnGoTreeId: it destroys the engine joint, which afterwards would be the
    // new one.
    if (oldTarget) DeleteLastConnectEntityJointContact(*oldTarget);
    OnGoTreeId();
    ConnectedTarget.Mark();
}

void QVJointComponent::OnGoTreeId() {
    if (Executable() && ConnectedTarget() != 0) EnableJoint();
}

void QVJointComponent::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    if (!Executable()) return;
    // The old link goes even if the new parent is no part and gets none.
    if (oldParent) DeleteLastParentJointContact(*oldParent);
    if (IsValid(parent) && parent->As<QVScenePrimitive>()) EnableJoint();
}

void QVJointComponent::DeleteLastParentJointContact(QVEntity& oldParent) {
    DestroyEngineJoint();
    CheckBodyJointRecord(&oldParent, nullptr, Entity(), false);
}

void QVJointComponent::DeleteLastConnectEntityJointContact(QVScenePrimitive& oldTarget) {
    ForgetOn(oldTarget, Joint());
    CheckBodyJointRecord(nullptr, &oldTarget, Entity(), false);
    // Also for a new target that gets no joint, which would otherwise leave the old one tied.
    DestroyEngineJoint();
}

// Once the target arrives, EnableJoint starts from the beginning, so nothing found before the wait
// is reused.
void QVJointComponent::WaitForTarget() {
    EntityPendingLinker::AddLink(Entity(), ConnectedTarget(), [this](int32_t) {
        if (IsValid(&Entity())) EnableJoint();
    });
}

void QVJointComponent::EnableJoint() {
    QVScenePrimitive* target = TargetPart();
    if (!IsValid(target)) return WaitForTarget();
    auto& aiming = target->EditLinks().connectJointGoTreeIds;
    // EnableJoint runs many times for one joint, so it is listed only if absent. This happens
    // before the link is sought: the target knows of the joint even when no engine joint can be
    // made.
    if (std::ranges::find(aiming, &Joint(), &Handle<JointEntity>::Get) == aiming.end()) aiming.emplace_back(Joint());

    const std::optional<Link> link = FindLink();
    if (!link) return;
    // Recorded in every process that finds the link, including those that may not build it.
    CheckBodyJointRecord(&link->parent, target, Entity(), true);
    OnLinked();
    if (IsCanAddJoint(link->parent, *target)) {
        Build(*link);
    } else {
        // Another process simulates the avatar, so an engine joint left here from before is
        // removed.
        DestroyEngineJoint();
    }
}

auto QVJointComponent::FindLink() -> std::optional<Link> {
    QVScenePrimitive* parent = ParentPart();
    QVScenePrimitive* target = TargetPart();
    if (!HasNode(parent) || !HasNode(target)) return std::nullopt;
    // Parts of one assembly already move as one body. The null check comes first, as two loose
    // parts would otherwise count as sharing an assembly.
    if (parent->SplitParent() && parent->SplitParent() == target->SplitParent()) return std::nullopt;

    // Set before the bodies are looked up, because bodyOf reads it to choose between them.
    IsJointAvatar = IsRelateJointToAvatar(*parent, *target);
    const auto bodyOf = [&](QVScenePrimitive* part) {
        return PhysicsHelper::GetVaildRigidBody(PhysicsHelper::GetSplitTreeEntity(part), part, IsJointAvatar);
    };
    physics::Body* own = bodyOf(parent);
    physics::Body* connected = own ? bodyOf(target) : nullptr;
    // Both ends may come down to a single body, which cannot be tied to itself.
    if (!connected || connected == own) return std::nullopt;
    return Link{*parent, *target, *own, *connected};
}

// Takes the bodies from the engine joint rather than looking them up, so the result describes what
// was built, even if FindLink would now choose others.
auto QVJointComponent::BuiltLink() const -> std::optional<Link> {
    if (!engineJoint_ || !engineJoint_->OwnBody() || !engineJoint_->ConnectedBody()) return std::nullopt;
    QVScenePrimitive* parent = ParentPart();
    QVScenePrimitive* target = TargetPart();
    if (!HasNode(parent) || !HasNode(target)) return std::nullopt;
    return Link{*parent, *target, *engineJoint_->OwnBody(), *engineJoint_->ConnectedBody()};
}

void QVJointComponent::DisableJoint() {
    if (QVScenePrimitive* target = TargetPart(); target && Entity().GetParent()) {
        CheckBodyJointRecord(Entity().GetParent(), target, Entity(), false);
    }
    DestroyEngineJoint();
}

void QVJointComponent::DestroyJoint() {
    const QVScenePrimitive* target = TargetPart();
    // Raised while the joint still has its parent and record, as the event names the parent; a
    // missing target is reported as 0.
    RaiseJointBreak(target ? target->GetGuid() : 0);
    // The qualified name runs this class's version, even where a subclass has its own.
    QVJointComponent::DisableJoint();
    // Looked up afresh, since the pointer taken before the event may no longer hold.
    if (QVScenePrimitive* remaining = TargetPart()) ForgetOn(*remaining, Joint());
}

void QVJointComponent::RaiseJointBreak(int32_t targetGuid) const {
    const QVEntity* parent = Entity().GetParent();
    if (!parent || CoreFunction::IsDestroyAlling) return;
    LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kJointBroke, parent->GetGuid(), targetGuid,
                                GetObjGuid());
}

void QVJointComponent::Hold(physics::Joint& joint) {
    // Overwriting the handle alone would leave the earlier joint acting on its bodies.
    DestroyEngineJoint();
    engineJoint_ = joint;
}

void QVJointComponent::DestroyEngineJoint() {
    if (engineJoint_) engineJoint_->DestroyImmediate();
}

void QVJointComponent::WakeConnectedBody() {
    if (engineJoint_ && engineJoint_->ConnectedBody()) engineJoint_->ConnectedBody()->WakeUp();
}

Vector3 QVJointComponent::WorldAnchor(const Link& link) const {
    return link.parent.GetGameObject()->TransformPoint(Anchor());
}

Vector3 QVJointComponent::WorldConnectedAnchor(const Link& link) const {
    return link.target.GetGameObject()->TransformPoint(ConnectedAnchor());
}

Vector3 QVJointComponent::BodyAnchor(const Link& link) const {
    return InBodySpace(link.parent, Anchor());
}

Vector3 QVJointComponent::BodyConnectedAnchor(const Link& link) const {
    return InBodySpace(link.target, ConnectedAnchor());
}

// Needs a joint in engineJoint_, so Hold comes first.
void QVJointComponent::PlaceBothAnchors(const Link& link) {
    // While this is on, the engine works out the connected anchor itself and would override the
    // one set below.
    engineJoint_->SetAutoConnectedAnchor(false);
    engineJoint_->SetAnchor(BodyAnchor(link));
    engineJoint_->SetConnectedAnchor(BodyConnectedAnchor(link));
    // On a client that follows the server, this replaces the connected anchor just set with the
    // server's.
    SyncJointConnectAnchor();
}

bool QVJointComponent::FollowsServer() const {
    // A joint that the client made itself keeps its own values, and before Hold there is nothing
    // to correct.
    return Entity().IsClientEntity() && Entity().IsCreateByServer && UseSyncAnchor && engineJoint_;
}

void QVJointComponent::OnJointConnectedAnchor() {
    if (!FollowsServer()) return;
    engineJoint_->SetAutoConnectedAnchor(false);
    engineJoint_->SetConnectedAnchor(JointConnectAnchor());
}

void QVJointComponent::OnJointAxis() {
    if (FollowsServer()) engineJoint_->SetAxis(JointAxis());
}

void QVJointComponent::SyncJointConnectAnchor() {
    // A client applies the published value if it follows the server; any other side reads the
    // engine joint, which must exist by then, and publishes its value.
    Entity().IsClientEntity() ? OnJointConnectedAnchor() : JointConnectAnchor.Set(engineJoint_->ConnectedAnchor());
}

void QVJointComponent::SyncJointAxis() {
    Entity().IsClientEntity() ? OnJointAxis() : JointAxis.Set(engineJoint_->Axis());
}

// Returns, in degrees, how far the connected body has turned since the server recorded its pose.
// Only a client's copy of a server joint gets such an angle; elsewhere the result is 0.
float QVJointComponent::SyncBuildPose(const Link& link) {
    const Node& connected = link.connected.GetNode();
    const Vector3 direction = (connected.Position() - link.own.GetNode().Position()).Normalized();
    if (Entity().IsServerEntity()) {
        PositionDirection.Set(Vector3Extensions::RoundDecimal(direction, kDirectionDecimals));
        RotationEuler.Set(connected.EulerAngles());
    }
    if (!Entity().IsClientEntity() || !Entity().IsCreateByServer) return 0;
    const float turn = Quaternion::Angle(Quaternion::Euler(RotationEuler()), connected.Rotation());
    // Rounds to hundredths: 30.126 becomes 3012.6, then 3013, then 30.13.
    const float angle = RoundToEven(turn * 100) / 100;
    // Quaternion::Angle has no sign, so the turn of the direction about z supplies it. From a
    // recorded (1, 0, 0) to a present (0, 1, 0) the cross product's z is 1, and the angle comes
    // back negative.
    return Vector3::Cross(PositionDirection(), direction).z > 0 ? -angle : angle;
}

bool QVJointComponent::OrdersBoundsAtOnce() const {
    return Executable() && !Entity().IsServerSyncProperty;
}

}  // namespace qv
