#include "core/object_model/entity_manager.h"

#include <algorithm>
#include <unordered_map>

#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_pending_linker.h"
#include "core/object_model/guid_changes.h"
#include "core/object_model/guid_index.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/map_budget.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/tag_service.h"
#include "core/object_model/validity_watch.h"
#include "core/runtime/app_service.h"
#include "engine/physics/world.h"
#include "engine/scene/destruction.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace qv {

/// The entities that the registry owns, in the order in which it took them. Each entity holds its own slot, so that
/// taking and giving one back needs no look-up and no memory beyond the slot.
class OwnedEntities {
public:
    QVEntity& Adopt(std::unique_ptr<QVEntity> entity) {
        QVEntity& adopted = *entity;
        if (adopted.registrySlot_ == QVEntity::kNoRegistrySlot) {
            adopted.registrySlot_ = static_cast<uint32_t>(slots_.size());
            slots_.push_back(std::move(entity));
        }
        return adopted;
    }

    /// Null when the registry does not own the entity.
    std::unique_ptr<QVEntity> Release(QVEntity& entity) {
        const uint32_t slot = std::exchange(entity.registrySlot_, QVEntity::kNoRegistrySlot);
        if (slot >= slots_.size() || slots_[slot].get() != &entity) return nullptr;
        std::unique_ptr<QVEntity> released = std::move(slots_[slot]);
        if (++vacant_ > kCompactAfter && vacant_ * 2 > slots_.size()) Compact();
        return released;
    }

    /// The entities, in the order in which they were taken.
    std::vector<QVEntity*> Live() const {
        std::vector<QVEntity*> live;
        live.reserve(slots_.size() - vacant_);
        for (const std::unique_ptr<QVEntity>& entity : slots_) {
            if (entity) live.push_back(entity.get());
        }
        return live;
    }

    /// Makes room for `count` more, still growing by doubling when batches are small.
    void Reserve(size_t count) {
        if (const size_t needed = slots_.size() + count; needed > slots_.capacity()) {
            slots_.reserve(std::max(needed, slots_.capacity() * 2));
        }
    }

private:
    /// A few vacant slots cost less than closing them up after every release.
    static constexpr size_t kCompactAfter = 64;

    void Compact() {
        std::erase(slots_, nullptr);
        for (uint32_t slot = 0; slot < slots_.size(); ++slot) slots_[slot]->registrySlot_ = slot;
        vacant_ = 0;
    }

    std::vector<std::unique_ptr<QVEntity>> slots_;
    size_t vacant_ = 0;
};

namespace {

struct World {
    /// The registered entities, by GUID and in the order of registration.
    GuidIndex byGuid;
    std::unordered_map<std::string, Handle<QVEntity>> templates;
    /// One bit per ScriptInterest.
    std::unordered_map<int32_t, uint32_t> interests;
};

/// Keeps order and ignores repeats.
class PrimitiveQueue {
public:
    void Add(QVBasePrimitive& primitive) { queued_.TryAdd(Handle(primitive)); }

    std::vector<QVBasePrimitive*> Take() {
        std::vector<QVBasePrimitive*> alive;
        for (const auto& entry : std::exchange(queued_, {})) {
            if (QVBasePrimitive* primitive = entry.first.Get()) alive.push_back(primitive);
        }
        return alive;
    }

private:
    OrderedMap<Handle<QVBasePrimitive>, bool> queued_;
};

struct Registry {
    OwnedEntities owned;
    PerWorld<World> worlds;
    PrimitiveQueue delayRemoveRigidbody;
    PrimitiveQueue dirtySplitParents;
    int32_t curSceneType = SERVER_OWNER;
    Handle<Scene> serverScene;
    Handle<Scene> clientScene;
};

/// Never destructed: at exit, the services that entities refer to may be gone before it.
Registry& State() {
    static auto* registry = [] {
        auto* made = new Registry;
        QVEntityManager::detail::guidIndexes = {&made->worlds.server.byGuid, &made->worlds.client.byGuid};
        return made;
    }();
    return *registry;
}

uint64_t guidChanges = 0;
uint64_t guidReassignments = 0;

uint32_t InterestBit(ScriptInterest kind) {
    return kind >= QV_EVENT_OnObjChildAdded && kind <= QV_EVENT_CLEAR_REFERENCE ? 1u << kind : 0;
}

QVEntity* FindTemplate(int32_t owner, const std::string& name) {
    const auto& templates = State().worlds[owner].templates;
    const auto found = templates.find(name);
    return found == templates.end() ? nullptr : found->second.Get();
}

void ReleaseScenes() {
    if (const Handle<Scene> server = std::exchange(State().serverScene, {})) server->MakeActive();
    if (const Handle<Scene> client = std::exchange(State().clientScene, {})) {
        // What outlives the client world, the engine's camera that followed one of its cameras, stays.
        for (Node* root : client->Roots().ToVector()) {
            if (!root->IsDestroyed()) root->MoveToScene(Scene::Active());
        }
        client->Unload();
    }
}

void DestroyEverything() {
    Registry& state = State();
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        for (const GuidIndex::Entry& entry : state.worlds[owner].byGuid.Ordered()) entry.entity->Destroy();
    }
    // Blanks, and whatever the hooks above have made.
    for (QVEntity* entity : state.owned.Live()) entity->Destroy();
}

}  // namespace

namespace QVEntityManager {

void AddQVEntity(int32_t guid, QVEntity& entity) {
    World& world = State().worlds[entity.owner];
    if (QVEntity* before = world.byGuid.Find(guid); before && before != &entity) {
        ValidityWatch::Notify(*before, false);
        ++guidReassignments;
    }
    ValidityWatch::Notify(entity, true);
    world.byGuid.Set(guid, &entity);
    ++guidChanges;
    MapBudget::NoteEntity(entity);
}

namespace {

void Forget(int32_t guid, int32_t owner) {
    World& world = State().worlds[owner];
    if (const QVEntity* leaving = world.byGuid.Find(guid)) ValidityWatch::Notify(*leaving, false);
    world.byGuid.Remove(guid);
    ++guidChanges;
    MapBudget::ForgetEntity(owner, guid);
}

}  // namespace

void RemoveQVEntity(int32_t guid, int32_t owner) {
    Forget(guid, owner);
    ++guidReassignments;
}

void Reserve(int32_t owner, size_t count) {
    Registry& state = State();
    World& world = state.worlds[owner];
    world.byGuid.Reserve(world.byGuid.Size() + count);
    state.owned.Reserve(count);
}

uint64_t GuidChanges() {
    return guidChanges;
}

uint64_t GuidReassignments() {
    return guidReassignments;
}

void PrefetchGuid(int32_t guid, int32_t owner) {
    State().worlds[owner].byGuid.Prefetch(guid);
}

std::vector<GuidIndex::Entry> GetAllQVEntity(int32_t owner) {
    return State().worlds[owner].byGuid.Ordered();
}

bool AddQVEntityToTempCache(int32_t owner, const std::string& name, QVEntity& entity) {
    if (CheckTempCache(owner, name)) return false;
    State().worlds[owner].templates[name] = entity;
    return true;
}

bool CheckTempCache(int32_t owner, const std::string& name) {
    return FindTemplate(owner, name) != nullptr;
}

bool IsCachedTemplate(int32_t owner, const QVEntity& entity) {
    return std::ranges::any_of(State().worlds[owner].templates,
                               [&](const auto& named) { return named.second.Get() == &entity; });
}

std::vector<QVEntity*> GetQVEntityByCache(int32_t owner, const std::string& name) {
    const QVEntity* cached = FindTemplate(owner, name);
    return cached ? CoreFunction::CloneTest(owner, *cached, false) : std::vector<QVEntity*>{};
}

void AddDestoryEvent(ScriptInterest kind, int32_t guid, int32_t owner) {
    State().worlds[owner].interests[guid] |= InterestBit(kind);
}

bool CheckDestoryEvent(ScriptInterest kind, int32_t guid, int32_t owner) {
    const auto& interests = State().worlds[owner].interests;
    const auto found = interests.find(guid);
    return found != interests.end() && (found->second & InterestBit(kind)) != 0;
}

void RemoveDestoryEvent(ScriptInterest kind, int32_t guid, int32_t owner) {
    auto& interests = State().worlds[owner].interests;
    const auto found = interests.find(guid);
    if (found != interests.end() && (found->second &= ~InterestBit(kind)) == 0) interests.erase(found);
}

void AddRemoveRigidbody(QVBasePrimitive& primitive) {
    State().delayRemoveRigidbody.Add(primitive);
}

std::vector<QVBasePrimitive*> TakeRemoveRigidbodies() {
    return State().delayRemoveRigidbody.Take();
}

void AddDirtySplitParent(QVBasePrimitive& splitParent) {
    State().dirtySplitParents.Add(splitParent);
}

std::vector<QVBasePrimitive*> TakeDirtySplitParents() {
    return State().dirtySplitParents.Take();
}

Scene& GetScene(int32_t owner) {
    Registry& state = State();
    if (!state.serverScene) state.serverScene = Scene::Active();
    // Where both worlds run, the client world has a scene of its own, whose bodies do not meet the server world's.
    if (owner == SERVER_OWNER || !QVAppService::sharedInstance().IsGameSingle()) return *state.serverScene;
    if (!state.clientScene) state.clientScene = Scene::Create("ClientScene");
    return *state.clientScene;
}

physics::World& GetPhysicsScene(int32_t owner) {
    return physics::World::Of(GetScene(owner));
}

void RunClientPhysicsScene(float step) {
    if (const Handle<Scene>& client = State().clientScene) physics::World::Of(*client).Step(step);
}

int32_t CurSceneType() {
    return State().curSceneType;
}

void SetCurSceneType(int32_t owner) {
    State().curSceneType = owner;
}

void ChangeScene(int32_t owner) {
    SetCurSceneType(owner);
    QVEventService::SendIn(NONE_OWNER, EventTypeQVEntitySceneChanged);
}

void ClearAllQVEntity() {
    Registry& state = State();
    const bool wasDestroyingAll = std::exchange(CoreFunction::IsDestroyAlling, true);
    RootObjService::Clear();
    DestroyEverything();
    state.worlds = {};
    ++guidChanges;
    ++guidReassignments;
    state.delayRemoveRigidbody = {};
    state.dirtySplitParents = {};
    state.curSceneType = SERVER_OWNER;
    QVTagService::Reset();
    EntityPendingLinker::Clean();
    EngineObjectFactory::Reset();
    ReleaseScenes();
    // One service that fails to forget its world must not keep the others from forgetting theirs.
    ObjectHooks::Get().worldsCleared.EmitGuarded();
    CoreFunction::IsDestroyAlling = wasDestroyingAll;
}

QVEntity& Adopt(std::unique_ptr<QVEntity> entity) {
    return State().owned.Adopt(std::move(entity));
}

void Retire(QVEntity& entity) {
    Registry& state = State();
    // During a teardown the others still look it up; the maps are emptied as a whole afterwards.
    if (!CoreFunction::IsDestroyAlling && GetQVEntityByGuid(entity.GetGuid(), entity.owner) == &entity) {
        // A destroyed entity's handles have expired already, so what was kept of it by handle fails its own check.
        const bool isExpired = entity.GetHandleId() == HandleId{};
        Forget(entity.GetGuid(), entity.owner);
        if (!isExpired) ++guidReassignments;
    }
    if (std::unique_ptr<QVEntity> owned = state.owned.Release(entity)) FreeAtEndOfFrame(std::move(owned));
}

}  // namespace QVEntityManager

}  // namespace qv
