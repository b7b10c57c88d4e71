/*
 * Prepares a seat's vehicle for driving: collects the wheels joined to it, centres the mass of a
 * welded one between them and switches the wheels to driven.
 */
#include "characters/vehicles/vehicle_center.h"

#include <vector>

#include "characters/vehicles/base_seat.h"
#include "characters/vehicles/vehicle_driver.h"
#include "core/object_model/entity_extension.h"
#include "engine/physics/body.h"
#include "engine/physics/wheel_collider.h"
#include "world/joints/welds/split_joint_helper.h"
#include "world/joints/welds/vehicle_frame.h"
#include "world/joints/wheels/wheel.h"

namespace qv::PhysicsHelper {

using EntityExtension::IsValid;

void InitVehicleCenter(QVBaseSeat* seat, physics::Body* body) {
    if (!IsValid(seat) || !body) return;
    const std::vector<QVScenePrimitive*> wheels = SplitJointHelper::FindSplitTreeConnectWheelEntity(*seat);
    std::vector<physics::WheelCollider*> colliders;
    // Wheels without a collider yet are left out of the frame but still marked as driven below.
    for (QVScenePrimitive* part : wheels) {
        const auto* wheel = part->As<QVWheel>();
        if (physics::WheelCollider* collider = wheel ? wheel->wheelCollider.Wheel() : nullptr)
            colliders.push_back(collider);
    }
    if (seat->SplitParent() && !colliders.empty()) {
        const VehicleFrame frame = SplitJointHelper::ComputeVehicleFrame(body->GetNode(), colliders);
        // Halfway between the axles at base height: rear -1.5, front 2.5 and height 0.3 give (0,
        // 0.3, 0.5).
        const Vector3 center{0, frame.baseHeight,
                             frame.rearPosition + (frame.frontPosition - frame.rearPosition) * 0.5f};
        // Written only when it differs, so repeated calls leave the body untouched.
        if (body->CenterOfMass() != center) body->SetCenterOfMass(center);
    }
    for (QVScenePrimitive* part : wheels) {
        if (auto* wheel = part->As<QVWheel>()) wheel->wheelCollider.IsAuto.Set(true);
    }
}

float GetSpeed() {
    return VehicleDriver::CarSpeed;
}

}  // namespace qv::PhysicsHelper
