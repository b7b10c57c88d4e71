#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object_model/entity_class.h"
#include "core/object_model/guid_index.h"
#include "core/object_model/owner.h"
#include "engine/base/ordered_map.h"

namespace qv {

namespace physics {
class World;
}  // namespace physics

class QVBasePrimitive;
class QVEntity;
class Scene;

/// What a script can ask to be told about one entity.
enum ScriptInterest : int32_t {
    QV_EVENT_OnObjChildAdded = 0,
    QV_EVENT_OnObjChildRemoved = 1,
    QV_EVENT_OnObjDescendantAdded = 2,
    QV_EVENT_OnObjDescendantRemoved = 3,
    QV_EVENT_OnObjAncestryChanged = 4,
    /// The script holds a reference to the entity and must hear when it goes.
    QV_EVENT_CLEAR_REFERENCE = 5,
};

/// Owns every entity, and finds the deserialised ones by world and GUID.
namespace QVEntityManager {

/// An entry that has the GUID already is replaced.
void AddQVEntity(int32_t guid, QVEntity& entity);
/// Forgets the GUID in that world and what the map's budget counts for it; the entity itself lives on.
void RemoveQVEntity(int32_t guid, int32_t owner);

namespace detail {

/// Each world's entities by GUID: the registry's own tables, set as it is made and never freed, and null before.
inline PerWorld<const GuidIndex*> guidIndexes;

}  // namespace detail

/// Inline, as a script names an object by its GUID in nearly every call.
inline QVEntity* GetQVEntityByGuid(int32_t guid, int32_t owner) {
    const GuidIndex* index = detail::guidIndexes[owner];
    return index ? index->Find(guid) : nullptr;
}
/// Starts to bring in the slot where the GUID's entry would lie: a load asks for it while it makes the entity that it
/// then registers under that GUID. GUIDs are random, so without this each registration waits for memory.
void PrefetchGuid(int32_t guid, int32_t owner);
/// Makes room for `count` more entities in a world, as a load announces them, so that no table grows entity by entity.
void Reserve(int32_t owner, size_t count);

/// Null also when the entity is not a T.
template <class T>
T* GetQVEntityByGuid(int32_t guid, int32_t owner) {
    return EntityCast<T>(GetQVEntityByGuid(guid, owner));
}

/// A copy of the world's registered entities with their GUIDs, in the order of registration.
std::vector<GuidIndex::Entry> GetAllQVEntity(int32_t owner);

/// Keeps a subtree as the world's template of that name. False when the name is taken.
bool AddQVEntityToTempCache(int32_t owner, const std::string& name, QVEntity& entity);
/// Whether the world has a template of that name.
bool CheckTempCache(int32_t owner, const std::string& name);
/// Whether the entity is the top of one of the world's templates, which is registered in the world and has no parent
/// but belongs to no scene.
bool IsCachedTemplate(int32_t owner, const QVEntity& entity);
/// A fresh copy of the template, its top first; empty when there is none.
std::vector<QVEntity*> GetQVEntityByCache(int32_t owner, const std::string& name);

/// Notes that a script wants to hear of that kind of change to the entity with that GUID; the tree's events ask
/// CheckDestoryEvent before they tell the scripts, and RemoveDestoryEvent takes the wish back.
void AddDestoryEvent(ScriptInterest kind, int32_t guid, int32_t owner);
bool CheckDestoryEvent(ScriptInterest kind, int32_t guid, int32_t owner);
void RemoveDestoryEvent(ScriptInterest kind, int32_t guid, int32_t owner);

/// Queues an object, once, for CheckRemoveRigidbody at the next late update.
void AddRemoveRigidbody(QVBasePrimitive& primitive);
/// Empties that queue and returns those that still exist.
std::vector<QVBasePrimitive*> TakeRemoveRigidbodies();
/// Queues a welded assembly, once, to have its instanced rendering refreshed at the next late update.
void AddDirtySplitParent(QVBasePrimitive& splitParent);
/// Empties that queue and returns those that still exist.
std::vector<QVBasePrimitive*> TakeDirtySplitParents();

/// The scene that holds a world's nodes, and with them its physics. The client world has one of its own where both
/// worlds play in this process (in Studio without a debugging role, and in a local game); elsewhere both worlds get the
/// same.
Scene& GetScene(int32_t owner);
physics::World& GetPhysicsScene(int32_t owner);
/// Steps the physics of the client world's own scene by `step` seconds; nothing while it has none.
void RunClientPhysicsScene(float step);

/// The world that is shown.
int32_t CurSceneType();
void SetCurSceneType(int32_t owner);
/// Also tells both worlds.
void ChangeScene(int32_t owner);

/// Destroys every entity of both worlds, without script events or replication, resets all that the object model keeps
/// about them and emits ObjectHooks::worldsCleared.
void ClearAllQVEntity();

// For EntityClass and QVEntity.
QVEntity& Adopt(std::unique_ptr<QVEntity> entity);
void Retire(QVEntity& entity);

}  // namespace QVEntityManager

namespace CoreFunction {

using QVEntityManager::GetQVEntityByGuid;

}  // namespace CoreFunction
}  // namespace qv
