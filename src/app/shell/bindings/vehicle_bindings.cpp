#include "app/shell/bindings/bindings.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/vehicles/base_seat.h"
#include "characters/vehicles/vehicle_center.h"
#include "core/object_model/entity_manager.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

/// On the room server: has the avatar sit down on the seat wherever its state machine runs.
void HumanoidSeatServer(int32_t avatarGuid, int32_t seatGuid) {
    auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(avatarGuid, SERVER_OWNER);
    auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(seatGuid, SERVER_OWNER);
    if (avatar && seat) PhysicsHelper::HumanoidSeatServer(*avatar, *seat);
}

}  // namespace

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
    binder.Table("PhysicsHelper", lua::Audience::Maps)
        .Function("HumanoidSeatServer", &HumanoidSeatServer,
                  "avatarGuid, seatGuid: on the server, seats the avatar where its state machine runs")
        .Function("GetSpeed", &PhysicsHelper::GetSpeed, "the speed of the vehicle last driven here, in m/s");
}

}  // namespace qv
