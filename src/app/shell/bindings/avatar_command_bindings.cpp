/*
 * Registers the movement, jump, seat, wheel and state commands of avatars in the `CoreFunction`
 * table. The work is split by how a command names its target: integer GUIDs are plain numbers and
 * go to `Audience::All`, while commands that take an avatar or player object go to
 * `Audience::Maps`. Apart from one stub, the entries are addresses of native functions, so no
 * logic or state lives here. The core function and world bindings add to the same table, so a new
 * name must not clash with theirs.
 */
#include "app/shell/bindings/bindings.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/commands/move_commands.h"
#include "characters/avatar/commands/state_commands.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/players/backpack.h"
#include "characters/players/player.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using namespace CoreFunction;

/// The forms that take and give GUIDs, which the application's modules may call too.
void BindByGuid(lua::Binder& binder) {
    // The text beside a function lists its arguments in the order a script passes them, so a
    // change to a native signature has to be carried into it. `owner` comes last throughout this
    // group. `NavigateTo` shares the statuses of `MoveTo`, so one script branch can serve both: a
    // 2 from either means that this client may not move the avatar.
    binder.Table("CoreFunction", lua::Audience::All)
        .Function("Move", &Move,
                  "avatarGuid, dir, originInput, autoTurn, owner: walks that way where the avatar's physics runs")
        .Function("MoveTo", &MoveTo,
                  "avatarGuid, toPartGuid, point, stopTime, stopDistance, owner: walks to the part, or else the "
                  "point; 0 done, 1 no object, 2 not this client's to move, 3 no avatar")
        .Function("NavigateTo", &NavigateTo,
                  "avatarGuid, point, owner: walks there over the navigation mesh; the statuses of MoveTo")
        .Function("SeatStateChange", &SeatStateChange,
                  "seatGuid, type, hasAvatar, occupantGuid, owner: from a client, sets a seat's occupant on the server")
        .Function("WheelStateChange", &WheelStateChange, "wheelGuid, isAuto, owner: from a client, drives a wheel")
        .Function("PlayerSeatStateChange", &PlayerSeatStateChange,
                  "avatarGuid, seatGuid, type, isDrive, owner: type 0 gets the avatar up from the seat")
        .Function("RefreshVehicleState", &RefreshVehicleState,
                  "avatarGuid, seatGuid, type, owner: carries out a seat command where the seat is simulated")
        .Function("ResetCarPosition", &ResetCarPosition,
                  "seatGuid, driverGuid, owner: rights the vehicle where its physics runs")
        .Function("ResetCarPositionFunc", &ResetCarPositionFunc,
                  "seatGuid, owner: rights the vehicle here, unless another peer simulates it");
}

/// The forms that take avatars and players, which have objects in the states of the maps alone.
void BindByObject(lua::Binder& binder) {
    // `PlayerReLive` does nothing, but keeping the name bound matters: a script that calls a
    // missing field stops with a Lua error, whereas here the call returns and the script goes on.
    binder.Table("CoreFunction", lua::Audience::Maps)
        .Function("Jump", &Jump, "avatar: jumps where its physics runs")
        .Function("ForceLeaveSeat", &ForceLeaveSeat, "avatar: forgets its seat")
        .Function("ForceLeaveCurrState", &ForceLeaveCurrState, "avatar: ends its current state at once")
        .Function("PlayerStateChange", &PlayerStateChange,
                  "avatar, state, owner: tells the other worlds that the avatar entered the state")
        .Function("ServerPlayerStateExitEvent", &ServerPlayerStateExitEvent,
                  "avatar: what leaving its state does to its body where another world runs it, and the script event")
        .Function("ServerPlayerStateEnterEvent", &ServerPlayerStateEnterEvent,
                  "avatar: the same for entering its state")
        .Function("CopyStarterPackToPlayer", &CopyStarterPackToPlayer,
                  "player: copies the starter pack's tools into the player's backpack")
        .Function(
            "PlayerReLive", [](const QVEntity*, float) {}, "object, forceFiledDuration: accepted and ignored");
}

}  // namespace

// The two groups do not depend on each other, so their order is free.
void BindAvatarCommands(lua::Binder& binder) {
    BindByGuid(binder);
    BindByObject(binder);
}

}  // namespace qv
