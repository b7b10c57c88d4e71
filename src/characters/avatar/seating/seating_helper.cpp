/*
 * Settles who may have a seat and passes the order to sit to the process that must carry it out.
 * CheckSeat makes the claim by writing it into both the seat's record and the avatar's vehicle
 * state. HumanoidSeat turns an order into the avatar's seat state, while HumanoidSeatServer first
 * works out which clients need it as a message. CleanSeatState withdraws a claim, and the two
 * finders use the claims to tell whether somebody else already drives a vehicle.
 */
#include "characters/avatar/seating/seating_helper.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/avatar/states/player_base_state.h"
#include "characters/avatar/states/player_states.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/physics/wheel_collider.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/output_msg_system.h"
#include "world/joints/body_lookup.h"
#include "world/joints/ownership/body_authority.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/welds/split_parent.h"
#include "world/joints/welds/vehicle_frame.h"
#include "world/joints/wheels/wheel.h"

namespace qv::PhysicsHelper {
namespace {

using EntityExtension::IsValid;

/// Whether claiming the seat locks its vehicle's ownership: it does unless a player holds the vehicle by hand. A
/// passenger's seat inside a welded vehicle never locks.
bool LocksOnClaim(const QVBaseSeat& seat) {
    if (!seat.IsKindOf(QVVehicleSeatIndex) && GetSplitTreeEntity(&seat)) return false;
    const BodyAuthority* authority = GetNeedSyncNetComponent(&seat);
    // A seat without a body authority has nothing to lock. One held manually at index 2 or above
    // is left alone; at index 1 or below it is locked even if manual.
    return authority && (!authority->IsAuthorityManual() || authority->GetAuthorityIndex() <= 1);
}

}  // namespace

// A touch must also pass the time check and finds the avatar refused if it already has a seat. The
// scripted way skips both tests, so it can move a seated avatar straight to another seat.
void CheckSeat(QVAvatar* avatar, QVBaseSeat* seat, bool isFromLua) {
    if (!avatar || !seat || !avatar->PlayerStateManager.AvatarStatusSwitch() || !avatar->Seating.IsCanEnterSeat()) {
        return;
    }
    if (isFromLua) {
        avatar->PhysicMovement.IsJump = false;
    } else if (!avatar->VehicleState.CheckTime() || avatar->VehicleState.SeatGuid() != 0) {
        return;
    }
    // The first claim wins: a taken seat is refused before anything is written to either side.
    if (seat->baseSeat().HasAvatar()) return;
    // Seat and avatar must name each other, so this belongs together with the SeatGuid set below.
    // FindSplitTreeChildSeat accepts a rider only if both entries agree.
    seat->baseSeat().Reserve(avatar->GetGuid());
    if (LocksOnClaim(*seat)) SetNetworkOwnershipLocked(seat, true);
    avatar->VehicleState.SeatGuid.Set(seat->GetGuid());
}

void TryHumanoidSeat(const QVEntity& avatar, const QVEntity& seat) {
    // This only asks. OnCheckSeat looks both up by GUID, checks the sender's rights and calls
    // CheckSeat the scripted way.
    OutputMsgSystem::Send(seat.owner, kEveryPlayer,
                          CS_CheckHumanoidSeatMsg{.HumanoidGuid = avatar.GetGuid(), .SeatGuid = seat.GetGuid()});
}

void HumanoidSeat(QVAvatar& avatar, QVEntity* seat) {
    auto* state = static_cast<PlayerSeatState*>(avatar.PlayerStateManager.GetSeatState());
    if (!state) return;
    // An avatar already in the seat state changes seats within it, without leaving the state in
    // between.
    state->isActive() ? state->ChangeSeat(seat) : state->ForceSit(seat);
}

void HumanoidSeatServer(QVAvatar& avatar, QVEntity& seat) {
    if (avatar.IsPlayerAvatar()) {
        const int32_t uid = avatar.PlayerCharacter.PlayerUid();
        const int32_t owner = avatar.GetNetworkOwner();
        // The player is told, and so is the network owner if that is a different client. With uid
        // 7 and owner 7 one message goes out, through the second test; with owner 9 there are two;
        // with owner 0 only the player gets one.
        if (owner != uid) SendHumanoidSeatMsg(uid, avatar.GetGuid(), seat.GetGuid());
        if (owner >= 1) SendHumanoidSeatMsg(owner, avatar.GetGuid(), seat.GetGuid());
        return;
    }
    // An avatar without a player is seated right here, and a client with authority over its body
    // is told to do the same.
    HumanoidSeat(avatar, &seat);
    if (const BodyAuthority* authority = GetNeedSyncNetComponent(&avatar);
        authority && authority->GetAuthorityIndex() >= 2) {
        SendHumanoidSeatMsg(authority->GetAuthorityClientIndex(), avatar.GetGuid(), seat.GetGuid());
    }
}

void SendHumanoidSeatMsg(int32_t uid, int32_t avatarGuid, int32_t seatGuid) {
    OutputMsgSystem::SendToPlayer(uid, SC_HumanoidSitMsg{.HumanoidGuid = avatarGuid, .SeatGuid = seatGuid});
}

// Goes by the reservation, so the avatar may not be sitting yet. Null means a free seat or a GUID
// that no longer resolves.
QVAvatar* Occupant(const QVBaseSeat& seat) {
    const int32_t guid = seat.baseSeat().Guid();
    return guid == 0 ? nullptr : seat.Resolve<QVAvatar>(guid);
}

void CleanSeatState(QVBaseSeat* seat) {
    if (!seat || seat->baseSeat().Guid() == 0) return;
    QVAvatar* avatar = Occupant(*seat);
    if (!avatar) return;
    // Taken out from under the vehicle's body first, so that it no longer moves along as a child.
    if (Node* node = avatar->GetGameObject()) EngineObjectFactory::SetParent(node, avatar->owner);

    const PlayerBaseState* current = avatar->PlayerStateManager.CurrState();
    const PlayerActionStatus status = current ? current->Status() : PlayerActionStatus::None;
    const bool taken = seat->baseSeat().HasAvatar();
    // A taken seat with its avatar in the seat state, or an untaken one whose avatar has no state,
    // is resolved by forcing the current state to end. Other combinations go on below.
    if ((taken && status == PlayerActionStatus::Seat) || (!taken && status == PlayerActionStatus::None)) {
        avatar->PhysicMovement.IsJump = true;
        avatar->PlayerStateManager.ForceLeaveCurrState();
        return;
    }
    // What remains is a claim whose avatar never got into the seat state, or is no longer in it.
    // Only the process that simulates the avatar withdraws it, and only for a client's seat; it
    // cancels the pending sit, frees the record and reports the change.
    if (seat->owner != CLIENT_OWNER || !avatar->IsOwnAuthority()) return;
    if (auto* state = static_cast<PlayerSeatState*>(avatar->PlayerStateManager.GetSeatState())) state->ClearForceSit();
    const int32_t seatGuid = seat->GetGuid();
    seat->baseSeat().Free();
    CoreFunction::PlayerSeatStateChange(avatar->GetGuid(), seatGuid, 0, true, CLIENT_OWNER);
}

QVVehicleSeat* FindSplitTreeChildSeat(const QVSplitParent* assembly, int32_t avatarGuid) {
    if (!assembly || !assembly->GetGameObject()) return nullptr;
    for (const int32_t guid : assembly->SplitTree.playerGuids) {
        // The asking avatar is skipped, or it would find itself to be the driver.
        if (guid == avatarGuid) continue;
        const auto* rider = assembly->Resolve<QVAvatar>(guid);
        auto* seat = rider ? rider->Resolve<QVVehicleSeat>(rider->VehicleState.SeatGuid()) : nullptr;
        // Resolving to a vehicle seat leaves out passengers on plain seats, and the comparison
        // leaves out a rider whose seat has since gone to another.
        if (seat && seat->baseSeat().HasAvatar() && seat->baseSeat().Guid() == guid) return seat;
    }
    return nullptr;
}

QVVehicleSeat* FindHoldVehicleSeat(QVSceneInfo* object, int32_t avatarGuid) {
    if (!IsValid(object)) return nullptr;
    if (const QVSplitParent* assembly = GetSplitTreeEntity(object); assembly && assembly->GetGameObject()) {
        if (QVVehicleSeat* seat = FindSplitTreeChildSeat(assembly, avatarGuid)) return seat;
    }
    // Without a body authority the search ends with the object's own assembly; otherwise it goes
    // on through everything joined to it.
    if (!GetNeedSyncNetComponent(object)) return nullptr;
    for (QVSceneInfo* related : GetRelateToJoint(object)) {
        if (const QVSplitParent* assembly = GetSplitTreeEntity(related)) {
            if (QVVehicleSeat* seat = FindSplitTreeChildSeat(assembly, avatarGuid)) return seat;
            continue;
        }
        auto* seat = related->As<QVVehicleSeat>();
        // A loose vehicle seat has no rider list, so its own record alone decides.
        if (seat && seat->baseSeat().HasAvatar() && seat->baseSeat().Guid() != avatarGuid) return seat;
    }
    return nullptr;
}

}  // namespace qv::PhysicsHelper
