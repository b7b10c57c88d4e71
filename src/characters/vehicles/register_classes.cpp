/*
 * Registers the seat classes under their indices, the shared base first.
 */
#include "characters/vehicles/register_classes.h"

#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_class.h"

namespace qv {

void RegisterVehicleClasses() {
    // Abstract, so it is entered only as a base.
    RegisterEntityBase<QVBaseSeat>(QVBaseSeatIndex);
    RegisterEntityClass<QVSeat>(QVSeatIndex);
    RegisterEntityClass<QVVehicleSeat>(QVVehicleSeatIndex);
}

}  // namespace qv
