/*
 * Exposes the physics queries to map scripts. It first registers the record types that the queries
 * return, then a PhysicsHelper table whose functions mostly point straight at the C++ ones. Thin
 * wrappers exist where a script expects another shape: a record filled in place, nil for an empty
 * list, or fewer arguments. One further function goes on the general helper.
 */
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/script_api.h"
#include "world/physics/physics_queries.h"
#include "world/physics/script_functions/script_functions.h"

namespace qv {
namespace {

using namespace PhysicsHelper;

/// The record is emptied first, and filled when something is hit.
bool RaycastEntityInto(Vector3 origin, Vector3 direction, HitResult& hit, float maxDistance, int32_t layerMask,
                       int32_t owner) {
    // A hit on a collider that belongs to no entity also counts as found: the script gets true,
    // with a record whose entity is null.
    const std::optional<HitResult> found = RaycastEntity(origin, direction, maxDistance, layerMask, owner);
    // Written on a miss as well, so a record that a script reuses from one cast to the next never
    // keeps the values of an earlier hit.
    hit = found.value_or(HitResult{});
    return found.has_value();
}

/// Nil where nothing is hit, rather than an empty list.
std::optional<std::vector<HitResult>> RaycastAllEntitysOrNil(const Ray& ray, int32_t owner) {
    // Only an empty list becomes nil. Scripts must therefore test the result before they loop over
    // it, while the RaycastAll forms return an empty list instead.
    std::vector<HitResult> hits = RaycastAllEntitys(ray, owner);
    if (hits.empty()) return std::nullopt;
    return hits;
}

}  // namespace

// Field and function names given as strings here are what scripts refer to, so renaming a C++
// member is harmless but changing its string breaks maps.
void BindPhysicsHelper(ScriptApi& api) {
    lua::Binder& binder = api.GetBinder();
    // Opaque to scripts, which hand them back to the helper.
    binder.Class<physics::Body>("Rigidbody", lua::Audience::Maps);
    binder.Class<physics::Collider>("Collider", lua::Audience::Maps);
    // New gives scripts an empty record: no name, no entity, and a distance of zero.
    binder.Class<PhysicsRaycastHit>("PhysicsRaycastHit", lua::Audience::Maps)
        .Function("New", [] { return PhysicsRaycastHit{}; })
        .Field("Name", &PhysicsRaycastHit::Name)
        .Field("Entity", &PhysicsRaycastHit::Entity)
        .Field("Point", &PhysicsRaycastHit::Point)
        .Field("Distance", &PhysicsRaycastHit::Distance)
        .Field("Normal", &PhysicsRaycastHit::Normal);
    // Scripts need New here, since RaycastEntity fills a record that the caller passes in. The
    // field names are lower case, unlike those of PhysicsRaycastHit.
    binder.Class<HitResult>("HitResult", lua::Audience::Maps)
        .Function("New", [] { return HitResult{}; })
        .Field("normal", &HitResult::normal)
        .Field("point", &HitResult::point)
        .Field("entity", &HitResult::entity);

    // RaycastAll is registered four times under one name, with parameter lists that differ in
    // number or type. A function pointer carries no default arguments, so the first form takes all
    // four values, and the shorter forms need lambdas that let C++ fill in the rest.
    api.Table("PhysicsHelper")
        .Function("RaycastAll", &RaycastAll, "owner, ray, maxDistance, layerMask: every hit, in no order")
        .Function(
            "RaycastAll", [](const Ray& ray, int32_t owner) { return RaycastAll(owner, ray); },
            "ray, owner: on every layer, without limit")
        .Function(
            "RaycastAll",
            [](Vector3 origin, Vector3 direction, float maxDistance, int32_t owner) {
                // Origin and direction are joined into a Ray, and the owner moves from last place
                // to first. The layer mask is left to its default, which is all layers.
                return RaycastAll(owner, {origin, direction}, maxDistance);
            },
            "origin, direction, maxDistance, owner: on every layer")
        .Function(
            "RaycastAll",
            [](Vector3 origin, Vector3 direction, int32_t owner) {
                // Both defaults apply here: unlimited distance and all layers.
                return RaycastAll(owner, {origin, direction});
            },
            "origin, direction, owner: on every layer, without limit")
        .Function("RaycastHit", &RaycastHit, "origin, direction, maxDistance, owner: an empty record for no hit")
        .Function("RaycastBool", &RaycastBool, "origin, direction, maxDistance, owner")
        .Function("BoxCastAll", &BoxCastAll, "center, halfExtents, direction, owner: the box along the world's axes")
        .Function("OverlapBox", &OverlapBox, "center, halfExtents, owner: one for each collider, at its node")
        .Function("RaycastEntity", &RaycastEntityInto,
                  "origin, direction, hitResult, maxDistance, layerMask, owner: fills the record; whether it hit")
        .Function("RaycastAllEntitys", &RaycastAllEntitysOrNil,
                  "ray, owner: every entity on it, terrain included, in no order; nil for none")
        .Function("RaycastNearEntity", &RaycastNearEntity, "ray, owner: the nearest entity; an empty record for none")
        .Function("IsHumanoidBodyPart", &IsHumanoidBodyPart, "entity, aliveValid: only while its avatar lives, if so");
    // Bound on the general helper, not in the PhysicsHelper table, so scripts reach it by another
    // route than the queries above. The result is one of the colliders passed in, not a size.
    api.Helper().Function("GetColloderBoundsSize", &WidestAlongX,
                          "colliders: the one whose box is widest along x, the first of equally wide ones; nil for "
                          "none");
}

}  // namespace qv
