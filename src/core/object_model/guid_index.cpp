#include "core/object_model/guid_index.h"

#include <algorithm>
#include <utility>

#include "engine/base/probed_slots.h"

namespace qv {
namespace {

/// At most half full, so that a miss meets an empty slot soon.
constexpr size_t kSlotsPerEntry = 2;
constexpr size_t kFewestSlots = 16;

}  // namespace

void GuidIndex::Set(int32_t guid, QVEntity* entity) {
    if (slots_.size() < kSlotsPerEntry * (count_ + 1)) {
        Rebuild(std::max(kFewestSlots, std::bit_ceil(kSlotsPerEntry * (count_ + 1))));
    }
    for (size_t slot = Home(guid);; slot = Next(slot)) {
        Slot& entry = slots_[slot];
        if (!entry.entity) {
            entry = {guid, entity};
            ++count_;
            return;
        }
        if (entry.guid == guid) {
            entry.entity = entity;
            return;
        }
    }
}

bool GuidIndex::Remove(int32_t guid) {
    if (slots_.empty()) return false;
    size_t hole = Home(guid);
    while (slots_[hole].guid != guid || !slots_[hole].entity) {
        if (!slots_[hole].entity) return false;
        hole = Next(hole);
    }
    VacateProbedSlot(
        slots_, hole, [this](const Slot& entry) { return Home(entry.guid); },
        [](const Slot& entry) { return entry.entity != nullptr; });
    --count_;
    return true;
}

void GuidIndex::Reserve(size_t count) {
    if (slots_.size() < kSlotsPerEntry * count) Rebuild(std::bit_ceil(kSlotsPerEntry * count));
}

void GuidIndex::Rebuild(size_t slotCount) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
    shift_ = 32 - std::countr_zero(slotCount);
    count_ = 0;
    for (const Slot& entry : old) {
        if (entry.entity) Set(entry.guid, entry.entity);
    }
}

}  // namespace qv
