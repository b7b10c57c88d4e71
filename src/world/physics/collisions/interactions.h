#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ordered_map.h"

namespace qv {

/// Which synchronised bodies touch each other, by their body ids.
class Interactions {
public:
    /// The contacts of one body.
    struct Entry {
        /// The other bodies, in the order in which they came.
        std::vector<int32_t> interactionsNew;
    };

    void AddInteraction(int32_t id1, int32_t id2);
    void RemoveInteraction(int32_t id1, int32_t id2);
    /// Empties that body's entry. The others still name it.
    void RemoveInteractionById(int32_t id);

    /// Made when missing. An entry keeps its address for as long as the table lives.
    Entry& GetInteractions(int32_t id) { return entriesNew_[id]; }
    /// The entries that have gained a contact since the owner last cleared this map.
    OrderedMap<int32_t, Entry*>& GetAllData() { return entriesAll_; }

private:
    void Link(int32_t id, int32_t other);
    void Unlink(int32_t id, int32_t other);

    std::unordered_map<int32_t, Entry> entriesNew_;
    OrderedMap<int32_t, Entry*> entriesAll_;
};

}  // namespace qv
