/*
 * Answers by ray casts and box overlaps how far a camera can stand from its subject and which
 * parts lie between them. ClearDistance first shortens the boom until HiddenAt finds the subject
 * visible, then until the near plane's box touches nothing. PartsBetween lists parts to fade
 * instead of moving the camera. Both rest on IsObstacle, so they agree on what counts as being in
 * the way.
 */
#include "world/rendering/camera/camera_obstacles.h"

#include <algorithm>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/tables/body_part_names.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/scene/node.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

constexpr physics::QueryFilter kFilter{LayerDefine::CullLayerMask, physics::Triggers::Ignore};
/// A part of this opacity or less hides nothing.
constexpr float kFaint = 0.2f;

/// The camera comes in by steps, but jumps to an obstacle that is more than kJump away.
constexpr float kStep = 0.02f;
constexpr float kJump = 1;
/// Scripts may ask for any distance, also one so great that a step is lost in rounding.
constexpr int kMaxSteps = 5000;

QVEntity* EntityOf(const physics::Collider& collider) {
    return GameObjectExtensions::GetQVEntity(&collider.GetNode());
}

}  // namespace

// Keeps references to the subject and to the physics world of its owner, so it must not outlive
// either; it is meant to be made for a single query.
CameraObstacles::CameraObstacles(QVSceneInfo& subject)
    : subject_(subject), world_(QVEntityManager::GetPhysicsScene(subject.owner)) {}

float CameraObstacles::ClearDistance(const Ray& boom, float wanted, Vector3 nearPlaneExtents,
                                     Quaternion rotation) const {
    float distance = wanted;
    float farthest = 0;
    // Both loops share this count, so together they take at most 5000 steps, or 100 units at 0.02
    // each, apart from a jump. When it runs out, the distance reached so far is returned.
    int steps = 0;
    for (; distance > 0 && steps < kMaxSteps; ++steps) {
        const std::optional<float> obstacle = HiddenAt(boom.origin, boom.GetPoint(distance));
        if (!obstacle) break;
        farthest = std::max(farthest, *obstacle);
        // From 10 with an obstacle at 4 the camera jumps to 3.98; from 4.5 it only steps to 4.48.
        // As farthest never shrinks, the distance stays below it after a jump, so one call jumps
        // at most once and then feels its way in.
        distance = (distance - farthest > kJump ? farthest : distance) - kStep;
    }
    for (; distance > 0 && steps < kMaxSteps; ++steps) {
        const auto touched = world_.Overlap(physics::Box{boom.GetPoint(distance), nearPlaneExtents, rotation}, kFilter);
        if (std::ranges::none_of(touched, [this](const physics::Collider* other) { return IsObstacle(*other); })) break;
        distance -= kStep;
    }
    return std::max(distance, 0.0f);
}

std::optional<float> CameraObstacles::HiddenAt(Vector3 followPoint, Vector3 camera) const {
    std::optional<float> farthest = NearestObstacle(followPoint, camera);
    if (!farthest) return std::nullopt;
    const auto outline = subject_.GetSubjectAllMarginCenter();
    size_t seen = 0;
    for (const Vector3 point : outline) {
        if (const std::optional<float> obstacle = NearestObstacle(point, camera)) {
            farthest = std::max(farthest, obstacle);
        } else if (++seen >= outline.size() / 2) {
            return std::nullopt;
        }
    }
    return farthest;
}

std::optional<float> CameraObstacles::NearestObstacle(Vector3 from, Vector3 to) const {
    std::optional<float> nearest;
    for (const physics::Hit& hit : world_.RaycastAll({from, to - from}, Vector3::Distance(from, to), kFilter)) {
        // Takes the minimum itself and so needs no order among the hits. The distance is compared
        // first to spare farther colliders the costlier check.
        if (hit.distance < nearest.value_or(kInfinity) && IsObstacle(*hit.collider)) nearest = hit.distance;
    }
    return nearest;
}

// Terrain and other things that are not scene primitives are left out, though they do count as
// obstacles. Only the part that was hit is tested; its welded companions come along untested. Two
// hits on one assembly list its members twice, which ObstacleFader tolerates.
std::vector<QVScenePrimitive*> CameraObstacles::PartsBetween(Vector3 from, Vector3 to) const {
    std::vector<QVScenePrimitive*> parts;
    for (const physics::Hit& hit : world_.RaycastAll({from, to - from}, Vector3::Distance(from, to), kFilter)) {
        auto* part = dynamic_cast<QVScenePrimitive*>(EntityOf(*hit.collider));
        if (!part || !IsObstacle(*hit.collider)) continue;
        const auto members = part->SplitParent() ? part->SplitParent()->Members() : std::vector{part};
        parts.insert(parts.end(), members.begin(), members.end());
    }
    return parts;
}

bool CameraObstacles::IsObstacle(const physics::Collider& collider) const {
    // Decided before the entity is looked up, because a collider without an entity is otherwise no
    // obstacle.
    if (collider.GetNode().Layer() == LayerDefine::TerrainLayer) return true;
    const QVEntity* entity = EntityOf(collider);
    if (!entity || ConfigService::IsPartName(entity->Name(), entity->Name())) return false;
    const auto* part = entity->As<QVScenePrimitive>();
    return !(part && part->Material.Transparency() <= kFaint) && !subject_.IsSubjectChildPart(entity);
}

}  // namespace qv
