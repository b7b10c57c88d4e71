#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/physics/query.h"
#include "engine/scene/handle.h"

namespace qv {

class QVEntity;
class QVSceneInfo;

/// A hit as scripts receive it. Scripts may keep it past the frame, so its entity is held by handle.
struct PhysicsRaycastHit {
    /// Empty without an entity. All avatars have the same one.
    std::string Name;
    Handle<QVEntity> Entity;
    Vector3 Point;
    /// Both are zero for an overlap.
    float Distance = 0;
    Vector3 Normal;
};

struct HitResult {
    Vector3 normal;
    Vector3 point;
    Handle<QVEntity> entity;
};

/// Asks a world's physics, and answers in entities. Triggers are hit too, and lists are in no particular order.
/// Code that wants colliders asks QVEntityManager::GetPhysicsScene itself.
namespace PhysicsHelper {

std::vector<PhysicsRaycastHit> RaycastAll(int32_t owner, const Ray& ray, float maxDistance = kInfinity,
                                          int32_t layerMask = physics::kAllLayers);
/// An empty record when nothing is hit.
PhysicsRaycastHit RaycastHit(Vector3 origin, Vector3 direction, float maxDistance, int32_t owner);
bool RaycastBool(Vector3 origin, Vector3 direction, float maxDistance, int32_t owner);
/// The box lies along the world's axes, and travels without limit.
std::vector<PhysicsRaycastHit> BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, int32_t owner);
/// Each point is the position of the collider's node.
std::vector<PhysicsRaycastHit> OverlapBox(Vector3 center, Vector3 halfExtents, int32_t owner);

/// The nearest hit, whose entity is null for a collider that belongs to none.
std::optional<HitResult> RaycastEntity(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                       int32_t owner);
/// Every entity on the ray, on any layer, terrain included. Assemblies and touching triggers are left out.
std::vector<HitResult> RaycastAllEntitys(const Ray& ray, int32_t owner);
/// The nearest of those, terrain aside; an empty record when there is none.
HitResult RaycastNearEntity(const Ray& ray, int32_t owner);

/// Whether the collider is the invisible trigger that physics synchronisation keeps on the object in the client world.
bool IsAuthorityTrigger(const QVSceneInfo& object, const physics::Collider* collider);
/// With `aliveValid`, only while its avatar lives.
bool IsHumanoidBodyPart(const QVEntity* entity, bool aliveValid);

/// The entity of the node that carries the collider, never that of a node above; null also for no collider.
QVEntity* EntityOf(const physics::Collider* collider);

/// The collider whose world box is widest along x, the first of equally wide ones; null for none.
physics::Collider* WidestAlongX(const std::vector<physics::Collider*>& colliders);

}  // namespace PhysicsHelper
}  // namespace qv
