/*
 * Runs ray, box and overlap queries in the physics scene of the given world and translates
 * colliders into entities. One group of functions returns script records with a name, built by the
 * Convert overloads; the other returns plain HitResults. The entity queries that span all layers
 * also filter out welded assemblies and the triggers of physics synchronisation. Avatar state and
 * the active terrain come through PhysicsHooks, whose functions may be unset and are tested before
 * each call.
 */
#include "world/physics/physics_queries.h"

#include "core/helpers/language_utils.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"
#include "world/physics/physics_hooks.h"

namespace qv::PhysicsHelper {
namespace {

using QVEntityManager::GetPhysicsScene;

constexpr int32_t kAvatarText = 3226;

// The order of the tests matters: the avatar check guards the dereference of the cast, and the
// hook is tested before it is called. With no hook, no avatar counts as loaded.
bool IsLoadedAvatar(const QVEntity& entity) {
    const auto& isHumanLoaded = PhysicsHooks::Get().isHumanLoaded;
    return EntityExtension::IsAvatar(&entity) && isHumanLoaded && isHumanLoaded(*entity.As<QVSceneInfo>());
}

// For cast hits. An avatar that is not loaded yet appears under its entity's own name, and a
// collider without an entity keeps an empty name but still yields its point, distance and normal.
PhysicsRaycastHit Convert(const physics::Hit& hit) {
    QVEntity* entity = EntityOf(hit.collider);
    std::string name;
    if (entity) name = IsLoadedAvatar(*entity) ? LanguageUtils::GetLanguage(kAvatarText) : entity->Name();
    return {std::move(name), entity, hit.point, hit.distance, hit.normal};
}

// For overlaps, which have no point of contact. Names differ from those of cast hits: any avatar
// gets the shared text, loaded or not, and other entities get the name of the collider's node. The
// collider must not be null.
PhysicsRaycastHit Convert(const physics::Collider* collider) {
    const Node& node = collider->GetNode();
    QVEntity* entity = EntityOf(collider);
    std::string name;
    if (entity) name = EntityExtension::IsAvatar(entity) ? LanguageUtils::GetLanguage(kAvatarText) : node.Name();
    return {std::move(name), entity, node.Position(), 0, {}};
}

// Overload resolution picks the Convert: physics::Hit for casts, a collider pointer for overlaps.
// The order and number of results are kept.
template <class Found>
std::vector<PhysicsRaycastHit> ConvertAll(const std::vector<Found>& found) {
    std::vector<PhysicsRaycastHit> hits;
    hits.reserve(found.size());
    for (const Found& one : found) hits.push_back(Convert(one));
    return hits;
}

bool IsReportable(const QVEntity& entity, const physics::Collider* collider) {
    const auto* object = entity.As<QVSceneInfo>();
    return !entity.As<WeldedAssembly>() && !(object && IsAuthorityTrigger(*object, collider));
}

/// The colliders of a terrain hang on nodes below its own, and stand for the world's active terrain, whichever terrain
/// they are of.
QVEntity* TerrainOf(const physics::Collider& collider, int32_t owner) {
    const auto& activeTerrain = PhysicsHooks::Get().activeTerrain;
    if (!activeTerrain) return nullptr;
    // Starts at the parent, since callers have already tried the collider's own node through
    // EntityOf. The terrain found on the way only proves the kind; the entity returned is the one
    // the hook names, which may be null.
    for (const Node* node = collider.GetNode().Parent(); node; node = node->Parent()) {
        const QVEntity* entity = GameObjectExtensions::GetQVEntity(node);
        if (entity && entity->IsKindOf(QVTerrainIndex)) return activeTerrain(owner);
    }
    return nullptr;
}

std::vector<physics::Hit> HitsOnAllLayers(const Ray& ray, int32_t owner) {
    return GetPhysicsScene(owner).RaycastAll(ray, kInfinity, {physics::kAllLayers});
}

}  // namespace

std::vector<PhysicsRaycastHit> RaycastAll(int32_t owner, const Ray& ray, float maxDistance, int32_t layerMask) {
    return ConvertAll(GetPhysicsScene(owner).RaycastAll(ray, maxDistance, {layerMask}));
}

PhysicsRaycastHit RaycastHit(Vector3 origin, Vector3 direction, float maxDistance, int32_t owner) {
    // No layer mask is passed, so the scene's default applies, unlike in RaycastAll, which names
    // its mask.
    const std::optional<physics::Hit> hit = GetPhysicsScene(owner).Raycast({origin, direction}, maxDistance);
    return hit ? Convert(*hit) : PhysicsRaycastHit{};
}

bool RaycastBool(Vector3 origin, Vector3 direction, float maxDistance, int32_t owner) {
    return GetPhysicsScene(owner).Raycast({origin, direction}, maxDistance).has_value();
}

std::vector<PhysicsRaycastHit> BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, int32_t owner) {
    return ConvertAll(GetPhysicsScene(owner).CastAll(physics::Box{center, halfExtents, {}}, direction));
}

std::vector<PhysicsRaycastHit> OverlapBox(Vector3 center, Vector3 halfExtents, int32_t owner) {
    return ConvertAll(GetPhysicsScene(owner).Overlap(physics::Box{center, halfExtents, {}}));
}

std::optional<HitResult> RaycastEntity(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                       int32_t owner) {
    const auto hit = GetPhysicsScene(owner).Raycast({origin, direction}, maxDistance, {layerMask});
    if (!hit) return std::nullopt;
    // A hit on a collider without an entity still returns a result, with a null entity; only a
    // miss returns nothing.
    return HitResult{hit->normal, hit->point, EntityOf(hit->collider)};
}

std::vector<HitResult> RaycastAllEntitys(const Ray& ray, int32_t owner) {
    std::vector<HitResult> results;
    for (const physics::Hit& hit : HitsOnAllLayers(ray, owner)) {
        QVEntity* entity = EntityOf(hit.collider);
        // Terrain is looked up before the filter, so it passes the same test as other entities. An
        // entity with several colliders on the ray is listed once for each of them.
        if (!entity) entity = TerrainOf(*hit.collider, owner);
        if (entity && IsReportable(*entity, hit.collider)) results.push_back({hit.normal, hit.point, entity});
    }
    return results;
}

HitResult RaycastNearEntity(const Ray& ray, int32_t owner) {
    HitResult nearest;
    float nearestDistance = kInfinity;
    for (const physics::Hit& hit : HitsOnAllLayers(ray, owner)) {
        QVEntity* entity = EntityOf(hit.collider);
        // Hits come unordered, so the smallest distance is tracked by hand. With distances 7, 3
        // and 3 the first 3 replaces the 7 and the second is skipped, as it is not nearer.
        // TerrainOf is not asked, so a terrain collider without an entity on its own node is
        // passed over.
        if (!entity || hit.distance >= nearestDistance || !IsReportable(*entity, hit.collider)) continue;
        nearest = {hit.normal, hit.point, entity};
        nearestDistance = hit.distance;
    }
    return nearest;
}

bool IsAuthorityTrigger(const QVSceneInfo& object, const physics::Collider* collider) {
    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    if (!host || !collider || !object.IsClientEntity()) return false;
    const QVSceneInfo* assembly = object.GetAssembly();
    // For an object in an assembly the host is asked about the assembly, because the trigger
    // belongs to the whole. The null collider was refused above; otherwise it would equal a
    // missing trigger and count as one.
    return host->TouchingCollider(assembly ? *assembly : object) == collider;
}

bool IsHumanoidBodyPart(const QVEntity* entity, bool aliveValid) {
    // A dynamic_cast of null gives null, so a missing entity answers false, as does one that is
    // not a part.
    const auto* part = dynamic_cast<const QVScenePrimitive*>(entity);
    return part && (aliveValid ? part->IsBodyPartAlive() : part->IsBodyPart());
}

QVEntity* EntityOf(const physics::Collider* collider) {
    return collider ? GameObjectExtensions::GetQVEntity(&collider->GetNode()) : nullptr;
}

physics::Collider* WidestAlongX(const std::vector<physics::Collider*>& colliders) {
    physics::Collider* widest = nullptr;
    float width = 0;
    for (physics::Collider* collider : colliders) {
        const float each = collider ? collider->WorldBounds().Size().x : 0;
        // The test for no widest yet lets a collider of zero width win when nothing wider follows.
        // With widths 0, 2 and 2 the second is returned: it beats the 0, and the third is not
        // strictly wider. Null entries are skipped.
        if (collider && (!widest || each > width)) {
            widest = collider;
            width = each;
        }
    }
    return widest;
}

}  // namespace qv::PhysicsHelper
