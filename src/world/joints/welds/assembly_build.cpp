/*
 * Rebuilds a welded assembly in one pass whenever its set of parts has changed. Parts that left
 * are released first, while the compound body can still tell how fast they moved. The members are
 * then recorded with pose, mass and momentum, and lose their own bodies. After that the node is
 * placed, the members are hung under it at their recorded poses, and the compound body receives
 * their mass, centre and momentum. The order matters: a pose read after the node has moved would
 * already have been carried along with it.
 */
#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "net/room/room_hooks.h"
#include "world/joints/ownership/body_authority.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/roles.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/vector3_extensions.h"

namespace qv {
namespace {

constexpr TransformOptions kUnmarked{.sync = false};
// For putting a part back at the world pose it was recorded at.
constexpr TransformOptions kInPlace{.sync = false, .resetWheelPos = false, .updateGpu = false};
/// An origin that moves by no more than this decimal place leaves passengers and joints where they are.
constexpr int32_t kShiftDecimals = 2;
/// Keeps a wheel from starting exactly at the middle of its travel.
constexpr float kWheelLift = 0.001f;

bool IsSimulating() {
    return QVAppService::sharedInstance().PhysicsSimulationEnabled;
}

// Being directly under an avatar is not enough: the parent's parent must be the avatar.
bool IsHeldHook(const QVScenePrimitive& part) {
    return part.IsKindOf(QVHookIndex) && part.GetParent() && EntityExtension::IsAvatar(part.GetParent()->GetParent());
}

/// The avatar that sits on the seat now; 0 for none, and for one that has got up and whose leave is not applied yet.
int32_t OccupantOf(const QVScenePrimitive& part) {
    const auto* seat = part.As<WeldedSeat>();
    return seat && part.IsOccupiedSeat() ? seat->OccupantGuid() : 0;
}

void SetPose(QVBasePrimitive& object, Vector3 position, Quaternion rotation, TransformOptions options) {
    object.Transform.SetDerivedLocalPosition(position, Coordinate::World, options);
    object.Transform.SetDerivedLocalOrientation(rotation, Coordinate::World, options);
}

// Copies the pose from the engine node into the object's own transform; without a node nothing
// changes.
void TakeNodePose(QVBasePrimitive& object, TransformOptions options) {
    if (const Node* node = object.GetGameObject()) SetPose(object, node->Position(), node->Rotation(), options);
}

}  // namespace

/// One build of an assembly: it sets free the parts that have left, places the node among the members, hangs them
/// under it where they stand, and gives the compound body their mass and momentum. The assembly counts as building for
/// as long as this lives.
class AssemblyBuild {
public:
    // The assembly must have a node, which is dereferenced here; UpdateSplitTree checks that
    // first.
    explicit AssemblyBuild(QVSplitParent& assembly)
        : assembly_(assembly), tree_(assembly.SplitTree), node_(*assembly.GetGameObject()) {
        assembly_.isExecuteing = true;
    }
    // A copy would clear the building flag when it died, while the first build still ran.
    AssemblyBuild(const AssemblyBuild&) = delete;
    ~AssemblyBuild() { assembly_.isExecuteing = false; }

    void Execute();

private:
    struct Member {
        QVScenePrimitive* part;
        // World pose, taken before the node moves, so that Hang can restore it.
        Vector3 position;
        Quaternion rotation;
        // Velocity times mass in world space; zero when there is nothing to hand over to the
        // compound body.
        Vector3 momentum;
        /// It has had another body until now.
        bool isNew;
        /// What the build needs of its physics, read once while it is recorded.
        float mass = 0;
        // One anchored member is enough to hold the whole assembly still.
        bool isAnchored = false;
        bool usesGravity = false;
        bool reportsCollisions = false;
        bool isBelt = false;
    };

    /// False on a client until the server has announced the first build.
    bool IsPlaced() const { return assembly_.IsCreateFinish || !assembly_.IsCreateByServer; }
    physics::Body* DynamicBody() const;
    bool Any(bool Member::*wish) const;

    void Release(QVScenePrimitive& part);
    void ReleaseNodes(QVScenePrimitive& part);
    void RecordMembers();
    void Record(QVScenePrimitive& part, bool isAdded);
    void RecordSeat(QVScenePrimitive& part);
    void PlaceNode();
    void Hang(Member& member, bool nodeHasMoved);
    void HangWheelCollider(const Member& member, WeldedWheel& wheel);
    void AddOrDropBody();
    void SetUpBody(physics::Body& body);
    Vector3 LocalCenterOfMass() const;
    void SetUpListenersAndHooks();
    void UpdateJoints(bool hasShifted);
    void FinishFirstBuild();

    QVSplitParent& assembly_;
    QVSplitTreeComponent& tree_;
    Node& node_;
    std::vector<Member> members_;
    /// Where the origin belongs; on a client the node may not be there yet.
    Vector3 origin_;
    float totalMass_ = 0;
    // The last hook that was recorded, if there are several.
    QVScenePrimitive* hook_ = nullptr;
    QVScenePrimitive* vehicleSeat_ = nullptr;
    bool hasWheel_ = false;
    // Known once the wheel colliders are hung, so AddOrDropBody and SetUpBody must come after
    // Hang.
    bool hasDrivenWheel_ = false;
};

// A call that arrives from within a build is dropped, not queued. The temporary lives to the end
// of the statement, so the flag covers all of Execute and is cleared on each way out of it.
void QVSplitTreeComponent::UpdateSplitTree() {
    if (Assembly().GetGameObject() && !Assembly().isExecuteing) AssemblyBuild(Assembly()).Execute();
}

void AssemblyBuild::Execute() {
    // Consumed once. It must set IsCreateFinish before anything below asks IsPlaced.
    const bool syncFinish = std::exchange(assembly_.syncFinish, false);
    if (syncFinish) assembly_.IsCreateFinish = true;
    tree_.isDoomed_ = false;
    // The list is swapped for an empty one before the walk, so a removal noted during a release
    // goes into the new list and not into the one being walked. Releasing before PlaceNode keeps
    // the departing nodes from being dragged along when the node moves.
    for (const auto& [guid, part] : std::exchange(tree_.removed_, {})) {
        if (part) Release(*part);
    }
    RecordMembers();
    // Inactive parts and parts without a node are not recorded, so an assembly that has just those
    // left is destroyed too.
    if (members_.empty()) return assembly_.Destroy();

    const Vector3 oldPosition = node_.Position();
    const Quaternion oldRotation = node_.Rotation();
    PlaceNode();
    // An exact comparison, since even a tiny move carries the children along; the joints below use
    // the coarser kShiftDecimals.
    const bool nodeHasMoved = node_.Position() != oldPosition || node_.Rotation() != oldRotation;
    for (Member& member : members_) Hang(member, nodeHasMoved);

    assembly_.recordAnchored = Any(&Member::isAnchored);
    assembly_.recordUseGravity = Any(&Member::usesGravity);
    const bool mayMark = (assembly_.IsHandleLock || assembly_.recordAnchored) && QVSplitParent::SyncSplitParentPos;
    // The first build sets the pose with sync on; later ones do so just for a locked or anchored
    // assembly while SyncSplitParentPos is set.
    TakeNodePose(assembly_, {.sync = !tree_.init_ || mayMark});

    tree_.recordMass_ = totalMass_;
    // Measured from the node's pose, so it has to follow PlaceNode.
    tree_.recordCenterOfMass_ = LocalCenterOfMass();
    AddOrDropBody();
    if (physics::Body* body = tree_.Rigidbody()) SetUpBody(*body);
    // The members already hang under the node and ride along. SetUpBody has applied its impulses
    // by now, at the positions recorded before this move.
    if (syncFinish && tree_.InitPosition != Vector3{}) node_.SetPosition(std::exchange(tree_.InitPosition, {}));
    SetUpListenersAndHooks();

    // Compares with where the origin belongs, not with the node, which on a client may not have
    // been moved yet.
    const bool hasShifted = !Vector3Extensions::EqualApproximately(oldPosition, origin_, kShiftDecimals);
    if (hasShifted) assembly_.ResetFixedPosition();
    UpdateJoints(hasShifted);
    if (!std::exchange(tree_.init_, true) && !assembly_.IsDestroyed()) FinishFirstBuild();
    // Cleared last, because PlaceNode and UpdateJoints read both flags.
    tree_.isChildChange_ = false;
    tree_.isHasRemove_ = false;
}

physics::Body* AssemblyBuild::DynamicBody() const {
    physics::Body* body = tree_.Rigidbody();
    return body && !body->IsKinematic() ? body : nullptr;
}

bool AssemblyBuild::Any(bool Member::*wish) const {
    return std::ranges::any_of(members_, [&](const Member& member) { return member.*wish; });
}

// Sets one departed part free: its nodes leave the assembly, it gets its own physics back, and it
// carries on with the motion that it had as a member.
void AssemblyBuild::Release(QVScenePrimitive& part) {
    if (tree_.GetHook() == &part) {
        tree_.hook_ = nullptr;
        tree_.IsHook = false;
    }
    if (part.SplitParent()) {
        // It has been welded into another assembly since, which may have been built already.
        for (Node* node : {part.GetGameObject(), part.WheelColliderNode()}) {
            if (node && node->Parent() == &node_) EngineObjectFactory::SetParent(node, part.owner);
        }
        return;
    }
    ReleaseNodes(part);
    QVPhysicsPropertyComponent& physics = part.PhysicsProperty;
    physics.InitRigidbody();
    if (!part.IsActive) return;
    if (!IsSimulating()) {
        physics.SetVelocity({});
        physics.SetAngularVelocity({});
    } else if (physics::Body* body = DynamicBody()) {
        // The velocity at the part's own place includes the spin: a part 3 units from the axis of
        // a body that turns in place at 2 radians per second leaves at 6 units per second. A
        // kinematic assembly hands nothing over.
        physics.SetVelocity(body->PointVelocity(part.Transform.WorldPosition()));
    }
    part.UpdateJoint();
}

// A held hook takes the assembly node's place under that node's parent, and the assembly goes to
// its owner instead. Other parts go to their own owner, except humanoid ones, whose node stays
// where it is.
void AssemblyBuild::ReleaseNodes(QVScenePrimitive& part) {
    Node* node = part.GetGameObject();
    if (node && IsHeldHook(part)) {
        // The hook stays in the hand, and the rest drops.
        node->SetParent(node_.Parent());
        TakeNodePose(part, kUnmarked);
        EngineObjectFactory::SetParent(&node_, assembly_.owner);
    } else if (node && !EntityExtension::IsHumaniodPart(&part)) {
        EngineObjectFactory::SetParent(node, part.owner);
        part.PhysicsProperty.Active.Set(true);
        // Release has already cleared the hook if it was this part, so a hook found here is one
        // that stays behind.
        const auto* hook = dynamic_cast<WeldedHook*>(tree_.GetHook());
        if (hook && hook->GetOwnerAvatar(false)) part.PhysicsProperty.CanCollide.Set(true);
        TakeNodePose(part, kUnmarked);
    }
    if (Node* collider = part.WheelColliderNode()) {
        EngineObjectFactory::SetParent(collider, part.owner);
        collider->SetActive(false);
        if (auto* wheel = part.As<WeldedWheel>()) wheel->StopDriving();
    }
}

// Fills members_ from the current parts and then from the added ones, which become current. The
// seat list is emptied first because Record fills it again.
void AssemblyBuild::RecordMembers() {
    tree_.seats_.clear();
    members_.reserve(tree_.current_.Size() + tree_.added_.Size());
    for (const auto& [guid, part] : tree_.current_) {
        if (part) Record(*part, false);
    }
    for (const auto& [guid, part] : std::exchange(tree_.added_, {})) {
        if (!part) continue;
        tree_.current_.TryAdd(guid, part);
        Record(*part, true);
    }
}

void AssemblyBuild::Record(QVScenePrimitive& part, bool isAdded) {
    const Node* node = part.GetGameObject();
    // Such a part stays in the list, but adds nothing to mass, origin or momentum in this build.
    if (!part.IsActive || !node) return;
    Member member{&part, node->Position(), node->Rotation(), {}, isAdded};

    hasWheel_ = hasWheel_ || part.IsKindOf(QVWheelIndex);
    // For a driven wheel that is already running, the collider says where the wheel is; otherwise
    // the collider is brought to the part.
    if (Node* collider = part.WheelColliderNode(); collider && collider->IsActiveSelf() && part.IsDrivenWheel()) {
        member.position = collider->Position();
    } else if (collider) {
        collider->SetPosition(member.position);
    }
    if (part.IsKindOf(QVHookIndex)) hook_ = &part;
    if (part.As<WeldedSeat>()) RecordSeat(part);

    // Read here, where the part is at hand: a later pass over thousands of members would wait for each of them again.
    const QVPhysicsPropertyComponent& physics = part.PhysicsProperty;
    member.mass = physics.Mass();
    member.isAnchored = physics.Anchored();
    member.usesGravity = physics.UseGravity();
    member.reportsCollisions = physics.IsCollisionCallBack() && physics.CanCollide();
    member.isBelt = physics.IsBelt();
    totalMass_ += member.mass;
    // A part with its own body brings the momentum of that body, which must go because the
    // compound body takes over. One without a body counts its stored velocity just when it is
    // being added: the motion of an older member is already in the compound body, and would be
    // counted again at each build.
    if (physics::Body* body = physics.Rigidbody()) {
        if (!body->IsKinematic()) member.momentum = body->Velocity() * body->Mass();
        // The engine joints on either side of it go with it.
        body->DestroyImmediate();
        part.DestroyPhySyncComponent(false);
    } else if (isAdded) {
        member.momentum = physics.StoredVelocity() * physics.Mass();
    }
    members_.push_back(member);
}

void AssemblyBuild::RecordSeat(QVScenePrimitive& part) {
    tree_.seats_.emplace_back(part);
    const int32_t occupant = OccupantOf(part);
    // The first vehicle seat is kept unless it is empty and a later one is occupied.
    if (part.IsKindOf(QVVehicleSeatIndex) && (!vehicleSeat_ || (occupant != 0 && OccupantOf(*vehicleSeat_) == 0))) {
        vehicleSeat_ = &part;
    }
    if (occupant == 0) return;
    tree_.AddRider(occupant);
    // With the flag set, SetUpBody does not call InitVehicleCenter, so the centre is not set anew
    // under a rider.
    tree_.isResetCarCenter = true;
}

// The node takes the hook's pose if there is a hook. Otherwise it goes to the plain average of the
// members' positions, not weighted by mass: members at x 0, 2 and 7 put it at 3. Execute has
// returned by now if there are no members, so the division is by one at least.
void AssemblyBuild::PlaceNode() {
    tree_.hook_ = hook_;
    Quaternion rotation = node_.Rotation();
    if (hook_) {
        origin_ = hook_->GetGameObject()->Position();
        rotation = hook_->GetGameObject()->Rotation();
    } else {
        tree_.IsHook = false;
        for (const Member& member : members_) origin_ += member.position;
        origin_ /= static_cast<float>(members_.size());
        // When parts have merely left and nobody rides, the node stays put, so the remaining
        // members and their joints need no correction.
        const bool hasOnlyLost = tree_.isHasRemove_ && !tree_.isChildChange_ && tree_.playerGuids.empty();
        if (IsPlaced() && hasOnlyLost) origin_ = node_.Position();
        if (hasWheel_ && vehicleSeat_) rotation = vehicleSeat_->GetGameObject()->Rotation();
    }
    // Until the assembly is placed, origin_ keeps the computed value and the node its position;
    // the rotation is applied regardless.
    if (IsPlaced() && origin_ != node_.Position()) node_.SetPosition(origin_);
    if (rotation != node_.Rotation()) node_.SetRotation(rotation);
}

void AssemblyBuild::Hang(Member& member, bool nodeHasMoved) {
    QVScenePrimitive& part = *member.part;
    part.SetSplitParent(&assembly_);
    // Decided by the node's actual parent, so a part that is current but hangs elsewhere is
    // treated as new too.
    const bool arrives = part.GetGameObject()->Parent() != &node_;
    if (arrives) {
        part.GetGameObject()->SetParent(&node_);
        member.isNew = true;
        // Makes SetUpListenersAndHooks refresh the hooks once the assembly is placed.
        if (IsHeldHook(part)) tree_.isCallBackHook = false;
    }
    // Undoes what the node's move did to its children: if the node went 3 along x, a part recorded
    // at 5 now stands at 8 and is put back to 5. If neither has changed, the write is skipped.
    if (arrives || nodeHasMoved) SetPose(part, member.position, member.rotation, kInPlace);
    if (auto* wheel = part.As<WeldedWheel>(); wheel && part.WheelColliderNode()) HangWheelCollider(member, *wheel);
}

// The part's node must already hang under the assembly's, since its local position is used here as
// one in the node's space.
void AssemblyBuild::HangWheelCollider(const Member& member, WeldedWheel& wheel) {
    Node& collider = *member.part->WheelColliderNode();
    const bool arrives = collider.Parent() != &node_;
    if (arrives) collider.SetParent(&node_);
    collider.SetActive(true);
    if (!arrives && member.part->IsDrivenWheel()) {
        collider.SetPosition(member.position);
    } else {
        // Half the suspension's travel above the part, and a little more: a distance of 0.4 gives
        // 0.201.
        const float lift = wheel.SuspensionDistance() * 0.5f + kWheelLift;
        collider.SetLocalPosition(member.part->GetGameObject()->LocalPosition() + Vector3::Up() * lift);
    }
    wheel.OnWheelColliderPlaced();
    hasDrivenWheel_ = hasDrivenWheel_ || member.part->IsDrivenWheel();
}

Vector3 AssemblyBuild::LocalCenterOfMass() const {
    // Written so that a mass that is not a number ends here as well as zero, before the division.
    if (!(totalMass_ > 0)) return {};
    Vector3 offset;
    for (const Member& member : members_) {
        // Each member counts by its share of the mass: 1 at the node and 3 at a distance of 4 give
        // 3.
        offset += (member.position - node_.Position()) * (member.mass / totalMass_);
    }
    return node_.Rotation().Inverse() * offset;
}

// An anchored assembly sheds its body where that is permitted; one that may not be removed is made
// still in SetUpBody. While an avatar holds the assembly, no body is requested here.
void AssemblyBuild::AddOrDropBody() {
    if (assembly_.recordAnchored) {
        if (tree_.IsCanRemoveRigidbody()) QVEntityManager::AddRemoveRigidbody(assembly_);
        assembly_.DestroyPhySyncComponent(true);
    } else if (!tree_.IsHeldByAvatar()) {
        assembly_.AddPhySyncNetComponent(tree_.GetRigidbody(true));
        BodyAuthority* authority = PhysicsHelper::GetNeedSyncNetComponent(&assembly_);
        if (authority && hasDrivenWheel_) authority->isSmoothSync = true;
    }
}

// Mass and centre are set before the impulses, because the body's response to them depends on
// both.
void AssemblyBuild::SetUpBody(physics::Body& body) {
    if (body.Mass() != totalMass_) body.SetMass(totalMass_);
    const bool isStill = assembly_.recordAnchored || (assembly_.IsCreateByServer && !assembly_.GetPhySyncState());
    // The editor holds what it drags still by itself.
    if (node_.Layer() != LayerDefine::SelectedLayer) body.SetKinematic(isStill);

    if (!hasDrivenWheel_) {
        body.SetCenterOfMass(tree_.recordCenterOfMass_);
    } else if (vehicleSeat_ && assembly_.IsCreateFinish && !std::exchange(tree_.isResetCarCenter, true)) {
        vehicleSeat_->As<WeldedSeat>()->InitVehicleCenter(body);
    }
    // Read back, because the seat may have chosen another centre than the computed one.
    tree_.recordCenterOfMass_ = body.CenterOfMass();
    body.SetUseGravity(assembly_.recordUseGravity);
    if (isStill) return;
    for (const Member& member : members_) {
        if (member.momentum != Vector3{}) {
            // Applied where the member stands, so it can turn the body as well as push it. A
            // member of mass 1 at speed 8 adds 2 to the speed of an assembly of mass 4.
            body.AddForceAtPosition(member.momentum, member.position, physics::ForceMode::Impulse);
        }
    }
}

void AssemblyBuild::SetUpListenersAndHooks() {
    tree_.AddCollisionCallBack(Any(&Member::reportsCollisions));
    tree_.AddCollisionStayCallBack(Any(&Member::isBelt));

    // IsPlaced is asked first, so the request for a refresh waits until the assembly is placed.
    if (IsPlaced() && !std::exchange(tree_.isCallBackHook, true)) {
        for (const Member& member : members_) {
            if (auto* hook = member.part->As<WeldedHook>()) hook->RefreshHook();
        }
    }
    // The last build had a hook and this one has none, so the node goes back to its owner.
    if (std::exchange(tree_.isHadHook_, hook_ != nullptr) && !hook_) {
        EngineObjectFactory::SetParent(&node_, assembly_.owner);
    }
}

void AssemblyBuild::UpdateJoints(bool hasShifted) {
    // The flag for the client's first update stays untouched until then, so that update is put off
    // and not lost.
    if (!IsPlaced()) return;
    const bool isFirstOnClient =
        assembly_.IsClientEntity() && assembly_.IsCreateByServer && !std::exchange(tree_.isFinishUpdateJoint_, true);
    // Engine joints hold their anchors in the node's space, so a node that has moved among its members bends them all.
    const bool anchorsAreStale = hasShifted && (tree_.isChildChange_ || tree_.isHasRemove_ || isFirstOnClient);
    for (const Member& member : members_) {
        if (member.isNew || isFirstOnClient || anchorsAreStale) member.part->UpdateJoint();
    }
}

void AssemblyBuild::FinishFirstBuild() {
    if (assembly_.IsServerEntity()) RoomHooks::Get().assemblyRebuilt.Emit(assembly_);
    physics::Body* body = DynamicBody();
    if (!body || !IsSimulating()) return;
    // Replaces the velocity that the impulses gave; zero counts as not set and leaves it.
    if (tree_.initVelocity_ != Vector3{}) body->SetVelocity(tree_.initVelocity_);
    if (tree_.initAngularVelocity_ != Vector3{}) body->SetAngularVelocity(tree_.initAngularVelocity_);
}

}  // namespace qv
