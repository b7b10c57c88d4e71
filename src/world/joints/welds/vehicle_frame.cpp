/*
 * Gathers the wheels that belong to a seat, by way of its assembly and its fixed joints, and
 * separately reduces a set of wheel colliders to average front and rear positions.
 */
#include "world/joints/welds/vehicle_frame.h"

#include "core/object_model/entity_extension.h"
#include "engine/physics/wheel_collider.h"
#include "world/joints/joint.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv::SplitJointHelper {
namespace {

void GetWhellEntity(const QVScenePrimitive* part, std::vector<QVScenePrimitive*>& wheels) {
    // A joint may have no target, and a part that is not welded has no members to look through.
    if (!part || !part->SplitParent()) return;
    for (QVScenePrimitive* member : part->SplitParent()->Members()) {
        if (EntityExtension::IsValid(member) && member->IsKindOf(QVWheelIndex)) wheels.push_back(member);
    }
}

/// Zero for no points.
Vector3 Mean(const std::vector<Vector3>& points) {
    Vector3 sum;
    for (const Vector3 point : points) sum += point;
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

}  // namespace

std::vector<QVScenePrimitive*> FindSplitTreeConnectWheelEntity(const QVScenePrimitive& seat) {
    std::vector<QVScenePrimitive*> wheels;
    GetWhellEntity(&seat, wheels);
    for (QVEntity* child : seat.GetChildren()) {
        // Nothing filters repeats: two joints that aim at the same assembly list its wheels twice.
        if (child->IsKindOf(QVFixedJointIndex)) GetWhellEntity(child->As<QVJoint>()->GetJoint().TargetPart(), wheels);
    }
    return wheels;
}

VehicleFrame ComputeVehicleFrame(const Node& frame, std::span<physics::WheelCollider* const> wheels) {
    std::vector<Vector3> hubs;
    for (const physics::WheelCollider* wheel : wheels) {
        if (!wheel) continue;
        const Vector3 hub = frame.InverseTransformPoint(wheel->GetNode().TransformPoint(wheel->Settings().center));
        // Left and right hubs would cancel out: -0.8 and 0.8 average to 0, their absolute values
        // to 0.8. The widths are thus distances from the centre plane.
        hubs.emplace_back(std::abs(hub.x), hub.y, hub.z);
    }
    const Vector3 middle = Mean(hubs);
    std::vector<Vector3> frontHubs, rearHubs;
    // Splits at the mean over all wheels: hubs at z 2, 2 and -1 have their middle at 1, so the
    // first two are front and the last is rear.
    for (const Vector3 hub : hubs) (hub.z >= middle.z ? frontHubs : rearHubs).push_back(hub);
    const Vector3 front = Mean(frontHubs);
    const Vector3 rear = rearHubs.empty() ? front : Mean(rearHubs);
    // Filled by position, so this must follow the order of the fields in VehicleFrame. Without
    // wheels every value is zero.
    return {front.z, rear.z, middle.y, front.x, rear.x, middle.z};
}

}  // namespace qv::SplitJointHelper
