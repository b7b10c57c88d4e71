#pragma once

#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"

namespace qv {

class Node;
class QVEntity;

/// The bounds of what an entity renders, in its own local space, cached in its GoTreeBounds. A null entity has none.
namespace BoundsUtils {

/// The cached bounds of the subtree, or without `recursion` of the entity alone; worked out again when they are stale.
Bounds UpdateGameEntityGoTreeBounds(QVEntity* entity, bool recursion = true, bool ignoreSpecialMesh = true);
/// The same for the entity that `node` was made for; empty for a node of none.
Bounds CalculateMeshBounds(const Node* node, bool recursion = true, bool ignoreSpecialMesh = true);
/// Works them out and caches them. Empty without an active node.
Bounds GetRenderGoTreeBounds(QVEntity* entity, bool recursion = true, bool ignoreSpecialMesh = true);
/// Makes the cache of the entity and its ancestors stale. Moving or resizing a child does not do that by itself.
void SetGameEntityBoundCacheDirty(QVEntity* entity);

/// Whether the entity is of a kind that adds nothing to its parent's bounds.
bool IsBoundsIgnore(const QVEntity* entity);
/// The axis-aligned box that holds `bounds` once `matrix` has placed it: the centre moves as a point, and each axis of
/// the box adds what the matrix makes of it to every axis of the extents.
Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& bounds);
/// Whether the box has some size on every axis.
bool IsBoundsValid(const Bounds& bounds);
/// The live children, with each folder replaced by its own.
std::vector<QVEntity*> GetRealChildEntities(const QVEntity& entity);

}  // namespace BoundsUtils
}  // namespace qv
