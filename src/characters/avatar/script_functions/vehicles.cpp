#include "characters/avatar/script_functions/script_functions.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_manager.h"
#include "scripting/api/script_api.h"

namespace qv {

void BindVehicles(ScriptApi& api) {
    using Id = QVEventType;
    api.Objects(QVSeatIndex)
        .Event("Occupied", Id::onEnterSeatState, "occupant:object self", "an avatar sat down on it")
        .Event("Vacated", Id::onLeaveSeatState, "occupant:object self", "the avatar on it got up");
    api.Objects(QVVehicleSeatIndex)
        .Event("Occupied", Id::onEnterDriveState, "occupant:object self", "an avatar sat down to drive")
        .Event("Vacated", Id::onLeaveDriveState, "occupant:object self", "the driver got out");
    api.Helper().Function(
        "ResetCarPosition",
        [](int32_t partid, int32_t owner) {
            if (const auto* seat = CoreFunction::GetQVEntityByGuid<QVVehicleSeat>(partid, owner)) {
                CoreFunction::ResetCarPosition(partid, seat->VehicleSeat.Guid(), owner);
            }
        },
        "partid, owner: rights the vehicle of a vehicle seat where its physics runs");
}

}  // namespace qv
