#include "core/object_model/guid_index.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/base/probed_slots.h"

namespace qv {
namespace {

/// At most half full, so that a miss meets an empty slot soon.
constexpr size_t kSlotsPerEntry = 2;
constexpr size_t kFewestSlots = 16;
/// A few holes in the order cost less than closing them up after every removal.
constexpr size_t kFewestHoles = 64;

}  // namespace

size_t GuidIndex::SlotOf(int32_t guid) const {
    size_t slot = Home(guid);
    while (slots_[slot].entity && slots_[slot].guid != guid) slot = Next(slot);
    return slot;
}

void GuidIndex::Set(int32_t guid, QVEntity* entity) {
    if (slots_.size() < kSlotsPerEntry * (count_ + 1)) {
        Rebuild(std::max(kFewestSlots, std::bit_ceil(kSlotsPerEntry * (count_ + 1))));
    }
    Slot& entry = slots_[SlotOf(guid)];
    if (entry.entity) {
        entry.entity = order_[entry.place].entity = entity;
        return;
    }
    entry = {guid, static_cast<uint32_t>(order_.size()), entity};
    order_.push_back({guid, entity});
    ++count_;
}

bool GuidIndex::Remove(int32_t guid) {
    if (slots_.empty()) return false;
    const size_t hole = SlotOf(guid);
    if (!slots_[hole].entity) return false;
    order_[slots_[hole].place].entity = nullptr;
    VacateProbedSlot(
        slots_, hole, [this](const Slot& entry) { return Home(entry.guid); },
        [](const Slot& entry) { return entry.entity != nullptr; });
    --count_;
    if (const size_t holes = order_.size() - count_; holes > std::max(count_, kFewestHoles)) CloseUpOrder();
    return true;
}

void GuidIndex::Reserve(size_t count) {
    if (slots_.size() < kSlotsPerEntry * count) Rebuild(std::bit_ceil(kSlotsPerEntry * count));
    // The holes take room too, and a run of small batches still grows the order by doubling.
    if (const size_t needed = order_.size() - count_ + count; needed > order_.capacity()) {
        order_.reserve(std::max(needed, order_.capacity() * 2));
    }
}

std::vector<GuidIndex::Entry> GuidIndex::Ordered() const {
    std::vector<Entry> entries;
    entries.reserve(count_);
    std::ranges::copy_if(order_, std::back_inserter(entries), [](const Entry& entry) { return entry.entity; });
    return entries;
}

void GuidIndex::Rebuild(size_t slotCount) {
    // The order stays as it is, and each entry keeps its place in it.
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
    shift_ = 32 - std::countr_zero(slotCount);
    for (const Slot& entry : old) {
        if (entry.entity) slots_[SlotOf(entry.guid)] = entry;
    }
}

void GuidIndex::CloseUpOrder() {
    std::erase_if(order_, [](const Entry& entry) { return !entry.entity; });
    for (uint32_t place = 0; place < order_.size(); ++place) slots_[SlotOf(order_[place].guid)].place = place;
}

}  // namespace qv
