#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ordered_map.h"

namespace qv {

class BodyAuthority;
class QVEntity;
class QVSceneInfo;

/// Reads and sets who simulates a body. A welded part stands for its assembly, and a change spreads along joints.
/// An object that is null or not synchronised has no owner and is left alone.
namespace PhysicsHelper {

BodyAuthority* GetNeedSyncNetComponent(const QVSceneInfo* object);

/// A player's uid, 0 for the server, -1 for none.
int32_t GetNetworkOwner(const QVSceneInfo* object);
bool GetNetworkOwnershipAuto(const QVSceneInfo* object);
/// Whether this process simulates the object.
bool CheckOwnerShipBelongSelf(const QVSceneInfo& object);

/// The synchronised objects that joints lead to, depth first. The start is among them only if a ring leads back to it.
std::vector<QVSceneInfo*> GetRelateToJoint(QVSceneInfo* object);
/// The objects and joints that walks have visited, in the order met.
using VisitedByWalk = OrderedMap<const QVEntity*, bool>;
/// The walk of GetRelateToJoint from `start` itself, into a list and a visited set that the caller keeps from walk to
/// walk: an object already listed is not listed again, and an object or joint already visited is not crossed again.
void RelateToJoint(QVSceneInfo& start, std::vector<QVSceneInfo*>& joined, VisitedByWalk& visited);
/// For scripts: the same by the engine's joints, and never with the start.
std::vector<BodyAuthority*> GetRelateToJoint(BodyAuthority& start);

/// Nothing for an anchored part, nor for a uid that names neither the server (0, or -1) nor a player the room could
/// hold. With `isRecord`, an object that is not synchronised yet keeps the request. With `needResetJoint`, the avatars
/// among the objects link their joints again.
void SetNetworkOwner(QVSceneInfo* object, int32_t uid, bool isRecord = false, bool needResetJoint = false);
/// These two leave avatars and anchored parts alone.
void SetNetworkOwnershipAuto(QVSceneInfo* object, bool isRecord = false);
void SetNetworkOwnershipLocked(QVSceneInfo* object, bool locked);

/// Links every joint that relates to the object again, without handing ownership over.
void ResetRelationJoint(const QVSceneInfo& object);

}  // namespace PhysicsHelper
}  // namespace qv
