/*
 * Queues welded assemblies for rebuilding and ties their life cycle to the parts and riders on
 * them. Changes in membership call AddUpdateEntity, which puts the assembly in its world's queue
 * and connects ExecuteSplitTree to the update hook. That call empties the queue and has each
 * active assembly's SplitTree build itself, and the hook is let go once both queues are empty. The
 * rest carries velocity across a split, holds back early client positions and looks after riders
 * on waking, sleep, removal and change of authority.
 */
#include "world/joints/welds/split_parent.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/tag_define.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/body.h"
#include "engine/tasks/guarded_call.h"
#include "world/joints/roles.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

// Keyed by GUID, so three changes to one assembly before the next run leave one entry and cost one
// build.
PerWorld<OrderedMap<int32_t, Handle<QVSplitParent>>> rebuildQueues;

/// The fixed steps call for the builds only while one is queued in either world.
Subscription& EachStep() {
    static Subscription subscription;
    return subscription;
}

void StopIfNoneQueued() {
    if (rebuildQueues.server.Empty() && rebuildQueues.client.Empty()) EachStep().Disconnect();
}

}  // namespace

void QVSplitParent::ExecuteSplitTree(int32_t owner) {
    if (rebuildQueues[owner].Empty()) return StopIfNoneQueued();
    // The queue is swapped for an empty one first, so an assembly queued during a build waits for
    // the next run and does not disturb this loop. Inactive assemblies are dropped, not kept for
    // later.
    for (const auto& [guid, queued] : std::exchange(rebuildQueues[owner], {})) {
        if (QVSplitParent* assembly = queued.Get(); assembly && assembly->IsActive) {
            GuardedCall("building a welded assembly", [assembly] { assembly->SplitTree.UpdateSplitTree(); });
        }
    }
    StopIfNoneQueued();
}

void QVSplitParent::ClearDic(int32_t owner) {
    rebuildQueues[owner].Clear();
    StopIfNoneQueued();
}

const OrderedMap<int32_t, Handle<QVSplitParent>>& QVSplitParent::GetUpdateDicByOwner(int32_t owner) {
    return rebuildQueues[owner];
}

void QVSplitParent::AddUpdateEntity() {
    rebuildQueues[owner][GetGuid()] = this;
    if (!EachStep().IsConnected()) EachStep() = GameUpdateHooks::Get().executeSplitTree.Connect(ExecuteSplitTree);
}

// The entry goes after the build, so a request that the build itself makes for this assembly is
// dropped too.
void QVSplitParent::RebuildNow() {
    SplitTree.UpdateSplitTree();
    rebuildQueues[owner].Remove(GetGuid());
}

void QVSplitParent::OnSplitFinish() {
    syncFinish = true;
    SplitTree.isCallBackHook = false;
    // While isExecuteing is set, no further build is queued from here.
    if (!isExecuteing) AddUpdateEntity();
}

void QVSplitParent::AddJointEntity(const QVEntity& weld) {
    if (!weld.IsDestroyed() && weld.IsMarkDestroyed()) SplitTree.welds_.Insert(weld.GetGuid());
}

void QVSplitParent::RemoveJointEntity(int32_t weldGuid) {
    SplitTree.welds_.Erase(weldGuid);
    // Losing the last weld queues a build; losing an earlier one does not.
    if (SplitTree.welds_.Empty()) AddUpdateEntity();
}

void QVSplitParent::AddDestroyEventCallBack(int32_t guid, std::function<void()> action) {
    destroyActions_.TryAdd(guid, std::move(action));
}

// Needs a body on both sides and a running simulation. If the old assembly moves at 5, this one
// starts at 5. If the old one is kinematic with init_ unset, its own stored 5 is passed on, so a
// chain of splits keeps the speed.
void QVSplitParent::SetInitVelocity(const QVSplitParent& old) {
    const physics::Body* body = EntityExtension::IsValid(&old) ? old.Rigidbody() : nullptr;
    if (!body || !Rigidbody() || !QVAppService::sharedInstance().PhysicsSimulationEnabled) return;
    if (!body->IsKinematic()) {
        SplitTree.initVelocity_ = body->Velocity();
        SplitTree.initAngularVelocity_ = body->AngularVelocity();
    } else if (!old.SplitTree.init_) {
        // It was itself split off in this step, and has yet to start moving.
        SplitTree.initVelocity_ = old.SplitTree.initVelocity_;
        SplitTree.initAngularVelocity_ = old.SplitTree.initAngularVelocity_;
    }
}

void QVSplitParent::ResetFixedPosition() {
    // Walks a copy, so the list may change while avatars respond.
    for (const int32_t guid : std::vector(SplitTree.playerGuids)) {
        if (auto* avatar = Resolve<JointedAvatar>(guid)) avatar->OnSeatShifted();
    }
}

void QVSplitParent::Awake() {
    WeldedAssembly::Awake();
    // Only a wake that finds isAwake_ unset reopens placement on a client, which
    // ApplyLocalPosition tests.
    if (!std::exchange(isAwake_, true) && IsClientEntity()) IsCreateFinish = false;
    Node* node = GetGameObject();
    if (!node) return;
    node->SetTag(TagDefine::SplitParent);
    node->SetLayer(LayerDefine::IgnoreCollisionLayer);
    SplitTree.AddRigidBody();
}

void QVSplitParent::Asleep() {
    // Passengers stay where they are when the node that they ride on goes.
    for (const int32_t guid : SplitTree.playerGuids) {
        const auto* rider = Resolve<QVSceneInfo>(guid);
        Node* node = rider ? rider->GetGameObject() : nullptr;
        if (node && node->Parent() == GetGameObject()) EngineObjectFactory::SetParent(node, owner);
    }
    WeldedAssembly::Asleep();
}

void QVSplitParent::OnRemove() {
    WeldedAssembly::OnRemove();
    if (!CoreFunction::IsDestroyAlling) ResetFixedPosition();
    // Riders are told before the list of them is cleared below. The actions are moved out first,
    // so one that registers another does not alter the map being walked.
    for (const auto& [guid, action] : std::exchange(destroyActions_, {})) action();
    SplitTree.playerGuids.clear();
}

void QVSplitParent::ApplyLocalPosition(Vector3 position, Coordinate frame) {
    // The members of an assembly that a client has not placed yet stand right already, and must not be dragged along.
    const bool isUnplaced = IsClientEntity() && IsCreateByServer && !IsCreateFinish && !isExecuteing &&
                            SplitTree.GetCurrChildCount() > 0 && Approximately(GetGameObject()->LocalPosition(), {});
    // With the node still at zero, a local (4, 0, 0) goes to InitPosition and the node stays put.
    // A zero position, or one in another frame, is applied as usual.
    if (isUnplaced && frame == Coordinate::Local && !Approximately(position, {})) {
        SplitTree.InitPosition = position;
    } else {
        WeldedAssembly::ApplyLocalPosition(position, frame);
    }
}

std::optional<std::vector<QVEntity*>> QVSplitParent::GetBoundsMembers() const {
    const std::vector<QVScenePrimitive*> members = Members();
    return std::vector<QVEntity*>(members.begin(), members.end());
}

// Matters only to the client that now has authority: it wakes a sleeping body, then reseats the
// occupants it also has authority over.
void QVSplitParent::AuthorityChange(int32_t) {
    if (!IsClientEntity() || !IsOwnAuthority()) return;
    if (physics::Body* body = Rigidbody(); body && body->IsSleeping()) body->WakeUp();
    for (const Handle<QVScenePrimitive>& part : std::vector(SplitTree.SeatList())) {
        const auto* seat = dynamic_cast<WeldedSeat*>(part.Get());
        auto* occupant = seat && part->IsOccupiedSeat() ? Resolve<QVSceneInfo>(seat->OccupantGuid()) : nullptr;
        if (auto* avatar = dynamic_cast<JointedAvatar*>(occupant); avatar && occupant->IsOwnAuthority()) {
            avatar->SitDownAgain(*part);
        }
    }
}

}  // namespace qv
