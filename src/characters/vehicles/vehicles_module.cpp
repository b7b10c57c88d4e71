/*
 * Names the seat classes for the class table; the module carries the registering function as a
 * pointer, without calling it here.
 */
#include "characters/vehicles/vehicles_module.h"

#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_class.h"

namespace qv {

void RegisterVehicleClasses() {
    RegisterEntityClass<QVBaseSeat>();
    RegisterEntityClass<QVSeat>();
    RegisterEntityClass<QVVehicleSeat>();
}

Module VehiclesModule() {
    return {.classes = RegisterVehicleClasses};
}

}  // namespace qv
