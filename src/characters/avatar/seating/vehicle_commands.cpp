/*
 * Carries out the seat and vehicle commands in the world that `owner` names, or passes them on as
 * room messages to the side that should act. A leave ends in RefreshVehicleState, which frees the
 * seat, settles the vehicle's ownership lock and then clears the avatar's own seat. A righting
 * ends in ResetCarPositionFunc, reached directly or through the two handlers that
 * RegisterVehicleMessages installs. That function checks authority itself, so a command that
 * reaches a peer not simulating the vehicle changes nothing there.
 */
#include "characters/avatar/seating/vehicle_commands.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "engine/physics/body.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/sender_rights.h"
#include "world/joints/body_lookup.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

/// How far a righted vehicle, and its driver, are lifted, in metres.
constexpr float kResetLift = 1.6f;

/// A client may right a vehicle only from its driver's seat or when it simulates it.
bool MayReset(int32_t sender, const QVBaseSeat& seat) {
    const Player* player = PlayerMgr::FindByUid(sender);
    const bool drives = player && seat.baseSeat().HasAvatar() && seat.baseSeat().Guid() == player->EntityGuid;
    // Either ground is enough, so a client that simulates an empty vehicle may still right it. An
    // unknown sender has no Player and is left with the second test.
    return drives || Simulates(sender, seat);
}

void OnResetFromClient(const CS_SC_RetCarPosition& reset, int32_t sender) {
    const auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(reset.Guid, SERVER_OWNER);
    // A Guid that names no seat in the server's world drops the request without an answer.
    if (seat && MayReset(sender, *seat)) CoreFunction::ResetCarPositionFunc(reset.Guid, SERVER_OWNER);
}

void OnResetFromServer(const CS_SC_RetCarPosition& reset) {
    CoreFunction::ResetCarPositionFunc(reset.Guid, CLIENT_OWNER);
}

/// Whether a leave may release the seat's lock: not while a live occupant's vehicle is simulated by somebody else.
bool MayRelease(const QVBaseSeat& seat, int32_t occupantGuid) {
    const auto* occupant = occupantGuid == 0 ? nullptr : seat.Resolve<QVAvatar>(occupantGuid);
    // A seat without an occupant, or one whose occupant no longer resolves to a valid avatar, has
    // nobody to protect, so its lock may go.
    if (!EntityExtension::IsValid(occupant)) return true;
    const int32_t simulator = PhysicsHelper::GetNetworkOwner(&seat);
    // A player's avatar counts as simulating its own vehicle under its player's uid, any other
    // avatar under the server's.
    return occupant->IsPlayerAvatar() ? simulator == occupant->PlayerCharacter.PlayerUid()
                                      : simulator == PhysicsSyncHost::kServerNetworkOwner;
}

/// Passes the lock to another driver of the same vehicle, or else releases it. A passenger's seat in a welded vehicle
/// never locked it.
void ReleaseLock(QVBaseSeat& seat, int32_t leavingGuid) {
    if (seat.IsKindOf(QVVehicleSeatIndex)) {
        // The search leaves out the avatar that is leaving, so it can't be handed its own lock
        // again. With another driver found, the lock is set on that seat; with none, it is cleared
        // on this one.
        QVVehicleSeat* held = PhysicsHelper::FindHoldVehicleSeat(&seat, leavingGuid);
        PhysicsHelper::SetNetworkOwnershipLocked(held ? static_cast<QVSceneInfo*>(held) : &seat, held != nullptr);
    } else if (!PhysicsHelper::GetSplitTreeEntity(&seat)) {
        PhysicsHelper::SetNetworkOwnershipLocked(&seat, false);
    }
}

void StandStill(physics::Body& body, Vector3 position, Quaternion rotation) {
    body.SetPosition(position);
    body.SetRotation(rotation);
    body.SetVelocity({});
    body.SetAngularVelocity({});
}

}  // namespace

namespace CoreFunction {

void SeatStateChange(int32_t entityGuid, uint8_t type, bool hasAvatar, int32_t OwerGuid, int32_t owner) {
    if (owner != CLIENT_OWNER) return;
    OutputMsgSystem::SendToServer(
        CS_EntitySeatStateMsg{.Guid = entityGuid, .Type = type, .HasAvatar = hasAvatar, .OwerGuid = OwerGuid});
}

void WheelStateChange(int32_t entityGuid, bool isAuto, int32_t owner) {
    if (owner != CLIENT_OWNER) return;
    OutputMsgSystem::SendToServer(CS_EntityWheelStateMsg{.Guid = entityGuid, .IsAuto = isAuto});
}

void PlayerSeatStateChange(int32_t entityGuid, int32_t seatGuid, uint8_t type, bool isDrive, int32_t owner) {
    // Only the server acts here. Any other owner sends the message, the one place where isDrive is
    // used.
    if (owner == SERVER_OWNER) {
        RefreshVehicleState(entityGuid, seatGuid, type, owner);
    } else {
        OutputMsgSystem::SendToServer(
            CS_SC_EntitySeatState{.Guid = entityGuid, .SeatGuid = seatGuid, .Type = type, .IsDrive = isDrive});
    }
}

void RefreshVehicleState(int32_t entityGuid, int32_t seatGuid, uint8_t type, int32_t owner) {
    auto* avatar = GetQVEntityByGuid<QVAvatar>(entityGuid, owner);
    if (!avatar || type != 0) return;
    if (auto* seat = GetQVEntityByGuid<QVBaseSeat>(seatGuid, owner)) {
        // MayRelease needs the Guid of whoever sits here, so it is asked before Free. ReleaseLock
        // follows once the seat is free.
        const bool release = MayRelease(*seat, seat->baseSeat().Guid());
        seat->baseSeat().Free();
        if (release) ReleaseLock(*seat, entityGuid);
    }
    // Also where this world had already seen the avatar stand up: the wait before it may sit again starts now.
    avatar->VehicleState.RefreshLeaveTime();
    // Runs even if the seat was not found, so the avatar does not go on naming a seat that is
    // gone.
    avatar->VehicleState.SeatGuid.Set(0);
}

void ResetCarPosition(int32_t nGuid, int32_t nPlayerGuid, int32_t owner) {
    const auto* driver = GetQVEntityByGuid<QVAvatar>(nPlayerGuid, owner);
    // A driver that is missing or not a player's makes this false, which leaves the work to the
    // server.
    const bool byPlayer = driver && driver->IsPlayerAvatar();
    if (owner == SERVER_OWNER) {
        if (byPlayer) {
            OutputMsgSystem::SendToPlayer(driver->PlayerCharacter.PlayerUid(),
                                          SC_RetCarPosition(CS_SC_RetCarPosition{.Guid = nGuid}));
        } else {
            ResetCarPositionFunc(nGuid, SERVER_OWNER);
        }
    } else if (owner == CLIENT_OWNER) {
        if (byPlayer) {
            ResetCarPositionFunc(nGuid, CLIENT_OWNER);
        } else {
            OutputMsgSystem::SendToServer(CS_SC_RetCarPosition{.Guid = nGuid});
        }
    }
}

void ResetCarPositionFunc(int32_t nGuid, int32_t owner) {
    auto* seat = GetQVEntityByGuid<QVBaseSeat>(nGuid, owner);
    const Node* seatNode = seat ? seat->GetGameObject() : nullptr;
    physics::Body* body = seatNode ? seat->VehicleBody(false) : nullptr;
    if (!body) return;
    WeldedAssembly* assembly = seat->SplitParent();
    const QVSceneInfo& vehicle = assembly ? static_cast<const QVSceneInfo&>(*assembly) : *seat;
    // For a welded seat the authority is the assembly's, not the seat's own. A vehicle without a
    // synchronisation component is righted wherever the call runs.
    if (vehicle.GetSyncNetComponent(true) && !vehicle.IsOwnAuthority()) return;

    // Only the turn about the vertical is kept: Euler angles of (10, 30, 120) become (0, 30, 0).
    const Quaternion upright = Quaternion::Euler({0, seatNode->EulerAngles().y, 0});
    StandStill(*body, body->Position() + Vector3::Up() * kResetLift,
               assembly ? upright * seatNode->LocalRotation() : upright);
    QVAvatar* driver = PhysicsHelper::Occupant(*seat);
    if (!driver || !driver->GetGameObject()) return;
    const Vector3 seated = seatNode->Position() + Vector3::Up() * kResetLift;
    if (physics::Body* own = driver->Rigidbody()) {
        StandStill(*own, seated, upright);
    } else {
        driver->GetGameObject()->SetPositionAndRotation(seated, upright);
    }
}

void ForceLeaveSeat(QVAvatar& avatar) {
    // The property's setter does the getting up and starts the wait before the avatar may sit
    // again.
    avatar.VehicleState.SeatGuid.Set(0);
}

}  // namespace CoreFunction

void RegisterVehicleMessages() {
    CmdProcessSystems::On<CS_SC_RetCarPosition>(OnResetFromClient);
    ClientCmdProcessSystem::On<SC_RetCarPosition>(OnResetFromServer);
}

}  // namespace qv
