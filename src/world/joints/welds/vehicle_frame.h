#pragma once

#include <span>
#include <vector>

namespace qv {

namespace physics {
class WheelCollider;
}
class Node;
class QVScenePrimitive;

/// Where the wheels of a vehicle are on average, in its own space: positions along z, widths along x, height along y.
struct VehicleFrame {
    float frontPosition = 0;
    float rearPosition = 0;
    float baseHeight = 0;
    float frontWidth = 0;
    float rearWidth = 0;
    float middlePoint = 0;
};

namespace SplitJointHelper {

/// The awake wheels that are welded to the seat, then those welded to what its fixed joints aim at.
std::vector<QVScenePrimitive*> FindSplitTreeConnectWheelEntity(const QVScenePrimitive& seat);

/// Null colliders are skipped. Without rear wheels, the front values stand in.
VehicleFrame ComputeVehicleFrame(const Node& frame, std::span<physics::WheelCollider* const> wheels);

}  // namespace SplitJointHelper
}  // namespace qv
