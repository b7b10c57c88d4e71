/*
 * Finds a record kind by its C++ type, union key or lookup number. The first lookup builds one
 * shared index from RecordKinds(), and later ones reuse it. The index keeps pointers into that
 * table, so the table has to outlive it and stay in place.
 */
#include "core/scene_format/legacy/record_kind.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

namespace qv::legacy {
namespace {

constexpr int kLastUnionKeyWithLookupNumber = 222;

struct KindIndex {
    std::unordered_map<std::type_index, const RecordKind*> byType;
    std::unordered_map<int, const RecordKind*> byUnionKey;
    std::vector<const RecordKind*> byLookupNumber;

    KindIndex() {
        for (const RecordKind& kind : RecordKinds()) {
            byType.emplace(*kind.type, &kind);
            if (kind.unionKey != kNoUnionKey) byUnionKey.emplace(kind.unionKey, &kind);
            if (kind.numbered && kind.unionKey <= kLastUnionKeyWithLookupNumber) byLookupNumber.push_back(&kind);
        }
        // A kind's place after this sort is its lookup number. If kinds B and A have union keys 7
        // and 9, A gets number 0 and B number 1, so renaming or adding a numbered kind can shift
        // the others.
        std::ranges::sort(byLookupNumber, {}, &RecordKind::name);
    }
};

const KindIndex& Index() {
    static const KindIndex index;
    return index;
}

const RecordKind* FindIn(const auto& map, const auto& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

const RecordKind* FindKind(const std::type_info& type) {
    return FindIn(Index().byType, type);
}

const RecordKind* FindKindByUnionKey(int unionKey) {
    return FindIn(Index().byUnionKey, unionKey);
}

}  // namespace qv::legacy

namespace qv::GenerateComponentUnionIndex {

int GetComponentUnionIndex(int lookupNumber) {
    const auto& kinds = legacy::Index().byLookupNumber;
    return lookupNumber >= 0 && lookupNumber < std::ssize(kinds) ? kinds[lookupNumber]->unionKey : -1;
}

int GetComponentTypeByUnionIndex(int unionKey) {
    const auto& kinds = legacy::Index().byLookupNumber;
    // An unknown key gives null, which no entry equals, so the search ends at -1.
    const auto found = std::ranges::find(kinds, legacy::FindKindByUnionKey(unionKey));
    return found == kinds.end() ? -1 : static_cast<int>(found - kinds.begin());
}

}  // namespace qv::GenerateComponentUnionIndex
