/*
 * Publishes four seat and wheel functions to Lua as the table "CoreFunction", for the Maps
 * audience. The entries pair a script name with a function's address and a text that lists its
 * arguments in order, so a changed signature needs its text changed too.
 */
#include "app/shell/bindings/bindings.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "scripting/host/lua/binder.h"

namespace qv {

void BindVehicleFunctions(lua::Binder& binder) {
    using namespace CoreFunction;
    binder.Table("CoreFunction", lua::Audience::Maps)
        .Function("SeatStateChange", &SeatStateChange,
                  "seatGuid, type, hasAvatar, occupantGuid, owner: from a client, sets a seat's occupant on the server")
        .Function("WheelStateChange", &WheelStateChange, "wheelGuid, isAuto, owner: from a client, drives a wheel")
        .Function("PlayerSeatStateChange", &PlayerSeatStateChange,
                  "avatarGuid, seatGuid, type, isDrive, owner: type 0 gets the avatar up from the seat")
        .Function("ResetCarPosition", &ResetCarPosition,
                  "seatGuid, driverGuid, owner: rights the vehicle where its physics runs");
}

}  // namespace qv
