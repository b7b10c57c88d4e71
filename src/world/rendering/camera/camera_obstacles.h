#pragma once

#include <optional>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/ray.h"

namespace qv {

namespace physics {
class Collider;
class World;
}  // namespace physics
class QVSceneInfo;
class QVScenePrimitive;

/// What stands between a camera and its subject. The subject's own parts, body parts and faint parts do not count.
class CameraObstacles {
public:
    explicit CameraObstacles(QVSceneInfo& subject);

    /// How far out on `boom`, up to `wanted`, a camera sees the subject and has room for the box of its near plane.
    float ClearDistance(const Ray& boom, float wanted, Vector3 nearPlaneExtents, Quaternion rotation) const;

    /// The parts on the line, each with all that is welded to it.
    std::vector<QVScenePrimitive*> PartsBetween(Vector3 from, Vector3 to) const;

private:
    bool IsObstacle(const physics::Collider& collider) const;
    std::optional<float> NearestObstacle(Vector3 from, Vector3 to) const;
    /// Nothing if the camera sees the point or half of the subject's outline; otherwise the farthest obstacle's
    /// distance.
    std::optional<float> HiddenAt(Vector3 followPoint, Vector3 camera) const;

    QVSceneInfo& subject_;
    physics::World& world_;
};

}  // namespace qv
