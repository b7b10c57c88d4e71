#pragma once

#include <span>

#include <optional>
#include <vector>

#include "core/object_model/component.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"

namespace qv {

namespace physics {
class Body;
class Collider;
class MeshCollider;
}  // namespace physics

class Component;
class Node;
class QVScenePrimitive;

/// A part's physical settings, and what they make of its node: a body or none, solid or trigger colliders, a surface.
/// A welded part has no body of its own and passes its settings on to its assembly.
class QVPhysicsPropertyComponent : public QVComponent {
public:
    explicit QVPhysicsPropertyComponent(QVScenePrimitive& part);
    static void Describe(Schema<QVPhysicsPropertyComponent>& s);

    /// Without it the part has no body.
    Property<bool> Active{this, true};
    /// For the editor; without physical effect, as are IsTrigger, isExpander and CollisionGroupId.
    Property<bool> IsLock{this};
    Property<bool> UseGravity{this, true};
    Property<bool> Anchored{this};
    /// Without it the colliders are triggers. A living body part takes the value from its role.
    Property<bool> CanCollide{this, true};
    /// Without it, the material's row gives density, friction, bounciness and friction weight. Setting one of those on
    /// an awake part turns it on.
    Property<bool> IsCustomPhysics{this};
    /// Whether collisions are reported to the scripts of this world.
    Property<bool> IsCollisionCallBack{this};
    Property<bool> IsTrigger{this};
    Property<bool> isExpander{this};
    /// The part is welded, and so gets no body.
    Property<bool> IsSplit{this};
    Property<int32_t> CollisionGroupId{this};
    Property<float> Density{this};
    /// Static friction; the dynamic one is half of it.
    Property<float> Friction{this};
    Property<float> Bounciness{this};
    /// How much this surface counts where a belt or an avatar mixes two frictions.
    Property<float> FrictionWeight{this, 1.0f};
    /// Follows from volume and density.
    Property<float> Mass{this};

    /// That of the moving body or assembly, else the stored one, which on an anchored part is the speed of its surface.
    Vector3 GetVelocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 StoredVelocity() const { return velocity_; }
    /// The same in rad/s.
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    /// Anchored, solid and given a velocity: it carries what touches it.
    bool IsBelt() const { return isBelt_; }

    /// The part's own body, or null.
    physics::Body* Rigidbody() const { return rigidbody_.Get(); }
    /// The same; with `add`, an active part that is not welded gets one first, even when it is anchored.
    physics::Body* GetRigidbody(bool add);
    /// The own body or else the assembly's; null when there is neither.
    physics::Body* MovingBody() const;
    /// Those on the part's own node, without the touching trigger of physics synchronisation.
    std::vector<physics::Collider*> GetColliders() const;

    void Awake();
    /// Gives the part a body if it should have one, and decides whether that is kinematic.
    void InitRigidbody();
    /// The part's colliders have been built; with `isUpdate`, not for the first time. `built`, where the caller has
    /// just made every one of them, is what GetColliders would list.
    void ColliderFinish(bool isUpdate, std::optional<std::span<physics::Collider* const>> built = std::nullopt);
    /// Makes each collider solid or a trigger, and convex where it has to be.
    void OnCanCollide();
    /// Takes the values of the material's row, unless they are custom, and gives the colliders their surface.
    void RefresPhysicshMaterial();
    /// Decides whether the part is a belt, and which collision listeners it needs.
    void DeterminIsBelt();
    /// Like setting Active, but neither saved nor replicated: for the parts of a tool that is held.
    void SetActiveNotSync(bool active);

    /// False while a joint, a body mover or a seated avatar needs the body.
    bool IsCanRemoveRigidbody() const;
    /// Destroys the body of an anchored part that has no use for one.
    void CheckRemoveRigidbody();

    /// Has a welded part's assembly work out its body again, at the end of the frame.
    void RefreshSplitTree();

    /// A client has received the part's physical state, and may simulate it from now on.
    void EnableDynamic();
    bool GetPhySyncState() const { return isPhysSyn_; }

private:
    /// What the four surface properties were when custom physics was last on.
    struct CustomValues {
        float density;
        float friction;
        float bounciness;
        float frictionWeight;
    };

    QVScenePrimitive& Part() const;

    void AddRigidbody();
    void RemoveRigidbody();
    void SetRigidBodyKinematic();
    void RemoveSyncComponent(bool syncTransform);
    void OnActive(bool syncTransform);
    void OnAnchored();
    void OnUseGravity();
    void OnMass();
    void SetSplitTreeAnchored();
    /// MovingBody, unless that is kinematic.
    physics::Body* DynamicBody() const;
    void OnVelocity();
    void OnAngularVelocity();

    void SetCanCollide(bool canCollide);
    bool CheckCollide(bool wanted) const;
    void FitMeshCollider(physics::MeshCollider& collider) const;
    /// OnCanCollide and RefresPhysicshMaterial for these colliders, which are the part's.
    void FitColliders(std::span<physics::Collider* const> colliders);
    /// Returns whether the material's row has changed the density, whose mass is then worked out already.
    bool SetSurface(std::span<physics::Collider* const> colliders);
    void FreeSeatedBodyPart();

    void SetIsCustomPhysics(bool custom);
    /// False when nothing changes.
    bool SetSurfaceValue(Property<float>& field, float CustomValues::*kept, float value);
    /// Returns whether the row has changed the density and the mass has followed.
    bool TakeMaterialRow();
    void OnDensity();

    void ListenToCollisions(Node& node);
    void ListenToStayingContacts(Node& node);

    bool isBelt_ = false;
    bool isPhysSyn_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    std::optional<CustomValues> custom_;
    Handle<physics::Body> rigidbody_;
    Handle<Component> behaviourCallBack_;
    Handle<Component> collisionStay_;
};

}  // namespace qv
