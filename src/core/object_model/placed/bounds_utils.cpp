/*
 * Works out the box that an entity's subtree renders, in the entity's own space, and keeps it in
 * GoTreeBounds until it is marked stale. A query that the cache cannot answer measures the
 * entity's own mesh, then asks the same of each child and folds the placed results in. Staleness
 * travels the other way, from a changed entity up through its parents.
 */
#include "core/object_model/placed/bounds_utils.h"

#include <algorithm>

#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/node_bounds.h"
#include "core/object_model/placed/scene_info.h"

namespace qv::BoundsUtils {
namespace {

constexpr double kSmallestValidSize = 0.00001;
constexpr int16_t kIgnoredKinds[] = {QVSpecialMeshIndex, QVSurfaceGuiIndex, QVParticleIndex, QVCameraIndex};

/// From the local space of `node` to that of `space`, without shear.
Matrix4x4 PlacementIn(const Node& space, const Node& node) {
    const Quaternion toSpace = space.Rotation().Inverse();
    // With space at x = 10 and scale 2, and node at x = 14 and scale 1, neither turned, the offset
    // is 4 / 2 = 2 and the scale 0.5: a box 2 wide around the node comes out 1 wide around x = 2.
    return Matrix4x4::TRS(DivideAxes(toSpace * (node.Position() - space.Position()), space.WorldScale()),
                          toSpace * node.Rotation(), DivideAxes(node.WorldScale(), space.WorldScale()));
}

Bounds WithChildren(const QVSceneInfo& object, Bounds total, bool recursion, bool ignoreSpecialMesh) {
    for (QVEntity* entity : GetRealChildEntities(object)) {
        const auto* child = entity->As<QVSceneInfo>();
        if (!child || !child->GetGameObject() || (ignoreSpecialMesh && IsBoundsIgnore(child))) continue;
        const Bounds bounds = UpdateGameEntityGoTreeBounds(entity, recursion, ignoreSpecialMesh);
        if (!IsBoundsValid(bounds)) continue;
        const Bounds placed = TransformBounds(PlacementIn(*object.GetGameObject(), *child->GetGameObject()), bounds);
        // An empty total is replaced, not grown, or its box would pull the result towards a place
        // where nothing renders.
        if (!IsBoundsValid(total)) total = placed;
        total.Encapsulate(placed);
    }
    return total;
}

/// False when the marking stops here.
bool MarkDirty(QVEntity& entity) {
    // The exchange marks the entity and tells whether it was clean. An entity that was already
    // stale ends the climb, so repeated changes cost little; an ignored kind ends it unmarked.
    return !IsBoundsIgnore(&entity) && !std::exchange(entity.GoTreeBounds.IsBoundsDirty, true);
}

}  // namespace

Bounds UpdateGameEntityGoTreeBounds(QVEntity* entity, bool recursion, bool ignoreSpecialMesh) {
    // A call that counts the ignored kinds as well is never answered from the cache.
    if (!entity || entity->GoTreeBounds.IsBoundsDirty || !ignoreSpecialMesh) {
        return GetRenderGoTreeBounds(entity, recursion, ignoreSpecialMesh);
    }
    return recursion ? entity->GoTreeBounds.RunTimeBounds() : entity->GoTreeBounds.RunTimeBoundsSelf();
}

Bounds CalculateMeshBounds(const Node* node, bool recursion, bool ignoreSpecialMesh) {
    QVEntity* entity = GameObjectExtensions::GetQVEntity(node);
    return entity ? UpdateGameEntityGoTreeBounds(entity, recursion, ignoreSpecialMesh) : Bounds();
}

Bounds GetRenderGoTreeBounds(QVEntity* entity, bool recursion, bool ignoreSpecialMesh) {
    auto* object = EntityCast<QVSceneInfo>(entity);
    const Node* node = object ? object->GetGameObject() : nullptr;
    // Leaves the cache and its stale mark untouched.
    if (!node || !node->IsActiveSelf()) return {};

    QVGoTreeBounds& cache = object->GoTreeBounds;
    // Fixed bounds stand for the whole subtree, so no mesh is measured and no child visited.
    if (const std::optional<Bounds> fixed = object->GetFixedBounds()) {
        cache.Keep(*fixed, *fixed);
    } else {
        const Bounds self = GameObjectExtensions::CalculateMeshBounds(*node);
        cache.Keep(WithChildren(*object, self, recursion, ignoreSpecialMesh), self);
    }
    cache.IsBoundsDirty = false;
    return recursion ? cache.RunTimeBounds() : cache.RunTimeBoundsSelf();
}

void SetGameEntityBoundCacheDirty(QVEntity* entity) {
    const auto* object = EntityCast<QVSceneInfo>(entity);
    // An object with members passes the change on to them and is not marked here itself. A list
    // that is present but empty marks nothing.
    if (const auto members = object ? object->GetBoundsMembers() : std::nullopt) {
        for (QVEntity* member : *members) SetGameEntityBoundCacheDirty(member);
        return;
    }
    while (entity && MarkDirty(*entity)) entity = entity->GetParent();
}

Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& bounds) {
    return bounds.Transformed(matrix);
}

bool IsBoundsIgnore(const QVEntity* entity) {
    return entity && std::ranges::any_of(kIgnoredKinds, [&](int16_t kind) { return entity->IsKindOf(kind); });
}

bool IsBoundsValid(const Bounds& bounds) {
    const Vector3 size = bounds.Size();
    // A flat box, such as 4 by 0 by 4, fails, so a child that has one adds nothing to its parent.
    return size.x >= kSmallestValidSize && size.y >= kSmallestValidSize && size.z >= kSmallestValidSize;
}

std::vector<QVEntity*> GetRealChildEntities(const QVEntity& entity) {
    std::vector<QVEntity*> real;
    for (QVEntity* child : entity.GetChildren()) {
        if (!child->IsKindOf(QVFolderIndex)) {
            real.push_back(child);
            continue;
        }
        // Clean, so that the next change inside the folder climbs past it.
        child->GoTreeBounds.IsBoundsDirty = false;
        // The folder's children take its place in the list, in their own order.
        std::ranges::copy(child->GetChildren(), std::back_inserter(real));
    }
    return real;
}

}  // namespace qv::BoundsUtils
