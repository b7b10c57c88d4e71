/*
 * Binds seating and vehicles for scripts: a `PhysicsHelper` table of seating calls, events on the
 * two seat classes, and a helper that rights a vehicle. Most entries hand the bound function over
 * as it is. The forced sit is the exception: it is limited to the server world, either by testing
 * the entities or by looking their GUIDs up there.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/script_functions/script_functions.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/vehicles/vehicle_center.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_manager.h"
#include "engine/physics/body.h"
#include "scripting/api/script_api.h"
#include "world/joints/body_lookup.h"

namespace qv {
namespace {

/// The room server's forced sit, for avatars of the server world only.
void HumanoidSeatServer(QVAvatar& avatar, QVEntity& seat) {
    // Both must belong to the server world; a client copy of either one makes the call do nothing.
    if (avatar.IsServerEntity() && seat.IsServerEntity()) PhysicsHelper::HumanoidSeatServer(avatar, seat);
}

void BindSeating(ScriptApi& api) {
    using namespace PhysicsHelper;
    // The using directive above makes PhysicsHelper's names visible here, so the `qv::` on
    // HumanoidSeatServer matters: it picks the wrapper with the world test, not the function of
    // the same name that the wrapper calls.
    api.Table("PhysicsHelper")
        .Function("CheckSeat", &CheckSeat,
                  "avatar, seat, isFromLua: claims the free seat and sits the avatar down; without isFromLua, as a "
                  "touch, which waits after getting up")
        .Function("TryHumanoidSeat", &TryHumanoidSeat, "avatar, seat: asks the room server to seat the avatar")
        .Function("HumanoidSeatServer", &qv::HumanoidSeatServer,
                  "avatar, seat: on the server, seats the avatar where its state machine runs")
        .Function(
            "HumanoidSeatServer",
            [](int32_t avatarGuid, int32_t seatGuid) {
                // The lookup in SERVER_OWNER takes the place of the wrapper's world test, so this
                // calls PhysicsHelper directly. It asks for a QVBaseSeat, whereas the form with
                // objects takes any entity as the seat.
                auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(avatarGuid, SERVER_OWNER);
                auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(seatGuid, SERVER_OWNER);
                if (avatar && seat) PhysicsHelper::HumanoidSeatServer(*avatar, *seat);
            },
            "avatarGuid, seatGuid: the same by GUIDs")
        .Function("SendHumanoidSeatMsg", &SendHumanoidSeatMsg,
                  "uid, avatarGuid, seatGuid: on the server, has that player seat the avatar")
        .Function("HumanoidSeat", &HumanoidSeat, "avatar, seat: seats it through its state machine at the next step")
        .Function("CleanSeatState", &CleanSeatState, "seat: frees the seat of an avatar that may not stay on it")
        .Function("FindHoldVehicleSeat", &FindHoldVehicleSeat,
                  "object, avatarGuid: a vehicle seat of the object's vehicle on which another avatar sits, or nil")
        .Function("UpdatePlayerSeatStateData", &UpdatePlayerSeatStateData,
                  "entity: has the driver of a vehicle seat look for its wheels again")
        .Function("InitVehicleCenter", &InitVehicleCenter,
                  "seat, body: drives the vehicle's wheels and puts its centre of mass between them")
        .Function("GetSpeed", &GetSpeed, "the speed of the vehicle last driven here, in m/s");
}

}  // namespace

void BindVehicles(ScriptApi& api) {
    BindSeating(api);
    using Id = QVEventType;
    // Both seat classes use the names `Occupied` and `Vacated`, though different engine events lie
    // behind them, so a script can handle a plain seat and a driver's seat in the same way.
    api.Objects(QVSeatIndex)
        .Event("Occupied", Id::onEnterSeatState, "occupant:object self", "an avatar sat down on it")
        .Event("Vacated", Id::onLeaveSeatState, "occupant:object self", "the avatar on it got up");
    api.Objects(QVVehicleSeatIndex)
        .Event("Occupied", Id::onEnterDriveState, "occupant:object self", "an avatar sat down to drive")
        .Event("Vacated", Id::onLeaveDriveState, "occupant:object self", "the driver got out");
    api.Helper().Function(
        "ResetCarPosition",
        [](int32_t partid, int32_t owner) {
            // Only a vehicle seat has the `VehicleSeat` reference whose GUID is needed below, so a
            // part that is not found as one does nothing. The same `owner` is used for the lookup
            // and the reset, which keeps both in one world.
            if (const auto* seat = CoreFunction::GetQVEntityByGuid<QVVehicleSeat>(partid, owner)) {
                CoreFunction::ResetCarPosition(partid, seat->VehicleSeat.Guid(), owner);
            }
        },
        "partid, owner: rights the vehicle of a vehicle seat where its physics runs");
}

}  // namespace qv
