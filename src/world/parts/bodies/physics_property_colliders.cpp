/*
 * Fits a part's colliders to its settings: solid or trigger, exact or convex, with a surface made
 * from friction and bounciness. ColliderFinish runs the whole sequence once the colliders exist,
 * and the property setters rerun the pieces they affect. The four surface values come from the
 * material's row until custom physics is on, and a density that changes leads on to the mass. Belt
 * detection closes the chain, because it reads the anchored, solid and velocity state and then
 * decides which collision listeners the node and its assembly need.
 */
#include <algorithm>
#include <typeinfo>

#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/placed/tag_define.h"
#include "core/runtime/tables/body_part_names.h"
#include "core/runtime/tables/environment_rows.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "world/materials/material_service.h"
#include "world/parts/bodies/body_settings.h"
#include "world/parts/bodies/physics_property_component.h"
#include "world/parts/body_part_holder.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

// QVPhysicsPropertyComponent: colliders, surfaces and collision listeners.

namespace qv {
namespace {

// A mesh whose thinnest side is no more than this is not made convex.
constexpr float kThinnestHull = 0.001f;
constexpr double kSlowestBelt = 0.001;
constexpr float kDynamicPerStaticFriction = 0.5f;

// The smallest side decides: a flat sheet of 1 by 1 by 0 has a minimum of 0 and fails, while a
// plate 0.01 thick passes.
bool HasThickness(const physics::CollisionMesh& mesh) {
    const Vector3 size = mesh.GetBounds().Size();
    return std::min({size.x, size.y, size.z}) > kThinnestHull;
}

/// The three body parts that can collide.
bool IsSpecialPart(std::string_view bodyPart) {
    return bodyPart == "Head" || bodyPart == "Chest" || bodyPart == "Root";
}

}  // namespace

std::vector<physics::Collider*> QVPhysicsPropertyComponent::GetColliders() const {
    const Node* node = Part().GetGameObject();
    if (!node) return {};
    std::vector<physics::Collider*> colliders = node->GetComponents<physics::Collider>();
    // The synchronisation trigger sits on the same node as the shape's colliders. Left in the
    // list, it would be made solid by FitColliders and destroyed whenever QVBasePart replaces the
    // shape.
    if (const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync)
        std::erase(colliders, host->TouchingCollider(Part()));
    return colliders;
}

void QVPhysicsPropertyComponent::ColliderFinish(bool isUpdate,
                                                std::optional<std::span<physics::Collider* const>> built) {
    if (!Executable()) return;
    SetRigidBodyKinematic();
    // The value is settled before FitColliders reads it, since a living body part may not keep the
    // one it was given.
    CanCollide.Store(CheckCollide(CanCollide()));
    // Nothing below adds or removes a collider, and every part that is made comes here: one list serves them all.
    const std::vector<physics::Collider*> found = built ? std::vector<physics::Collider*>() : GetColliders();
    const std::span<physics::Collider* const> colliders = built ? *built : std::span(found);
    FitColliders(colliders);
    // This has to follow FitColliders, which writes every trigger flag from CanCollide and would
    // undo the change.
    FreeSeatedBodyPart();
    // A density that the material's row has just changed has brought the mass along.
    if (!SetSurface(colliders)) OnDensity();
    // A rebuild stops here, so that a body already in motion keeps its present speed instead of
    // falling back to the stored velocities.
    if (isUpdate) return;
    // Both velocities first, then whether it is a belt, which depends on both.
    if (physics::Body* body = DynamicBody()) {
        body->SetVelocity(velocity_);
        body->SetAngularVelocity(angularVelocity_);
    }
    DeterminIsBelt();
}

void QVPhysicsPropertyComponent::SetCanCollide(bool canCollide) {
    if (canCollide == CanCollide()) return;
    CanCollide.Store(CheckCollide(canCollide));
    OnCanCollide();
    DeterminIsBelt();
    CanCollide.Mark();
}

// A living avatar overrules the wanted value: in the hard stable mode its head, chest and root are
// solid, otherwise the root alone. Asking for a solid arm therefore still stores false.
bool QVPhysicsPropertyComponent::CheckCollide(bool wanted) const {
    if (!Part().IsBodyPartAlive()) return wanted;
    const std::string_view bodyPart = ConfigService::GetBodyPartName(Entity().Name());
    return Part().GetAvatar()->IsStableModeHard() ? IsSpecialPart(bodyPart) : bodyPart == "Root";
}

void QVPhysicsPropertyComponent::OnCanCollide() {
    if (Executable()) FitColliders(GetColliders());
}

void QVPhysicsPropertyComponent::FitColliders(std::span<physics::Collider* const> colliders) {
    for (physics::Collider* collider : colliders) {
        // The class is final, so its exact type decides, without the dynamic cast's walk for every part's box.
        if (typeid(*collider) == typeid(physics::MeshCollider))
            FitMeshCollider(static_cast<physics::MeshCollider&>(*collider));
        // The convex choice comes first. A part with CanCollide off never qualifies for the exact
        // mesh, so a mesh that becomes a trigger here has already been made convex if it is thick
        // enough.
        collider->SetTrigger(!CanCollide() || Part().IsDrivenWheel());
    }
}

void QVPhysicsPropertyComponent::FitMeshCollider(physics::MeshCollider& collider) const {
    const QVScenePrimitive& part = Part();
    // The exact triangles stay only on an anchored, solid part whose shape needs its hole, such as
    // a ring. Once that ring is released or made passable, it turns convex.
    const bool staysExact = Anchored() && CanCollide() && !part.IsNeedConvex() && !part.IsKindOf(QVHookIndex) &&
                            !part.IsKindOf(QVWheelIndex);
    if (staysExact) {
        collider.SetConvex(false);
    } else if (HasThickness(collider.Mesh())) {
        collider.SetConvex(true);
    }
    // A welded part's mesh collider is left enabled or disabled as it was.
    if (!part.SplitParent()) collider.SetEnabled(true);
}

// A passenger that another process simulates must not push the seat about while it is being dressed.
void QVPhysicsPropertyComponent::FreeSeatedBodyPart() {
    BodyPartHolder* avatar = Part().GetAvatar();
    if (!Part().IsBodyPartAlive() || !avatar->IsSeatState() || avatar->IsOwnAuthority()) return;
    if (!avatar->IsStableModeHard() || !IsSpecialPart(ConfigService::GetBodyPartName(Entity().Name()))) return;
    if (const std::vector<physics::Collider*> colliders = GetColliders(); !colliders.empty()) {
        colliders.front()->SetTrigger(true);
        avatar->NeedResetColloer();
    }
}

void QVPhysicsPropertyComponent::RefresPhysicshMaterial() {
    SetSurface(GetColliders());
}

bool QVPhysicsPropertyComponent::SetSurface(std::span<physics::Collider* const> colliders) {
    // Without colliders the material's row is not read either, and the false result tells
    // ColliderFinish to work out the mass itself.
    if (colliders.empty()) return false;
    // The row is taken before the surface is built, because the surface reads the friction and
    // bounciness that the row has just stored. A friction of 0.6 then gives 0.6 static and 0.3
    // dynamic.
    const bool massFollowed = !IsCustomPhysics() && TakeMaterialRow();

    const physics::Material surface = Part().IsBodyPartAlive()
                                          ? kAvatarMaterial
                                          : physics::Material{.staticFriction = Friction(),
                                                              .dynamicFriction = Friction() * kDynamicPerStaticFriction,
                                                              .bounciness = Bounciness(),
                                                              .frictionCombine = physics::Combine::Minimum,
                                                              .bounceCombine = physics::Combine::Average};
    for (physics::Collider* collider : colliders) collider->SetMaterial(surface);
    return massFollowed;
}

// The row's values are not marked, so a map follows later changes to the table.
bool QVPhysicsPropertyComponent::TakeMaterialRow() {
    const config::MaterialPhysicInfoConfig* row = MaterialService::FindMaterialRow(Part().Material.Material());
    if (!row) return false;
    Friction.Store(row->Friction);
    Bounciness.Store(row->Bounciness);
    FrictionWeight.Store(row->FrictionWeight);
    // An unchanged density ends it here, which spares the volume and mass from being worked out
    // again each time the surface is refreshed.
    if (Density() == row->Density) return false;
    Density.Store(row->Density);
    if (!Executable()) return false;
    OnDensity();
    return true;
}

bool QVPhysicsPropertyComponent::SetSurfaceValue(Property<float>& field, float CustomValues::*kept, float value) {
    // With custom physics off, writing the value already in force changes nothing, so the
    // material's row stays in charge.
    if (!IsCustomPhysics() && value == field()) return false;
    if (IsCustomPhysics() && custom_) (*custom_).*kept = value;
    field.Store(value);
    // The flag goes up before the caller applies the value. Otherwise RefresPhysicshMaterial would
    // find custom physics off and write the material's row over the new value.
    if (Executable()) {
        IsCustomPhysics.Store(true);
        IsCustomPhysics.Mark();
    }
    field.Mark();
    return true;
}

void QVPhysicsPropertyComponent::SetIsCustomPhysics(bool custom) {
    if (custom == IsCustomPhysics()) return;
    // Stored before the refresh below, which reads it: once it is off, the material's row replaces
    // the four values.
    IsCustomPhysics.Store(custom);
    if (custom) {
        // With nothing kept yet, the values in force are taken over, so that turning custom
        // physics on does not alter the surface by itself.
        if (!custom_) custom_ = CustomValues{Density(), Friction(), Bounciness(), FrictionWeight()};
        Density.Set(custom_->density);
        Friction.Set(custom_->friction);
        Bounciness.Set(custom_->bounciness);
        FrictionWeight.Set(custom_->frictionWeight);
    }
    if (Executable()) RefresPhysicshMaterial();
    IsCustomPhysics.Mark();
}

void QVPhysicsPropertyComponent::OnDensity() {
    Part().ComputeMeshPhysicVolume();
    if (BodyPartHolder* avatar = Part().GetAvatar()) avatar->CalcPlayerMass();
}

void QVPhysicsPropertyComponent::DeterminIsBelt() {
    Node* node = Part().GetGameObject();
    if (!Executable() || !node) return;
    // An anchored part has no dynamic body of its own, so the speed is normally the stored one: a
    // solid anchored block given a velocity of 0.5 is a belt, and setting that to 0 ends it.
    isBelt_ = Anchored() && CanCollide() && !Part().IsBodyPart() &&
              (GetVelocity().Magnitude() > kSlowestBelt || GetAngularVelocity().Magnitude() > kSlowestBelt);
    ListenToCollisions(*node);
    ListenToStayingContacts(*node);
}

void QVPhysicsPropertyComponent::ListenToCollisions(Node& node) {
    const QVEntity* hookParent = Entity().IsKindOf(QVHookIndex) ? Entity().GetParent() : nullptr;
    const bool listens = isBelt_ || IsCollisionCallBack() || (hookParent && hookParent->IsKindOf(QVToolIndex));
    // The listener is added the first time it is needed and afterwards only switched on and off,
    // so repeated calls do not pile up components.
    if (const auto& add = PartHooks::Get().addCollisionListener; listens && !behaviourCallBack_ && add) {
        behaviourCallBack_ = add(node, false);
    }
    if (behaviourCallBack_) behaviourCallBack_->SetEnabled(listens);
    if (WeldedAssembly* assembly = Part().SplitParent(); assembly && listens) assembly->AddCollisionCallBack();
}

void QVPhysicsPropertyComponent::ListenToStayingContacts(Node& node) {
    // A belt's node is tagged as one that reports lasting contacts; one that stops being a belt gets the default.
    if (isBelt_ == (node.Tag() == TagDefine::CollisionStayTag)) return;
    node.SetTag(isBelt_ ? TagDefine::CollisionStayTag : TagDefine::DefaultTag);
    if (!isBelt_) {
        if (collisionStay_) collisionStay_->DestroyImmediate();
        return;
    }
    if (const auto& add = PartHooks::Get().addCollisionStayListener) collisionStay_ = add(node);
    if (WeldedAssembly* assembly = Part().SplitParent()) assembly->AddCollisionStayCallBack();
}

}  // namespace qv
