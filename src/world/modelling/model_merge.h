#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/geometry/csg_operation.h"
#include "engine/math/color.h"

namespace qv {

class QVEntity;
class QVScenePrimitive;
class QVUnionOperation;

/// Unites parts into a union: the positive parts are united one by one, and each negative part is then cut out of
/// the result. The sources stay as they are, and the union keeps a record of each.
namespace ModelMerge {

/// What one union may ask of the modeller. Each operation of a union meets every triangle of what it has made so far
/// with every triangle of the next part; a union whose pairs of triangles, all operations together, would pass the
/// bound is refused before it ties the program up: the bound is some seconds of work. A hundred cubes stay below it,
/// three hundred do not.
struct UnionLimits {
    uint64_t maxTrianglePairs = uint64_t{1} << 21;
};

/// The limits of this process, which every union applies. Main thread only.
UnionLimits& UnionSettings();

/// A mesh in world space, with a colour for each vertex: what the merge carries from one operation to the next.
struct WorldMesh {
    geometry::CsgMesh mesh;
};

/// Whether the selection can be united: a part must come before anything else, or only unions, two at least.
bool IsSelectObjsCanUnion(std::span<QVEntity* const> entities);

/// The union of the selection, made in the world of its first part or filled into the union `targetGuid` of the
/// world `owner`; nothing when the selection cannot be united, the result is empty or the target is no union. A
/// selection past `UnionSettings()` throws std::length_error, before anything changes.
QVUnionOperation* Merge(std::span<QVEntity* const> entities, int32_t targetGuid = -1, int32_t owner = -1);

/// Throws std::length_error if uniting the selection's meshes as they are would pass `UnionSettings()`: what each
/// operation would meet if none of them added a triangle. The merge also counts what it really meets as it goes.
void RequireBoundedWork(std::span<QVEntity* const> entities);

/// The union of the parts of the list that have a mesh, in world space; `split` becomes true when two of them do
/// not overlap; `color` is the first part's.
std::optional<WorldMesh> Union(std::span<QVEntity* const> entities, bool& split, Color& color);

/// A new, empty union in the base's world, with the base's physics and material.
QVUnionOperation& GeneratedEntity(QVEntity& base);

/// Makes a positive part negative, remembering how it looked, and a negative one positive again.
void FlipPartNegate(QVEntity* entity);
/// FlipPartNegate on each.
void Division(std::span<QVEntity* const> entities);

/// The colour of a part as the merge paints it: the material's, with its opacity as alpha.
Color ColorOf(const QVScenePrimitive& part);

}  // namespace ModelMerge

}  // namespace qv
