/*
 * Puts an avatar on a seat, holds it there and takes it off again. SitDown places the avatar,
 * drops whatever held it before and then picks a hold: where this process simulates the avatar, a
 * fixed joint to the seat's body; elsewhere, a kinematic body whose parent constraint follows the
 * seat's node. GetUpSeat undoes whichever hold is in place. Both leave work behind in step
 * counters, which FixedStep finishes some physics steps later. A new hold must therefore settle or
 * cancel the counts of the old one, which is what lets SitDown run again on an avatar that is
 * already seated.
 */
#include "characters/avatar/seating.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/commands/state_commands.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/avatar/states/player_base_state.h"
#include "characters/vehicles/base_seat.h"
#include "characters/vehicles/vehicle_center.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/joint_entity.h"
#include "core/object_model/placed/node_bounds.h"
#include "engine/physics/parent_constraint.h"
#include "engine/ragdoll/ragdoll.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

using EntityExtension::IsValid;

/// In the seat's own space.
constexpr Vector3 kSeatSurface{0, 0.5f, 0};
// Also in the seat's own space, so it turns over with the seat; StepOff relies on that to notice
// an overturned one.
constexpr Vector3 kSeatExit{0, 1, 0};
constexpr float kExitLift = 1;
constexpr physics::FixedJoint::Projection kSeatProjection{.distance = 0.05f, .angle = 10};
constexpr float kStandInShare = 0.98f;
constexpr float kTouchRadiusOnFoot = 0.1f;

/// How far below the seat's surface the avatar's origin lies.
float HipOffset(float heightScale) {
    // A scale of 1 gives 0.3 and 2 gives 0.6, but 0.5 gives only 0.05, because below 1 the scale
    // counts twice. The value jumps at 1: 0.9 still gives 0.162.
    return 0.2f * heightScale * (heightScale >= 1 ? 1.5f : heightScale);
}

bool IsVehicleSeat(const QVEntity& seat) {
    return seat.IsKindOf(QVVehicleSeatIndex);
}

/// Made if it is missing.
physics::Body* SeatBody(QVScenePrimitive& seat) {
    // A seat welded into an assembly is carried by the assembly's body, so that is the one to
    // fasten to. The result can still be null, which SitDown checks.
    WeldedAssembly* assembly = seat.SplitParent();
    if (!assembly) return seat.PhysicsProperty.GetRigidbody(true);
    assembly->AddRigidBody();
    return assembly->Rigidbody();
}

/// Whether the node of a simulated rider must hang under the seat's body, because that is moved from outside.
bool RidesAsChild(const QVScenePrimitive& seat) {
    // The hook is asked only where the seat is under server authority. If it reports automatic
    // ownership, being a client entity decides instead of authority over the seat. A seat outside
    // an assembly never takes the rider as a child.
    const bool automatic =
        seat.IsServerAuthority() && AvatarHooks::Call(AvatarHooks::Get().isNetworkOwnershipAuto, seat);
    return IsValid(seat.SplitParent()) && !(automatic ? seat.IsClientEntity() : seat.IsOwnAuthority());
}

void SetRagdollShown(QVAvatar& avatar, bool shown) {
    if (anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar()) ragdoll->GetNode().SetActive(shown);
}

void RaiseSeatEvent(QVEventType event, const QVAvatar& avatar, const QVEntity& seat) {
    LuaCmdService::CallLuaEvent(seat.owner, LuaCmdService::OnlyEventType, event, avatar.GetGuid(), seat.GetGuid());
}

Node& MakeStandInBox(std::string name, int32_t owner) {
    Node& node = EngineObjectFactory::CreateGameObject(std::move(name), owner);
    // A trigger until FitStandInBox has given it a place and a size, so that an unfitted box
    // pushes nothing.
    node.AddComponent<physics::BoxCollider>().SetTrigger(true);
    return node;
}

void FitStandInBox(Node* box, const QVScenePrimitive* part, physics::Body& seatBody) {
    const Node* partNode = part ? part->GetGameObject() : nullptr;
    if (!box || !partNode) return;
    // On a later fitting the box already hangs under the seat's body, whose scale would multiply
    // the world scale that is set below as a local one.
    EngineObjectFactory::SetParent(box, part->owner);
    box->SetPositionAndRotation(partNode->Position(), partNode->Rotation());
    box->SetLocalScale(partNode->WorldScale());
    const Bounds bounds = GameObjectExtensions::CalculateMeshBounds(*partNode);
    auto& collider = *box->GetComponent<physics::BoxCollider>();
    collider.SetCenter(bounds.center);
    // Extents are half sizes, hence the 2: an extent of 0.5 gives a side of 0.98, slightly inside
    // the mesh bounds.
    collider.SetSize(bounds.extents * (2 * kStandInShare));
    box->SetParent(&seatBody.GetNode());
    collider.SetTrigger(false);
}

/// True on the step that takes it to zero.
bool CountDown(int& steps) {
    // A count at zero stays there and returns false, so each count that is started fires once: one
    // set to 20 returns true on the twentieth call.
    return steps > 0 && --steps == 0;
}

}  // namespace

QVScenePrimitive* AvatarSeating::SubjectSeat() const {
    return seat_.Get();
}

physics::Body* AvatarSeating::ConnectedBody() const {
    return connectedBody_.Get();
}

physics::FixedJoint* AvatarSeating::SeatJoint() const {
    return seatJoint_.Get();
}

bool AvatarSeating::IsFollowing() const {
    // The constraint component outlives a ride and is merely disabled, so its presence alone does
    // not mean that the avatar follows a seat.
    return parentConstraint_ && parentConstraint_->IsEnabled();
}

bool AvatarSeating::AvatarHavSitDown() const {
    return seatJoint_ || IsFollowing();
}

bool AvatarSeating::IsCanEnterSeat() const {
    return IsValid(&avatar_) && !avatar_.IsLostControl();
}

void AvatarSeating::SitDown(QVScenePrimitive* seat, bool isSendLua) {
    if (!avatar_.Rigidbody() || !IsValid(seat) || !seat->IsKindOf(QVBaseSeatIndex)) return;
    const bool simulated = avatar_.IsOwnAuthority();
    // An avatar that has lost control may not sit, and the claim on the seat is cleaned up so that
    // it does not stay reserved for it.
    if (simulated && avatar_.IsLostControl()) {
        PhysicsHelper::CleanSeatState(seat->As<QVBaseSeat>());
        return;
    }
    physics::Body* seatBody = SeatBody(*seat);
    // The last refusal. The avatar has not been touched up to here, so an early return leaves it
    // as it was.
    if (!seatBody || !seatBody->GetNode().IsActiveInHierarchy()) return;

    SetRagdollShown(avatar_, false);
    avatar_.SetFreezeRotation(false);
    connectedBody_ = seatBody;
    if (QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(seat))
        assembly->SplitTree.AddRider(avatar_.GetGuid());
    // Placing comes before fastening: the joint holds the pose in which it finds the two bodies,
    // and the constraint takes its offset from the avatar's current position.
    PlaceOn(*seat->GetGameObject());
    DestroyJointAndBoxes();
    seat_ = seat;
    if (simulated) {
        FastenByJoint(*seat, *seatBody);
    } else {
        FollowByConstraint(*seat->GetGameObject());
        PhysicsHelper::InitVehicleCenter(seat->As<QVBaseSeat>(), seatBody);
    }
    WidenAuthTouch(*seat);
    EnterSeatState(*seat, isSendLua);

    // Tells this client that somebody else's avatar took a vehicle seat. The assembly's GUID is
    // sent instead of the seat's, since passengers sit on other seats of the same assembly.
    if (seat->IsClientEntity() && IsValid(seat->SplitParent()) && IsVehicleSeat(*seat) && !avatar_.IsLocalPlayer()) {
        QVEventService::SendIn(CLIENT_OWNER, EventTypeOtherPlayerSeatDown, seat->SplitParent()->GetGuid());
    }
}

void AvatarSeating::PlaceOn(const Node& seatNode) {
    // For an unscaled, upright seat at height 0 and a hip scale of 1, the origin ends up at 0.5 -
    // 0.3 = 0.2.
    const Vector3 position = seatNode.TransformPoint(kSeatSurface) - seatNode.Up() * HipOffset(avatar_.HipHeightScale);
    avatar_.GetGameObject()->SetPositionAndRotation(position, seatNode.Rotation());
}

void AvatarSeating::FastenByJoint(QVScenePrimitive& seat, physics::Body& seatBody) {
    // Following switched the collisions off, and just after getting up they are still off while
    // the count runs. They come back at once here, and the count is cleared below so that
    // FixedStep does not later put the saved kinematic flag on a simulated body.
    if (IsFollowing() || stepsToCollide_ > 0) avatar_.DisableAvatarCollide(false);
    if (parentConstraint_) parentConstraint_->SetEnabled(false);
    stepsToCollide_ = 0;

    jointList_.clear();
    // Walks a copy, so the avatar's own list may change while joints are deactivated.
    for (const int32_t guid : std::vector(avatar_.ConnectJoints())) {
        auto* joint = avatar_.Resolve<QVJoint>(guid);
        if (!IsValid(joint) || joint->GetJoint().IsJointAvatar) continue;
        jointList_.emplace_back(joint);
        // A joint between the avatar and this very seat would compete with the seat joint. The
        // others stay linked but are remembered too, and GetUpSeat activates the whole list.
        if (joint->ParentJoint() == &seat || joint->TargetJoint() == &seat) joint->OnJointDisActive();
    }

    Node& node = *avatar_.GetGameObject();
    node.SetParent(RidesAsChild(seat) ? &seatBody.GetNode() : &EngineObjectFactory::GetRoot(avatar_.owner));
    avatar_.Rigidbody()->SetKinematic(false);
    // Takes over the seat's speed at this point, so that the new joint need not drag a resting
    // body up to the speed of a moving vehicle.
    avatar_.Rigidbody()->SetVelocity(seatBody.PointVelocity(node.Position()));
    seatJoint_ = node.AddComponent<physics::FixedJoint>();
    seatJoint_->SetConnectedBody(&seatBody);
    seatJoint_->SetProjection(kSeatProjection);
    // Weightless only at first: FixedStep ends this once the count set below has run out, and
    // sitting down again restarts it.
    seatJoint_->SetWeightless(true);
    stepsToWeight_ = resetFixedTimeCount;
}

void AvatarSeating::FollowByConstraint(Node& seatNode) {
    // While it follows one seat, or has only just left it, the body is kinematic because of that.
    if (!IsFollowing() && stepsToCollide_ == 0) wasKinematic_ = avatar_.Rigidbody()->IsKinematic();
    // Cancels a restore still pending from the last seat, which would otherwise switch collisions
    // back on in the middle of the ride.
    stepsToCollide_ = 0;
    avatar_.Rigidbody()->SetKinematic(true);
    avatar_.DisableAvatarCollide(true);

    Node& node = *avatar_.GetGameObject();
    parentConstraint_ = node.GetOrAddComponent<physics::ParentConstraint>();
    // The offset is turned into the seat's axes, so it swings round with the seat.
    parentConstraint_->Follow(&seatNode, seatNode.InverseTransformDirection(node.Position() - seatNode.Position()));
    parentConstraint_->SetEnabled(true);

    headBox_ = MakeStandInBox("HeadCollider", avatar_.owner);
    chestBox_ = MakeStandInBox("ChestCollider", avatar_.owner);
    // With the avatar's own collisions off, the boxes are to take over, but they stay triggers
    // until this count ends and ResetColloer fits them.
    NeedResetColloer();
}

// A driver claims what touches the whole vehicle, and a passenger nothing.
void AvatarSeating::WidenAuthTouch(QVScenePrimitive& seat) {
    physics::SphereCollider* sphere = avatar_.AuthTouch();
    WeldedAssembly* assembly = seat.SplitParent();
    if (!sphere || !avatar_.IsServerEntity() || !assembly || !assembly->GetGameObject()) return;
    sphere->SetEnabled(IsVehicleSeat(seat));
    if (!IsVehicleSeat(seat)) return;
    // The radius only ever grows here: 0.1 with assembly extents of (3, 4, 0) becomes 5. StepOff
    // brings it back to the size used on foot.
    sphere->SetRadius(std::max(sphere->Radius(), assembly->GetBounds().extents.Magnitude()));
    avatar_.VehicleState.TriggerCollider = sphere;
    avatar_.VehicleState.SphereRadius = 1;
}

void AvatarSeating::EnterSeatState(QVScenePrimitive& seat, bool isSendLua) {
    // With authority over the state, the seat state is entered or switched through HumanoidSeat
    // and `isSendLua` is not looked at. Otherwise the state is only set to match, and the script
    // event is raised here on request.
    if (avatar_.IsOwnStateAuthority()) {
        PhysicsHelper::HumanoidSeat(avatar_, &seat);
        PhysicsHelper::UpdatePlayerSeatStateData(&seat);
        return;
    }
    CoreFunction::ServerPlayerStateExitEvent(avatar_);
    avatar_.PlayerStateManager.ChangeUnOwnAuthorityPlayerState(PlayerActionStatus::Seat);
    if (!isSendLua) return;
    RaiseSeatEvent(IsVehicleSeat(seat) ? QVEventType::onEnterDriveState : QVEventType::onEnterSeatState, avatar_, seat);
}

void AvatarSeating::OtherPlayerSeatDown(int32_t assemblyGuid) {
    // Concerns passengers only; an avatar in a vehicle seat, or in no assembly, ignores the news.
    const WeldedAssembly* assembly = seat_ && !IsVehicleSeat(*seat_) ? seat_->SplitParent() : nullptr;
    if (assembly && assembly->GetGuid() == assemblyGuid && assembly->Rigidbody()) {
        avatar_.GetGameObject()->SetParent(&assembly->Rigidbody()->GetNode());
    }
}

void AvatarSeating::OnAuthorityChange() {
    if (!avatar_.IsSeatState() || !IsValid(seat_.Get()) || !avatar_.GetGameObject()) return;
    if (IsValid(seat_->SplitParent())) {
        if (seat_->IsOwnAuthority()) {
            EngineObjectFactory::SetParent(avatar_.GetGameObject(), avatar_.owner);
        } else if (connectedBody_) {
            avatar_.GetGameObject()->SetParent(&connectedBody_->GetNode());
        }
    }
    // Sits down again on the same seat, which swaps joint for constraint or the reverse to suit
    // the new authority. Scripts are not told, because nobody took a new seat.
    SitDown(seat_.Get(), false);
}

// Releases the hold in any case. With a null `seat` it stops before the seat is forgotten and the
// event raised; with a nonzero `newSeat` the seat state is kept for the change.
void AvatarSeating::GetUpSeat(QVScenePrimitive* seat, int32_t newSeat) {
    if (!avatar_.Rigidbody()) return;
    DestroyJointAndBoxes();
    if (IsFollowing()) {
        parentConstraint_->SetEnabled(false);
        // The body stays kinematic and without collisions for these steps, and then FixedStep
        // restores both.
        stepsToCollide_ = resetFixedTimeCount;
    }
    if (newSeat == 0 && avatar_.IsOwnStateAuthority()) BreakSeatState();
    if (!avatar_.IsActive) return;

    SetRagdollShown(avatar_, true);
    EngineObjectFactory::SetParent(avatar_.GetGameObject(), avatar_.owner);
    const bool movedFromOutside = avatar_.IsPlayerAvatar() && !avatar_.IsOwnAuthority();
    // A player's avatar that is simulated elsewhere is frozen completely, so local physics cannot
    // shift it. Others are only kept from tipping over, a limit that SitDown lifts.
    avatar_.Rigidbody()->SetFrozen(movedFromOutside ? physics::Freeze::All : physics::Freeze::Rotation);
    // The list is emptied before the loop, so no joint is linked twice if this is entered again
    // meanwhile.
    for (const Handle<JointEntity>& joint : std::exchange(jointList_, {})) {
        if (joint && joint->IsActive) joint->OnJointActive();
    }

    if (!seat) return;
    seat_ = nullptr;
    if (auto* taken = seat->As<QVBaseSeat>()) taken->baseSeat().HasAvatar.Set(false);
    RaiseSeatEvent(IsVehicleSeat(*seat) ? QVEventType::onLeaveDriveState : QVEventType::onLeaveSeatState, avatar_,
                   *seat);
    // Checked again after the event, since a script may have removed the seat or the avatar.
    if (IsValid(seat) && avatar_.IsActive) StepOff(*seat);
}

void AvatarSeating::StepOff(QVScenePrimitive& seat) {
    Node& node = *avatar_.GetGameObject();
    if (const Node* seatNode = seat.GetGameObject(); seatNode && avatar_.IsOwnAuthority()) {
        // From an overturned seat the exit lies underneath, so the avatar is put above the seat's centre.
        Vector3 exit = seatNode->TransformPoint(kSeatExit);
        // With an unscaled seat at height 5 and the avatar at 5.2, the exit is 6 and the result 7.
        // Overturned, the avatar is at 4.8 and the exit at 4, so the result is 5 + 1 = 6.
        exit.y = (exit.y < node.Position().y ? seatNode->Position().y : exit.y) + kExitLift;
        // Keeps the heading and drops pitch and roll, so the avatar stands upright after leaving a
        // tilted seat.
        node.SetPositionAndRotation(exit, Quaternion::Euler({0, node.EulerAngles().y, 0}));
        if (!avatar_.IsPlayerAvatar()) avatar_.UpdatePriorityFrame();
    }
    if (anim::Ragdoll* ragdoll = avatar_.Humanoid.AnimAvatar();
        ragdoll && ragdoll->Mode() != anim::RagdollMode::Kinematic) {
        ragdoll->Teleport(node.Position(), node.Rotation(), true);
    }
    if (QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(&seat)) {
        // A GUID left in this list would still count as a rider when a driver or a new owner is
        // looked for.
        std::erase(assembly->SplitTree.playerGuids, avatar_.GetGuid());
    }
    if (physics::SphereCollider* sphere = avatar_.AuthTouch(); sphere && avatar_.IsServerEntity()) {
        sphere->SetEnabled(true);
        sphere->SetRadius(kTouchRadiusOnFoot);
    }
}

void AvatarSeating::BreakSeatState() {
    const PlayerBaseState* current = avatar_.PlayerStateManager.CurrState();
    // A state that is already exiting is left alone, so that its exit is not started a second
    // time.
    if (current && current->Status() == PlayerActionStatus::Seat && !current->IsExiting()) {
        avatar_.PlayerStateManager.ForceLeaveCurrState();
    }
}

void AvatarSeating::VacateSeat() {
    // The seat comes from the vehicle state, not from `seat_`, and is kept in a local so that its
    // claim can still be freed after the state has been left.
    QVBaseSeat* seat = avatar_.VehicleState.Seat();
    if (!seat) return;
    if (QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(seat)) {
        std::erase(assembly->SplitTree.playerGuids, avatar_.GetGuid());
    }
    CoreFunction::ForceLeaveSeat(avatar_);
    seat->baseSeat().Free();
}

void AvatarSeating::Forget() {
    DestroyJointAndBoxes();
    seat_ = nullptr;
    connectedBody_ = nullptr;
    parentConstraint_ = nullptr;
    jointList_.clear();
    // Nothing is left to restore on a lost node. The other two counts need no reset, because they
    // run only while their joint or box exists.
    stepsToCollide_ = 0;
}

void AvatarSeating::DestroyJointAndBoxes() {
    if (seatJoint_) seatJoint_->DestroyImmediate();
    if (headBox_) headBox_->DestroyImmediate();
    if (chestBox_) chestBox_->DestroyImmediate();
}

void AvatarSeating::FixedStep() {
    // The counts first: an avatar that sits nowhere has none running, and its handles need not be followed.
    if (stepsToWeight_ > 0 && seatJoint_ && CountDown(stepsToWeight_)) seatJoint_->SetWeightless(false);
    if (stepsToFitBoxes_ > 0 && headBox_ && CountDown(stepsToFitBoxes_)) ResetColloer();
    // This count needs no handle and runs on regardless; if the avatar has died by its last step,
    // the restore is dropped.
    if (CountDown(stepsToCollide_) && avatar_.Rigidbody() && !avatar_.IsDeath()) {
        avatar_.Rigidbody()->SetKinematic(wasKinematic_);
        avatar_.DisableAvatarCollide(false);
    }
}

void AvatarSeating::ResetColloer() {
    if (!connectedBody_) return;
    FitStandInBox(headBox_.Get(), avatar_.GetAvatarHead(), *connectedBody_);
    FitStandInBox(chestBox_.Get(), avatar_.GetAvatarChest(), *connectedBody_);
}

}  // namespace qv
