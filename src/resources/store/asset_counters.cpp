/*
 * Keeps two tallies of asset requests, one for the whole map and one for each entity, and signals
 * when preloaded entities have theirs answered. AddCount and SubCount move an entity's count. When
 * it falls to zero, every preload waiting on that entity is counted off, and a preload emits its
 * signal once nothing in it is pending. All of this state is fetched through PerRun.
 */
#include "resources/store/asset_counters.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/per_run.h"

namespace qv {
namespace {

struct Totals {
    int32_t preLoadNum = 0;
    int32_t loadedNum = 0;
};

/// A preload that a script waits for: of one entity, or of a list.
struct Preload {
    int32_t guid;     ///< What it is reported by.
    int pending = 1;  ///< Its entities that wait for assets, and one for as long as it is being started.
};

struct PreObjCounter {
    int32_t count = 0;
    std::vector<std::shared_ptr<Preload>> preloads;
};

using Counters = std::unordered_map<int32_t, PreObjCounter>;

QVEntity& FindEntity(int32_t guid) {
    QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, QVEntityManager::CurSceneType());
    if (!entity) throw std::invalid_argument(fmt::format("there is no object {} to preload", guid));
    return *entity;
}

/// Returns whether the entity now waits for assets.
bool StartPreload(QVEntity& entity) {
    auto* listener = dynamic_cast<QVPreLoadAssetListener*>(&entity);
    if (!listener || entity.IsActive) return false;
    listener->PreLoad();
    // Requests answered during PreLoad have already been counted off, so a count of zero means
    // there is nothing to wait for.
    return PerRun<Counters>()[entity.GetGuid()].count > 0;
}

void CountOff(Preload& preload) {
    // A list with two waiting entities reaches 3 pending: the end of its start leaves 2, and each
    // entity that finishes takes one more.
    if (--preload.pending == 0) AssetHooks::Get().objectAssetLoaded.EmitGuarded(CLIENT_OWNER, preload.guid);
}

}  // namespace

namespace AssetCountHelper {

void PreLoadNumAdd() {
    ++PerRun<Totals>().preLoadNum;
}

void LoadedNumAdd() {
    // The request moves from one tally to the other, so the total holds: 3 waiting and 2 loaded
    // become 2 and 3, still 5.
    --PerRun<Totals>().preLoadNum;
    ++PerRun<Totals>().loadedNum;
}

void LoadedNumMius() {
    --PerRun<Totals>().loadedNum;
}

int32_t GetPreLoadNum() {
    return PerRun<Totals>().preLoadNum;
}

int32_t GetLoadedNum() {
    return PerRun<Totals>().loadedNum;
}

int32_t GetTotalNum() {
    return GetPreLoadNum() + GetLoadedNum();
}

void Clear() {
    PerRun<Totals>() = {};
}

}  // namespace AssetCountHelper

namespace ObjectsAssetCountHelper {

void AddCount(int32_t guid) {
    ++PerRun<Counters>()[guid].count;
}

void SubCount(int32_t guid) {
    const auto found = PerRun<Counters>().find(guid);
    // An answer can arrive after ClearAssetdic dropped the counter; it is logged and otherwise
    // ignored.
    if (found == PerRun<Counters>().end()) return LogService::Log("该对象已被清空");
    PreObjCounter& counter = found->second;
    if (counter.count == 0) return LogService::Log("该对象计数错误");
    if (--counter.count > 0) return;
    // The list is taken out of the counter first, because a handler of the signal may preload this
    // entity again or clear the counters while the loop runs.
    for (const auto& preload : std::exchange(counter.preloads, {})) CountOff(*preload);
}

int32_t GetCounter(int32_t guid) {
    return PerRun<Counters>()[guid].count;
}

void SetPreObjAsset(int32_t guid, bool isCallLua) {
    QVEntity& entity = FindEntity(guid);
    // A sleeping listener with isCallLua false is still preloaded, but nothing is reported for it.
    const bool isWanted = isCallLua || entity.IsActive || !dynamic_cast<QVPreLoadAssetListener*>(&entity);
    const bool waits = StartPreload(entity);
    if (!isWanted) return;
    if (waits) {
        PerRun<Counters>()[guid].preloads.push_back(std::make_shared<Preload>(Preload{guid}));
    } else {
        AssetHooks::Get().objectAssetLoaded.EmitGuarded(entity.owner, guid);
    }
}

void SetPreObjAsset(std::span<const int32_t> guids) {
    if (guids.empty()) throw std::invalid_argument("there are no objects to preload");
    std::vector<Handle<QVEntity>> entities;
    // Every GUID is looked up before the first PreLoad, so an unknown one throws with nothing
    // started.
    for (const int32_t guid : guids) entities.emplace_back(FindEntity(guid));

    const auto list = std::make_shared<Preload>(Preload{guids.front()});
    for (size_t i = 0; i < guids.size(); ++i) {
        if (entities[i] && StartPreload(*entities[i])) {
            ++list->pending;
            // A GUID listed twice is added twice and raises pending twice, so the two still
            // balance.
            PerRun<Counters>()[guids[i]].preloads.push_back(list);
        }
    }
    // If no entity waits, this takes pending from 1 to 0 and reports the list at once.
    CountOff(*list);
}

void ClearAssetdic() {
    PerRun<Counters>().clear();
}

}  // namespace ObjectsAssetCountHelper
}  // namespace qv
