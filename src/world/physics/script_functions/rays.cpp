/*
 * Answers script queries about rays and boxes in the physics world of a given owner, and sorts
 * lists of ray hits. BindRays registers the functions by name: the part queries ask the physics
 * world directly, while the other ray queries go through PhysicsHelper. Hit colliders are mapped
 * to entities, and entities leave as GUIDs. HitsWithin does the distance filtering for both
 * queries that need it, and EntityHits builds the records for scripts. SortRayCastHits works on
 * the Lua stack itself and needs no world.
 */
#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <tuple>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_value_stack.h"
#include "scripting/host/lua/list.h"
#include "scripting/host/lua/object.h"
#include "world/physics/physics_hooks.h"
#include "world/physics/physics_queries.h"
#include "world/physics/script_functions/script_functions.h"

namespace qv {
namespace {

using GuidList = std::optional<std::vector<int32_t>>;
/// The GUID of what was hit, or -1, with the point and the normal.
using Found = std::tuple<int32_t, Vector3, Vector3>;

// What the two ray searches return for a miss: GUID -1 with default vectors, so a caller must test
// the GUID before using the point.
constexpr Found kNothing{-1, {}, {}};

/// -1 is no limit.
float Limit(float distance) {
    // Only exactly -1 is converted. Any other value, 0 included, is passed on as it is.
    return distance == -1 ? kInfinity : distance;
}

QVEntity* EntityOf(const physics::Hit& hit) {
    return PhysicsHelper::EntityOf(hit.collider);
}

/// A collider on the terrain layer stands for the world's active terrain.
QVEntity* EntityOrTerrainOf(int32_t owner, const physics::Hit& hit) {
    const auto& activeTerrain = PhysicsHooks::Get().activeTerrain;
    // The hook is tested before it is called, so with no hook set a terrain collider falls through
    // to the ordinary lookup. Either way the result may be null, and callers check it.
    if (hit.collider->GetNode().Layer() == LayerDefine::TerrainLayer && activeTerrain) return activeTerrain(owner);
    return EntityOf(hit);
}

// A linear scan, run once per hit that has an entity, so the cost grows with hits times list
// length.
bool Contains(const std::vector<int32_t>& guids, int32_t guid) {
    return std::ranges::find(guids, guid) != guids.end();
}

/// Without an ignore list, the nearest collider decides, and the editor's tools are not hit.
Found FindPartOnRay(int32_t owner, const Ray& ray, const GuidList& ignore, float distance) {
    physics::World& world = QVEntityManager::GetPhysicsScene(owner);
    // A nil list and an empty one are treated alike: one raycast is enough, as nothing has to be
    // skipped.
    if (!ignore || ignore->empty()) {
        const auto hit = world.Raycast(ray, Limit(distance), {.layers = ~LayerDefine::CollisionLayerMask1});
        // If the nearest collider belongs to no entity the search ends with nothing; it does not
        // look behind that collider.
        const QVEntity* entity = hit ? EntityOrTerrainOf(owner, *hit) : nullptr;
        return entity ? Found{entity->GetGuid(), hit->point, hit->normal} : kNothing;
    }
    auto hits = world.RaycastAll(ray, Limit(distance), {.layers = LayerDefine::NoIgnoreCollisionLayerMask});
    // The loop below returns the first acceptable hit, so the hits must be in order of distance or
    // a farther part could win. The stable sort keeps equally near hits in the order the world
    // gave them.
    std::ranges::stable_sort(hits, {}, &physics::Hit::distance);
    for (const physics::Hit& hit : hits) {
        const QVEntity* entity = EntityOrTerrainOf(owner, hit);
        // Hits without an entity are passed over here, as are ignored ones. With 7 ignored and
        // hits on 7 at distance 2 and 9 at distance 5, the answer is 9.
        if (entity && !Contains(*ignore, entity->GetGuid())) return {entity->GetGuid(), hit.point, hit.normal};
    }
    return kNothing;
}

Found FindPartOnRayInWhiteList(int32_t owner, const Ray& ray, const GuidList& white, float distance) {
    // An empty white list allows nothing, so the world is not asked at all. This is the reverse of
    // the empty ignore list, which rules nothing out.
    if (!white || white->empty()) return kNothing;
    // -1 has all bits set, so no layer is masked out and the list alone decides.
    const auto hits = QVEntityManager::GetPhysicsScene(owner).RaycastAll(ray, Limit(distance), {.layers = -1});
    const physics::Hit* best = nullptr;
    for (const physics::Hit& hit : hits) {
        const QVEntity* entity = EntityOf(hit);
        // One pass finds the minimum without sorting. The strict comparison keeps the earlier of
        // two equally near hits.
        if (entity && Contains(*white, entity->GetGuid()) && (!best || hit.distance < best->distance)) best = &hit;
    }
    // best is set only for a hit whose entity was found, so the second lookup is used without
    // another null check.
    return best ? Found{EntityOf(*best)->GetGuid(), best->point, best->normal} : kNothing;
}

/// The corners may come in any order. A part is listed once for each of its colliders in the box.
GuidList FindPartInRegion(int32_t owner, Vector3 minPoint, Vector3 maxPoint) {
    // With swapped corners half is negative on that axis, yet minPoint + half is still the centre.
    // Corners 4 and 0 give half -2, centre 2 and, through abs, extent 2.
    const Vector3 half = (maxPoint - minPoint) * 0.5f;
    const physics::Box box{minPoint + half, {std::abs(half.x), std::abs(half.y), std::abs(half.z)}, {}};
    const std::vector<physics::Collider*> colliders = QVEntityManager::GetPhysicsScene(owner).Overlap(box);
    // Nil means that the box met no collider. If colliders were met but all are skipped below, the
    // result is an empty list instead.
    if (colliders.empty()) return std::nullopt;
    std::vector<int32_t> guids;
    for (const physics::Collider* collider : colliders) {
        const QVEntity* entity = PhysicsHelper::EntityOf(collider);
        if (!entity) continue;
        const auto* placed = entity->As<QVSceneInfo>();
        // On the client, the authority triggers of placed objects are left out; for other owners
        // they count.
        if (owner == CLIENT_OWNER && placed && PhysicsHelper::IsAuthorityTrigger(*placed, collider)) continue;
        // An avatar's sphere colliders do not count, so it is listed only through colliders of
        // other shapes.
        if (entity->IsA(QVAvatarIndex) && dynamic_cast<const physics::SphereCollider*>(collider)) continue;
        guids.push_back(entity->GetGuid());
    }
    return guids;
}

/// The GUID, the name, the point and the distance; nil for no hit, or a hit on something that is no entity.
std::optional<ScriptValue::List> RaycastHit(int32_t owner, Vector3 origin, Vector3 direction, float maxDistance) {
    // Scripts pass the owner first, while the helper takes it last; RaycastBool reorders its
    // arguments in the same way.
    const PhysicsRaycastHit hit = PhysicsHelper::RaycastHit(origin, direction, maxDistance, owner);
    if (!hit.Entity) return std::nullopt;
    return ScriptValue::List{hit.Entity->GetGuid(), hit.Name, hit.Point, hit.Distance};
}

bool RaycastBool(int32_t owner, Vector3 origin, Vector3 direction, float maxDistance) {
    return PhysicsHelper::RaycastBool(origin, direction, maxDistance, owner);
}

// Keeps the order of the hits. Each one must carry an entity, because its GUID is read without a
// check.
std::vector<ScriptValue> EntityHits(const std::vector<HitResult>& hits) {
    std::vector<ScriptValue> list;
    for (const HitResult& hit : hits)
        list.emplace_back(ScriptValue::List{hit.entity->GetGuid(), hit.point, hit.normal});
    return list;
}

std::vector<ScriptValue> RaycastAllEntitys(const Ray& ray, int32_t owner) {
    return EntityHits(PhysicsHelper::RaycastAllEntitys(ray, owner));
}

/// Those that lie within the distance of the ray's origin.
std::vector<HitResult> HitsWithin(const Ray& ray, float distance, int32_t owner) {
    std::vector<HitResult> hits = PhysicsHelper::RaycastAllEntitys(ray, owner);
    // The ray is cast without this limit and the result is cut afterwards; a hit exactly at the
    // distance stays. The negated test also drops a hit whose distance is NaN, which a plain >
    // would keep.
    std::erase_if(hits, [&](const HitResult& hit) { return !(Vector3::Distance(hit.point, ray.origin) <= distance); });
    return hits;
}

std::vector<ScriptValue> RaycastAllEntitysByDistance(const Ray& ray, float maxDistance, int32_t owner) {
    return EntityHits(HitsWithin(ray, maxDistance, owner));
}

std::vector<int32_t> RaycastAllObscuring(const Ray& ray, float distance, int32_t owner) {
    std::vector<int32_t> guids;
    for (const HitResult& hit : HitsWithin(ray, distance, owner)) {
        // Entities that are no QVSceneInfo are left out. GUIDs are not made unique here, so an
        // object that occurs in several hits is listed as often.
        if (hit.entity->As<QVSceneInfo>()) guids.push_back(hit.entity->GetGuid());
    }
    return guids;
}

/// hits [, validCount]: orders the first validCount of a list of ray hits (all of them for fewer than 1) by distance,
/// nearest first, in place and keeping the order of equally near ones, and gives the same list back.
int SortRayCastHits(lua_State* L) {
    const int arguments = lua_gettop(L);
    if (arguments < 1 || arguments > 2) lua::Raise(L, "invalid arguments to method: ScriptApiHelper.SortRayCastHits");
    if (!lua::IsListOrTable(L, 1)) lua::RaiseTypeError(L, 1, "list of PhysicsRaycastHit");
    // A missing count becomes 0, which below means the whole list.
    const int32_t validCount = arguments == 2 ? lua::Get<int32_t>(L, 2) : 0;
    const int count = lua::PushItems(L, 1);
    // The absolute index of the items table, since relative indices would shift with the pushes
    // that follow.
    const int items = lua_gettop(L);
    // Refused before anything has moved, so the list is unchanged after this error.
    if (validCount > count) {
        lua::Raise(L, fmt::format("SortRayCastHits: {} hits to sort in a list of {}", validCount, count));
    }
    const int sorted = validCount < 1 ? count : validCount;
    std::vector<float> distances;
    // Every distance is read and every item checked before the first swap, so a wrong item cannot
    // leave the list half sorted. Lua slots count from 1, while the error message counts items
    // from 0.
    for (int slot = 1; slot <= sorted; ++slot) {
        lua_rawgeti(L, items, slot);
        const auto* hit = lua::TestHolder<PhysicsRaycastHit>(L, -1);
        if (!hit || !*hit) lua::Raise(L, fmt::format("SortRayCastHits: item {} is no PhysicsRaycastHit", slot - 1));
        distances.push_back((*hit)->Distance);
        lua_pop(L, 1);
    }
    // Neighbours change places only when the first is strictly farther, so that equal distances keep their order.
    for (int end = sorted - 1; end > 0; --end) {
        for (int i = 0; i < end; ++i) {
            // A comparison with NaN is false, so such a pair is left as it stands.
            if (!(distances[i] > distances[i + 1])) continue;
            // The distances must move along with the items, or later comparisons would judge the
            // wrong hits. Distances 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
            std::swap(distances[i], distances[i + 1]);
            // Both items are pushed and then popped in reverse: the top one, from slot i + 2, goes
            // into slot i + 1, and the other into slot i + 2. The stack ends at its former height.
            lua_rawgeti(L, items, i + 1);
            lua_rawgeti(L, items, i + 2);
            lua_rawseti(L, items, i + 1);
            lua_rawseti(L, items, i + 2);
        }
    }
    // Returns the caller's own argument, not the items table pushed above.
    lua_pushvalue(L, 1);
    return 1;
}

}  // namespace

// The argument order is part of what scripts rely on: the QVWorkSpace ray and box queries take the
// owner first, the PhysicsHelper ones take it last.
void BindRays(ScriptApi& api) {
    api.Helper()
        .Function("SortRayCastHits", &SortRayCastHits,
                  "hits [, validCount]: the hits of PhysicsHelper.RaycastAll, the first validCount (all for fewer than "
                  "1) ordered nearest first in place; the same list")
        .Function("QVWorkSpace_FindPartOnRay", &FindPartOnRay,
                  "owner, ray, ignoreList, distance: the GUID or -1, the point and the normal; distance -1 is no limit")
        .Function("QVWorkSpace_FindPartOnRayInWhiteList", &FindPartOnRayInWhiteList,
                  "owner, ray, whiteList, distance: the same among those listed")
        .Function("QVWorkSpace_FindPartInRegion", &FindPartInRegion,
                  "owner, corner, oppositeCorner: once for each collider in the box; nil for none")
        .Function("QVWorkSpace_RaycastHit", &RaycastHit,
                  "owner, origin, direction, maxDistance: the GUID, the name, the point and the distance")
        .Function("QVWorkSpace_RaycastBool", &RaycastBool, "owner, origin, direction, maxDistance")
        .Function("PhysicsHelper_RaycastAllEntitys", &RaycastAllEntitys,
                  "ray, owner: the GUID, the point and the normal of each hit, unsorted")
        .Function("PhysicsHelper_RaycastAllEntitysByDistance", &RaycastAllEntitysByDistance,
                  "ray, maxDistance, owner: those of them within the distance")
        .Function("PhysicsHelper_RaycastAllObscuring", &RaycastAllObscuring,
                  "ray, distance, owner: the GUIDs of the placed objects hit within the distance")
        .Function("QVWorkSpace_GetGravity", [] { return physics::Gravity(); });
}

}  // namespace qv
