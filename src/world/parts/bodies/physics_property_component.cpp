/*
 * Declares the component's saved and scripted fields and manages the physics body behind them. A
 * part gets its own body only while it is active, not welded and not anchored, or when
 * GetRigidbody asks for one; a welded part feeds its anchoring, gravity and mass into its assembly
 * instead. InitRigidbody creates the body and SetRigidBodyKinematic decides whether it may move,
 * and most changes of state come back through these two. Velocities are stored here as well, for
 * the times when no dynamic body can answer for them.
 */
#include "world/parts/bodies/physics_property_component.h"

#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/joint_entity.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/physics_records.h"
#include "engine/physics/body.h"
#include "world/parts/bodies/body_settings.h"
#include "world/parts/body_part_holder.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

// The schema and the body. Colliders, surfaces and listeners are in physics_property_colliders.cpp.

namespace qv {
namespace {

// Describe registers the velocities under these keys and the setters report changes with them, so
// the two uses must agree.
constexpr Key kAngularVelocityKey{6};
constexpr Key kVelocityKey{7};

constexpr float kMassTolerance = 0.001f;
/// A lighter body part leaves the mass of its ragdoll bone as it is.
constexpr float kLightestBoneMass = 1.0f;

// Tiny differences are skipped: going from 6 to 6.0004 leaves the body alone, while 6.002 is
// written. A null body is accepted, which lets OnMass call this for a part that has none.
void UpdateMass(physics::Body* body, float mass) {
    if (body && std::abs(body->Mass() - mass) >= kMassTolerance) body->SetMass(mass);
}

/// The part's assembly, if that has a node.
WeldedAssembly* PlacedAssembly(const QVScenePrimitive& part) {
    WeldedAssembly* assembly = part.SplitParent();
    return assembly && assembly->GetGameObject() ? assembly : nullptr;
}

// Inactive members do not count, and an empty list gives false, so a caller that needs another
// answer for an empty assembly has to test for it.
bool AnyAwakeHas(const std::vector<QVScenePrimitive*>& parts, Property<bool> QVPhysicsPropertyComponent::*flag) {
    return std::ranges::any_of(parts,
                               [&](const auto* part) { return part->IsActive && (part->PhysicsProperty.*flag)(); });
}

/// A client holds the server's objects still until it has heard how they move.
bool AwaitsPhysicsState(const QVSceneInfo& object) {
    return object.IsCreateByServer && object.IsClientEntity() && !object.GetPhySyncState();
}

bool IsBeingDraggedInEditor(const Node* node) {
    const QVAppService& app = QVAppService::sharedInstance();
    return app.IsStudioAppType() && app.PhysicsSimulationEnabled && node && node->Layer() == LayerDefine::SelectedLayer;
}

}  // namespace

QVPhysicsPropertyComponent::QVPhysicsPropertyComponent(QVScenePrimitive& part)
    : QVComponent(part, SchemaOf<QVPhysicsPropertyComponent>()) {}

void QVPhysicsPropertyComponent::Describe(Schema<QVPhysicsPropertyComponent>& s) {
    using Self = QVPhysicsPropertyComponent;
    using Old = legacy::PhysicsPropertyComponent;
    s.Component("PhysicsProperty", PhysicsPropertyComponentIndex);

    s.Field("Active", Key{0}, &Self::Active).Apply([](Self& self) { self.OnActive(true); }).Legacy(&Old::Active);
    s.Field("IsLock", Key{1}, &Self::IsLock).Legacy(&Old::IsLock);
    s.Field("UseGravity", Key{2}, &Self::UseGravity).Apply(&Self::OnUseGravity).Legacy(&Old::UseGravity);
    s.Field("Anchored", Key{3}, &Self::Anchored).Apply(&Self::OnAnchored).Legacy(&Old::Anchored);
    s.Field("CanCollide", Key{4}, &Self::CanCollide).Setter(&Self::SetCanCollide).Legacy(&Old::CanCollide);
    s.Accessor("RotVelocity", kAngularVelocityKey, &Self::GetAngularVelocity, &Self::SetAngularVelocity)
        .Range(-100, 100)
        .Cloned()
        .Legacy(&Old::RotVelocity);
    s.Accessor("Velocity", kVelocityKey, &Self::GetVelocity, &Self::SetVelocity)
        .Range(-10000, 10000)
        .Cloned()
        .Legacy(&Old::Velocity);

    // Builds the setter that the four surface properties share. SetSurfaceValue stores the value
    // and the matching custom one, and the effect in `apply` follows only if that reports a change
    // on an awake part. FrictionWeight passes null, since neither the mass nor the collider
    // surface is made from it.
    const auto surface = [&](std::string_view name, Key key, Property<float> Self::*field, float CustomValues::*kept,
                             void (Self::*apply)()) {
        return s.Field(name, key, field).Setter([=](Self& self, float value) {
            if (self.SetSurfaceValue(self.*field, kept, value) && apply && self.Executable()) (self.*apply)();
        });
    };
    s.Field("IsCustomPhysics", Key{11}, &Self::IsCustomPhysics)
        .Setter(&Self::SetIsCustomPhysics)
        .Legacy(&Old::IsCustomPhysics);
    surface("Density", Key{19}, &Self::Density, &CustomValues::density, &Self::OnDensity)
        .Range(0.001, 100)
        .Legacy(&Old::Density);
    surface("Friction", Key{20}, &Self::Friction, &CustomValues::friction, &Self::RefresPhysicshMaterial)
        .Range(0, 1)
        .Legacy(&Old::Friction);
    surface("Bounciness", Key{21}, &Self::Bounciness, &CustomValues::bounciness, &Self::RefresPhysicshMaterial)
        .Range(0, 1)
        .Legacy(&Old::Bounciness);
    s.Field("Mass", Key{12}, &Self::Mass).ReadOnly().Apply(&Self::OnMass).Legacy(&Old::Mass);
    surface("FrictionWeight", Key{16}, &Self::FrictionWeight, &CustomValues::frictionWeight, nullptr)
        .Range(0, 100)
        .Legacy(&Old::FrictionWeight);

    s.Field("IsTrigger", Key{15}, &Self::IsTrigger).Always().NoClone().Legacy(&Old::IsTrigger);
    s.Field("isExpander", Key{17}, &Self::isExpander).Always().Legacy(&Old::isExpander);
    // A part that moves with a whole group keeps it as it was, so what is known of the groups must be told.
    s.Field("isSplit", Key{18}, &Self::IsSplit)
        .NoClone()
        .OnChange([](Self&) { ++WeldedAssembly::membershipChanges; })
        .Apply(&Self::InitRigidbody)
        .Legacy(&Old::isSplit);
    s.Field("CollisionGroupId", ScriptIndex{5}, &Self::CollisionGroupId);
    s.Field("IsCollisionCallBack", ScriptIndex{14}, &Self::IsCollisionCallBack).Always().Apply(&Self::DeterminIsBelt);

    // A value found under one of these keys goes through Set into the present property: key 8, for
    // example, ends up in Density, which has key 19.
    const auto olderKey = [&](std::string_view name, Key key, Property<float> Self::*field) {
        const auto get = [field](const Self& self) { return (self.*field)(); };
        s.Accessor(name, key, get, [field](Self& self, float value) { (self.*field).Set(value); })
            .LoadOnly()
            .NoScript();
    };
    olderKey("OldDensity", Key{8}, &Self::Density);
    olderKey("OldFriction", Key{9}, &Self::Friction);
    olderKey("OldBounciness", Key{10}, &Self::Bounciness);
    s.Dropped<int32_t>("OldCollisionGroupId", Key{5});
    s.Dropped<bool>("OldIsCollisionCallBack", Key{14});
}

// The cast holds because the constructor accepts nothing but a QVScenePrimitive as the owner.
QVScenePrimitive& QVPhysicsPropertyComponent::Part() const {
    return static_cast<QVScenePrimitive&>(Entity());
}

void QVPhysicsPropertyComponent::Awake() {
    if (!Executable()) return;
    // The body comes first so that the gravity and anchoring steps have something to write to.
    // OnAnchored goes last, as it also fits the colliders, brings the assembly up to date and
    // decides whether the part is a belt.
    InitRigidbody();
    OnActive(true);
    OnUseGravity();
    OnAnchored();
}

physics::Body* QVPhysicsPropertyComponent::GetRigidbody(bool add) {
    if (add && Active() && !Part().SplitParent()) AddRigidbody();
    // This can still be null after `add`, because AddRigidbody refuses a part without a node and a
    // worn hook.
    return Rigidbody();
}

physics::Body* QVPhysicsPropertyComponent::MovingBody() const {
    if (rigidbody_) return Rigidbody();
    const WeldedAssembly* assembly = PlacedAssembly(Part());
    return assembly ? assembly->Rigidbody() : nullptr;
}

// Null for a kinematic body too, which makes the velocity getters fall back on the stored values
// and keeps the setters from pushing a body that is held still.
physics::Body* QVPhysicsPropertyComponent::DynamicBody() const {
    physics::Body* body = MovingBody();
    return body && !body->IsKinematic() ? body : nullptr;
}

void QVPhysicsPropertyComponent::AddRigidbody() {
    Node* node = Part().GetGameObject();
    if (rigidbody_ || !node || Part().IsWornHook()) return;
    auto& body = node->GetOrAddComponent<physics::Body>();
    rigidbody_ = body;
    body.SetMass(Mass());
    body.SetUseGravity(UseGravity());
    // A new body starts out held, so it cannot fall before its colliders are ready. InitRigidbody
    // calls SetRigidBodyKinematic straight afterwards to release it if nothing else holds it.
    body.SetKinematic(true);
    PhysicsHelper::InitRigidBodyPhysicsProperty(&body);
}

void QVPhysicsPropertyComponent::RemoveRigidbody() {
    if (rigidbody_) rigidbody_->DestroyImmediate();
}

void QVPhysicsPropertyComponent::InitRigidbody() {
    if (!Executable() || !Part().GetGameObject()) return;
    // Either sign of being welded, an assembly or the IsSplit flag, is enough to withhold a body.
    // The kinematic state is decided even when none is added, since one may already be there.
    if (Active() && !Part().SplitParent() && !IsSplit() && !Anchored()) AddRigidbody();
    SetRigidBodyKinematic();
}

void QVPhysicsPropertyComponent::SetRigidBodyKinematic() {
    if (!rigidbody_) return;
    QVScenePrimitive& part = Part();
    if (Anchored()) {
        // The body is handed to the entity manager for removal and not destroyed on the spot, and
        // only if no joint, mover or seated avatar needs it.
        if (IsCanRemoveRigidbody()) QVEntityManager::AddRemoveRigidbody(part);
        RemoveSyncComponent(true);
    } else if (part.IsCreateByServer && !part.SplitParent()) {
        part.AddPhySyncNetComponent(Rigidbody());
    }
    // An unanchored body is still held until its mesh collider is finished and, on a client, until
    // the server's object has its physical state. Body parts are exempt from that second wait.
    const bool waits = !part.IsMeshColliderFinish || (AwaitsPhysicsState(part) && !part.IsBodyPart());
    if (rigidbody_) rigidbody_->SetKinematic(Anchored() || waits);
}

void QVPhysicsPropertyComponent::RefreshSplitTree() {
    if (WeldedAssembly* assembly = Part().SplitParent()) assembly->AddUpdateEntity();
}

void QVPhysicsPropertyComponent::RemoveSyncComponent(bool syncTransform) {
    Part().DestroyPhySyncComponent(syncTransform);
    isPhysSyn_ = false;
}

void QVPhysicsPropertyComponent::EnableDynamic() {
    // Only the first call has an effect. RemoveSyncComponent clears the flag, so a part that has
    // been anchored in between reacts to the next call again.
    if (!std::exchange(isPhysSyn_, true)) SetRigidBodyKinematic();
}

void QVPhysicsPropertyComponent::SetActiveNotSync(bool active) {
    if (active == Active()) return;
    Active.Store(active);
    if (Executable()) OnActive(false);
}

void QVPhysicsPropertyComponent::OnActive(bool syncTransform) {
    // Without a body, InitRigidbody tests Active itself, so switching the part off adds nothing.
    // With one, only the switch to inactive needs work: the body goes, and its synchronisation
    // with it.
    if (!rigidbody_) {
        InitRigidbody();
    } else if (!Active()) {
        RemoveRigidbody();
        RemoveSyncComponent(syncTransform);
    }
}

bool QVPhysicsPropertyComponent::IsCanRemoveRigidbody() const {
    return Part().RelationJoint().empty() && Part().RelationBodyCount() == 0 && !Part().IsOccupiedSeat();
}

void QVPhysicsPropertyComponent::CheckRemoveRigidbody() {
    if (Anchored() && IsCanRemoveRigidbody()) RemoveRigidbody();
}

void QVPhysicsPropertyComponent::OnAnchored() {
    QVScenePrimitive& part = Part();
    if (rigidbody_) {
        SetRigidBodyKinematic();
    } else if (!IsBeingDraggedInEditor(part.GetGameObject())) {
        InitRigidbody();
    }
    const QVSceneInfo* assembly = part.GetAssembly();
    // The joints of a part in an assembly are looked up on the assembly, so those are the ones
    // told about the change.
    for (JointEntity* joint : (assembly ? *assembly : part).RelationJoint()) {
        if (EntityExtension::IsValid(joint)) joint->SwitchAnchor();
    }
    // Anchoring decides whether a ring may keep its exact mesh, so the colliders are fitted again.
    // The belt check stays last because it needs both the anchoring and the assembly's state.
    OnCanCollide();
    SetSplitTreeAnchored();
    DeterminIsBelt();
}

void QVPhysicsPropertyComponent::SetSplitTreeAnchored() {
    WeldedAssembly* assembly = PlacedAssembly(Part());
    if (!assembly) return;
    const std::vector<QVScenePrimitive*> members = assembly->Members();
    // One anchored active member holds the whole assembly: with three members of which one is
    // anchored, this is true. This part's own setting counts even if it is inactive, and an
    // assembly without members is treated as anchored.
    const bool anchored = Anchored() || members.empty() || AnyAwakeHas(members, &QVPhysicsPropertyComponent::Anchored);
    // Only a change of the recorded state queues the assembly, and the dirty flag keeps it from
    // being queued twice. The steps below run either way.
    if (std::exchange(assembly->recordAnchored, anchored) != anchored && !std::exchange(assembly->dirty, true)) {
        QVEntityManager::AddDirtySplitParent(*assembly);
    }

    if (anchored) {
        if (assembly->IsCanRemoveRigidbody()) QVEntityManager::AddRemoveRigidbody(*assembly);
        assembly->DestroyPhySyncComponent(true);
    } else if (!assembly->IsHeldByAvatar()) {
        assembly->AddRigidBody();
        assembly->AddPhySyncNetComponent(assembly->Rigidbody());
    }
    const bool kinematic = anchored || AwaitsPhysicsState(*assembly);
    // The body is fetched only now, since the branch above may have just added it.
    if (physics::Body* body = assembly->Rigidbody(); body && body->IsKinematic() != kinematic) {
        body->SetKinematic(kinematic);
    }
}

void QVPhysicsPropertyComponent::OnUseGravity() {
    if (rigidbody_) rigidbody_->SetUseGravity(UseGravity());
    WeldedAssembly* assembly = PlacedAssembly(Part());
    if (!assembly) return;
    // One awake member with gravity is enough for the whole assembly, as it moves as one body.
    // Turning gravity off on one of two parts therefore leaves the assembly falling until the
    // other is turned off too.
    assembly->recordUseGravity =
        UseGravity() || AnyAwakeHas(assembly->Members(), &QVPhysicsPropertyComponent::UseGravity);
    if (physics::Body* body = assembly->Rigidbody()) body->SetUseGravity(assembly->recordUseGravity);
}

void QVPhysicsPropertyComponent::OnMass() {
    UpdateMass(Rigidbody(), Mass());
    // A body part of mass 1.5 passes it on to its ragdoll bone, while one of 0.8 does not. The
    // assembly is refreshed in either case, because a welded part's mass counts there.
    if (BodyPartHolder* avatar = Part().GetAvatar(); avatar && Mass() > kLightestBoneMass) {
        UpdateMass(avatar->RagdollBodyOf(Part()), Mass());
    }
    RefreshSplitTree();
}

Vector3 QVPhysicsPropertyComponent::GetVelocity() const {
    const physics::Body* body = DynamicBody();
    // The live speed is used only while the simulation runs and a dynamic body exists. An anchored
    // belt thus reports its stored surface speed although it stands still.
    return body && QVAppService::sharedInstance().PhysicsSimulationEnabled ? body->Velocity() : velocity_;
}

Vector3 QVPhysicsPropertyComponent::GetAngularVelocity() const {
    const physics::Body* body = DynamicBody();
    return body && QVAppService::sharedInstance().PhysicsSimulationEnabled ? body->AngularVelocity() : angularVelocity_;
}

void QVPhysicsPropertyComponent::SetVelocity(Vector3 velocity) {
    // The comparison is with the live speed, not the stored one. If 5 was set and friction has
    // slowed the body to 2, setting 5 again still takes effect.
    if (Approximately(velocity, GetVelocity())) return;
    // Stored before OnVelocity, which copies it to the body and then has the belt check read it
    // back.
    velocity_ = velocity;
    if (Executable()) OnVelocity();
    ReplaceProperty(kVelocityKey.value);
}

void QVPhysicsPropertyComponent::SetAngularVelocity(Vector3 velocity) {
    if (Approximately(velocity, GetAngularVelocity())) return;
    angularVelocity_ = velocity;
    if (Executable()) OnAngularVelocity();
    ReplaceProperty(kAngularVelocityKey.value);
}

void QVPhysicsPropertyComponent::OnVelocity() {
    // A held or anchored part skips this push, and for it the new velocity matters only through
    // the belt check that follows.
    if (physics::Body* body = DynamicBody()) body->SetVelocity(velocity_);
    DeterminIsBelt();
}

void QVPhysicsPropertyComponent::OnAngularVelocity() {
    if (physics::Body* body = DynamicBody()) body->SetAngularVelocity(angularVelocity_);
    // Spin alone can make a belt: an anchored turntable with no linear velocity qualifies through
    // its angular one.
    DeterminIsBelt();
}

}  // namespace qv
