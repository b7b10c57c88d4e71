/*
 * Keeps callbacks by world, target GUID and waiter until ExecuteLink runs them for the target or
 * Clean drops them all.
 */
#include "core/object_model/entity_pending_linker.h"

#include <unordered_map>

#include "core/object_model/entity.h"
#include "engine/base/ordered_map.h"

namespace qv::EntityPendingLinker {
namespace {

using Waiters = OrderedMap<Handle<QVEntity>, QVEntityCreateFinishEvent>;

PerWorld<std::unordered_map<int32_t, Waiters>>& Pending() {
    static PerWorld<std::unordered_map<int32_t, Waiters>> pendingDic;
    return pendingDic;
}

}  // namespace

void AddLink(QVEntity& waiter, int32_t targetGuid, QVEntityCreateFinishEvent callback) {
    Pending()[waiter.owner][targetGuid].TryAdd(Handle(waiter), std::move(callback));
}

void ExecuteLink(const QVEntity* entity) {
    if (!entity) return;
    const int32_t guid = entity->GetGuid();
    // Taken out of the map before the loop, so a callback that calls AddLink for the same GUID
    // starts a new entry instead of changing the one being walked.
    const auto taken = Pending()[entity->owner].extract(guid);
    if (!taken) return;
    for (const auto& [waiter, callback] : taken.mapped()) {
        if (waiter) callback(guid);
    }
}

void Clean() {
    Pending() = {};
}

}  // namespace qv::EntityPendingLinker
