#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/vector3.h"

namespace qv {

namespace physics {
class Body;
class Collider;
}  // namespace physics
class Node;
class QVEntity;
class QVSceneInfo;
class QVScenePrimitive;
class QVSplitParent;

/// Which body moves a thing, for joints, body movers and constant forces.
namespace PhysicsHelper {

/// The assembly of a part; null for anything else.
QVSplitParent* GetSplitTreeEntity(const QVEntity* object);

/// The assembly's body if one is given, else the object's; a part or an assembly gets one if it has none. For what an
/// avatar carries it is the body of a ragdoll bone or, with `needAvatar`, the avatar's main one.
physics::Body* GetVaildRigidBody(QVSplitParent* assembly, QVSceneInfo* object, bool needAvatar);

/// The body that carries a node of the avatar's skeleton: the main one with `needAvatar`, without a bone, seated or
/// without a ragdoll, else the ragdoll bone's; hands and feet are carried by the limb above them.
physics::Body* FindRelateToPhysBone(const QVEntity* avatar, Node* bone, bool needAvatar);
/// The body that carries the bone that a part of the avatar hangs on, as FindRelateToPhysBone; null without nodes.
physics::Body* GetHumanRagDollPart(const QVEntity* avatar, const QVSceneInfo* part);
/// The body of the ragdoll bone that a body part hangs on, which takes the part's mass; null for none.
physics::Body* GetHumanRagDollPartRigidbody(const QVEntity* avatar, const QVScenePrimitive* part);
/// The colliders of the ragdoll bone that the second object hangs on, in the first, an avatar; null for none.
std::optional<std::vector<physics::Collider*>> GetHumanRagDollPartColliders(const QVSceneInfo* avatar,
                                                                            const QVSceneInfo* object);

/// The avatar of which the entity is a body part, or which wears it. Without `isAdd`, which wore it last.
QVSceneInfo* FindParentAvatar(const QVEntity* entity, bool isAdd);

/// A point of the second object's local space in that of the first; zero unless both are awake.
Vector3 InverseTransformPoint(const QVSceneInfo& into, const QVSceneInfo& from, Vector3 point);

/// Inserts by bisection into a list kept largest first, ahead of any equal value, and gives the place it went to.
ptrdiff_t SortInsert(std::vector<int32_t>& list, int32_t value);

/// Has the driver of a vehicle seat look for its wheels again. Nothing for any other entity.
void UpdatePlayerSeatStateData(QVEntity* entity);

/// Destroys the joints that hang on the part or aim at it, welds included.
void DestroyAllJoint(QVScenePrimitive* part);

/// Whether some weld that has a target hangs on the part or aims at it, awake or not.
bool IsSplit(const QVScenePrimitive& part);

void IgnoreCollision(const QVScenePrimitive& one, const QVScenePrimitive& other, bool ignore);
/// The same by GUID; nothing unless both are awake parts.
void IgnoreCollisions(int32_t oneGuid, int32_t otherGuid, bool ignore, int32_t owner);

}  // namespace PhysicsHelper
}  // namespace qv
