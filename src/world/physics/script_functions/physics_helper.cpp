#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/script_api.h"
#include "world/physics/physics_queries.h"
#include "world/physics/script_functions/script_functions.h"

namespace qv {
namespace {

using namespace PhysicsHelper;

/// What scripts hold of a hit, which they may keep beyond the frame: the entity by handle.
struct ScriptRaycastHit {
    std::string Name;
    Handle<QVEntity> Entity;
    Vector3 Point;
    float Distance = 0;
    Vector3 Normal;
};

struct ScriptHitResult {
    Vector3 normal;
    Vector3 point;
    Handle<QVEntity> entity;
};

ScriptRaycastHit ForScripts(const PhysicsRaycastHit& hit) {
    return {hit.Name, Handle<QVEntity>(hit.Entity), hit.Point, hit.Distance, hit.Normal};
}

ScriptHitResult ForScripts(const HitResult& hit) {
    return {hit.normal, hit.point, Handle<QVEntity>(hit.entity)};
}

template <class Hit>
auto ForScripts(const std::vector<Hit>& hits) {
    std::vector<decltype(ForScripts(hits.front()))> converted;
    converted.reserve(hits.size());
    for (const Hit& hit : hits) converted.push_back(ForScripts(hit));
    return converted;
}

/// The record is emptied first, and filled when something is hit.
bool RaycastEntityInto(Vector3 origin, Vector3 direction, ScriptHitResult& hit, float maxDistance, int32_t layerMask,
                       int32_t owner) {
    const std::optional<HitResult> found = RaycastEntity(origin, direction, maxDistance, layerMask, owner);
    hit = ForScripts(found.value_or(HitResult{}));
    return found.has_value();
}

/// Nil where nothing is hit, rather than an empty list.
std::optional<std::vector<ScriptHitResult>> RaycastAllEntitysOrNil(const Ray& ray, int32_t owner) {
    const std::vector<HitResult> hits = RaycastAllEntitys(ray, owner);
    if (hits.empty()) return std::nullopt;
    return ForScripts(hits);
}

}  // namespace

void BindPhysicsHelper(ScriptApi& api) {
    lua::Binder& binder = api.GetBinder();
    // Opaque to scripts, which hand them back to the helper.
    binder.Class<physics::Body>("Rigidbody", lua::Audience::Maps);
    binder.Class<physics::Collider>("Collider", lua::Audience::Maps);
    binder.Class<ScriptRaycastHit>("PhysicsRaycastHit", lua::Audience::Maps)
        .Function("New", [] { return ScriptRaycastHit{}; })
        .Field("Name", &ScriptRaycastHit::Name)
        .Field("Entity", &ScriptRaycastHit::Entity)
        .Field("Point", &ScriptRaycastHit::Point)
        .Field("Distance", &ScriptRaycastHit::Distance)
        .Field("Normal", &ScriptRaycastHit::Normal);
    binder.Class<ScriptHitResult>("HitResult", lua::Audience::Maps)
        .Function("New", [] { return ScriptHitResult{}; })
        .Field("normal", &ScriptHitResult::normal)
        .Field("point", &ScriptHitResult::point)
        .Field("entity", &ScriptHitResult::entity);

    api.Table("PhysicsHelper")
        .Function(
            "RaycastAll",
            [](int32_t owner, const Ray& ray, float maxDistance, int32_t layerMask) {
                return ForScripts(RaycastAll(owner, ray, maxDistance, layerMask));
            },
            "owner, ray, maxDistance, layerMask: every hit, in no order")
        .Function(
            "RaycastAll", [](const Ray& ray, int32_t owner) { return ForScripts(RaycastAll(owner, ray)); },
            "ray, owner: on every layer, without limit")
        .Function(
            "RaycastAll",
            [](Vector3 origin, Vector3 direction, float maxDistance, int32_t owner) {
                return ForScripts(RaycastAll(owner, {origin, direction}, maxDistance));
            },
            "origin, direction, maxDistance, owner: on every layer")
        .Function(
            "RaycastAll",
            [](Vector3 origin, Vector3 direction, int32_t owner) {
                return ForScripts(RaycastAll(owner, {origin, direction}));
            },
            "origin, direction, owner: on every layer, without limit")
        .Function(
            "RaycastHit",
            [](Vector3 origin, Vector3 direction, float maxDistance, int32_t owner) {
                return ForScripts(RaycastHit(origin, direction, maxDistance, owner));
            },
            "origin, direction, maxDistance, owner: an empty record for no hit")
        .Function("RaycastBool", &RaycastBool, "origin, direction, maxDistance, owner")
        .Function(
            "BoxCastAll",
            [](Vector3 center, Vector3 halfExtents, Vector3 direction, int32_t owner) {
                return ForScripts(BoxCastAll(center, halfExtents, direction, owner));
            },
            "center, halfExtents, direction, owner: the box along the world's axes")
        .Function(
            "OverlapBox",
            [](Vector3 center, Vector3 halfExtents, int32_t owner) {
                return ForScripts(OverlapBox(center, halfExtents, owner));
            },
            "center, halfExtents, owner: one for each collider, at its node")
        .Function("RaycastEntity", &RaycastEntityInto,
                  "origin, direction, hitResult, maxDistance, layerMask, owner: fills the record; whether it hit")
        .Function("RaycastAllEntitys", &RaycastAllEntitysOrNil,
                  "ray, owner: every entity on it, terrain included, in no order; nil for none")
        .Function(
            "RaycastNearEntity",
            [](const Ray& ray, int32_t owner) { return ForScripts(RaycastNearEntity(ray, owner)); },
            "ray, owner: the nearest entity; an empty record for none")
        .Function("IsHumanoidBodyPart", &IsHumanoidBodyPart, "entity, aliveValid: only while its avatar lives, if so");
}

}  // namespace qv
