/*
 * Stores each contact under both ids, so one lookup finds all that a body touches. Additions put
 * both entries in the map of changes; removals don't.
 */
#include "world/physics/collisions/interactions.h"

#include <algorithm>

namespace qv {

void Interactions::AddInteraction(int32_t id1, int32_t id2) {
    Link(id1, id2);
    Link(id2, id1);
}

void Interactions::RemoveInteraction(int32_t id1, int32_t id2) {
    Unlink(id1, id2);
    Unlink(id2, id1);
}

void Interactions::RemoveInteractionById(int32_t id) {
    if (const auto found = entriesNew_.find(id); found != entriesNew_.end()) found->second.interactionsNew.clear();
}

void Interactions::Link(int32_t id, int32_t other) {
    Entry& entry = entriesNew_[id];
    if (std::ranges::count(entry.interactionsNew, other) == 0) entry.interactionsNew.push_back(other);
    // The pointer stays good because an `unordered_map` doesn't move its elements when it grows.
    entriesAll_.TryAdd(id, &entry);
}

void Interactions::Unlink(int32_t id, int32_t other) {
    // Looked up with `find`, since `[]` would create an entry for an unknown id.
    if (const auto found = entriesNew_.find(id); found != entriesNew_.end()) {
        std::erase(found->second.interactionsNew, other);
    }
}

}  // namespace qv
