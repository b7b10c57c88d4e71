#include "characters/avatar/seating/seat_messages.h"

#include "characters/avatar/script_functions/script_functions.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/avatar/states/player_states.h"
#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "net/room/sender_rights.h"
#include "scripting/host/events/event_meanings.h"
#include "world/joints/body_lookup.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/welds/split_parent.h"
#include "world/physics/physics_hooks.h"

namespace qv {
namespace {

/// Seat commands type 0 and 1 refuse to claim a seat that is taken, each by its own test.
constexpr uint8_t kPlainSeatCommand = 0;
constexpr uint8_t kVehicleSeatCommand = 1;

void OnAvatarTouched(QVSceneInfo& touching, QVSceneInfo& other) {
    auto* avatar = touching.As<QVAvatar>();
    auto* seat = other.As<QVBaseSeat>();
    if (!avatar || !seat) return;
    if (avatar->owner == SERVER_OWNER) {
        PhysicsHelper::CheckSeat(avatar, seat, false);
        return;
    }
    // A client takes by touch only the seats that it made itself, and only for its own player.
    if (seat->IsCreateByServer || !avatar->IsLocalPlayer() || !seat->isCanSeat() || !avatar->Seating.IsCanEnterSeat() ||
        !avatar->VehicleState.CheckTime()) {
        return;
    }
    avatar->VehicleState.SeatGuid.Set(seat->GetGuid());
    if (auto* state = static_cast<PlayerSeatState*>(avatar->PlayerStateManager.GetSeatState()))
        state->TryForceSit(seat);
}

/// Whether `sender` may name the avatar with that GUID, if it names one.
bool MayCommand(int32_t sender, int32_t avatarGuid) {
    const auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(avatarGuid, SERVER_OWNER);
    return !avatar || MayCommandAvatar(sender, *avatar);
}

void OnCheckSeat(const CS_CheckHumanoidSeatMsg& request, int32_t sender) {
    auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(request.HumanoidGuid, SERVER_OWNER);
    auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(request.SeatGuid, SERVER_OWNER);
    if (avatar && seat && MayCommandAvatar(sender, *avatar)) PhysicsHelper::CheckSeat(avatar, seat, true);
}

void OnSeatState(const CS_EntitySeatStateMsg& command, int32_t sender) {
    auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(command.Guid, SERVER_OWNER);
    if (!seat) return;
    const QVBaseSeatComponent& record = seat->baseSeat();
    if (command.Type == kVehicleSeatCommand) {
        if (command.HasAvatar && record.HasAvatar() && record.Guid() != 0) return;
    } else if (command.Type == kPlainSeatCommand) {
        if (command.HasAvatar && record.Guid() != 0) return;
    } else {
        return;
    }
    // A client may neither seat nor unseat somebody else's avatar.
    if (!MayCommand(sender, command.OwerGuid) || !MayCommand(sender, record.Guid())) return;
    seat->baseSeat().HasAvatar.Set(command.HasAvatar);
    seat->baseSeat().Guid.Set(command.OwerGuid);
}

void OnPlayerSeatState(const CS_SC_EntitySeatState& change, int32_t sender) {
    const auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(change.Guid, SERVER_OWNER);
    if (!avatar || !MayCommandAvatar(sender, *avatar)) return;
    // Nor may a client free the seat of somebody else's avatar by naming it with its own.
    const auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(change.SeatGuid, SERVER_OWNER);
    if (seat && !MayCommand(sender, seat->baseSeat().Guid())) return;
    CoreFunction::RefreshVehicleState(change.Guid, change.SeatGuid, change.Type, SERVER_OWNER);
}

/// A welded vehicle that the leaving player simulated goes to another player who rides in it.
void HandToRider(const QVBaseSeat& seat, int32_t leavingUid) {
    QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(&seat);
    if (!assembly || PhysicsHelper::GetNetworkOwner(assembly) != leavingUid) return;
    for (const int32_t guid : assembly->SplitTree.playerGuids) {
        const auto* rider = assembly->Resolve<QVAvatar>(guid);
        if (rider && rider->IsPlayerAvatar() && rider->PlayerCharacter.PlayerUid() != leavingUid) {
            PhysicsHelper::SetNetworkOwner(assembly, rider->PlayerCharacter.PlayerUid());
            return;
        }
    }
}

/// The seat of a player who leaves the room is free at once, for the next driver.
void OnPlayerLeaving(const Player& player) {
    auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(player.EntityGuid, SERVER_OWNER);
    QVBaseSeat* seat = avatar ? avatar->VehicleState.Seat() : nullptr;
    if (!seat) return;
    CoreFunction::RefreshVehicleState(avatar->GetGuid(), seat->GetGuid(), 0, SERVER_OWNER);
    HandToRider(*seat, player.PlayerUid);
}

void OnHumanoidSit(const SC_HumanoidSitMsg& sit) {
    auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(sit.HumanoidGuid, CLIENT_OWNER);
    auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(sit.SeatGuid, CLIENT_OWNER);
    if (avatar && EntityExtension::IsValid(seat)) PhysicsHelper::HumanoidSeat(*avatar, seat);
}

}  // namespace

void ConnectSeating() {
    PhysicsHooks::Get().avatarTouched.Connect(OnAvatarTouched).Detach();
    CmdProcessSystems::On<CS_CheckHumanoidSeatMsg>(OnCheckSeat);
    CmdProcessSystems::On<CS_EntitySeatStateMsg>(OnSeatState);
    CmdProcessSystems::On<CS_SC_EntitySeatState>(OnPlayerSeatState);
    RoomHooks::Get().playerLeaving.Connect(OnPlayerLeaving).Detach();
    ClientCmdProcessSystem::On<SC_HumanoidSitMsg>(OnHumanoidSit);
    RegisterVehicleMessages();
}

/// The events of sitting down and standing up, on seats and in vehicles.
void DeclareSeatingEvents() {
    static constexpr EventMeaning kEvents[] = {
        {QVEventType::onEnterDriveState, "onEnterDriveState", false, "avatar, seat", "an avatar sat in a vehicle seat"},
        {QVEventType::onEnterSeatState, "onEnterSeatState", false, "avatar, seat", "an avatar sat down"},
        {QVEventType::onLeaveDriveState, "onLeaveDriveState", false, "avatar, seat", "an avatar left a vehicle seat"},
        {QVEventType::onLeaveSeatState, "onLeaveSeatState", false, "avatar, seat", "an avatar stood up from a seat"},
    };
    DeclareEvents(kEvents);
}

Module SeatingModule() {
    return {.events = DeclareSeatingEvents, .connect = ConnectSeating, .scripts = BindVehicles};
}

}  // namespace qv
