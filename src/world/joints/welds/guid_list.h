#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/base/probed_slots.h"

namespace qv {

/// Values by GUID, in the order in which their GUIDs were added: the members of an assembly. A split moves thousands of
/// parts from one assembly to another and a build walks them all, so the entries lie in one flat list, in which one
/// that is removed leaves a gap until the gaps outnumber the entries, and a probed table of GUIDs holds their places.
/// Nothing is allocated for each entry, and a walk reads memory in order.
///
/// A walk reaches the entries that are added while it goes; it must not remove any.
template <class Value>
class GuidList {
public:
    struct Entry {
        int32_t guid = 0;
        Value value{};
    };

    class Iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const GuidList* list, size_t place) : list_(list), place_(list->NextLive(place)) {}

        const Entry& operator*() const { return list_->entries_[place_]; }
        const Entry* operator->() const { return &**this; }
        Iterator& operator++() {
            place_ = list_->NextLive(place_ + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(std::default_sentinel_t) const { return place_ >= list_->entries_.size(); }

    private:
        const GuidList* list_ = nullptr;
        size_t place_ = 0;
    };

    GuidList() = default;

    Iterator begin() const { return {this, first_}; }
    std::default_sentinel_t end() const { return {}; }

    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }

    bool Contains(int32_t guid) const { return slots_.empty() ? false : slots_[SlotOf(guid)].place != kEmpty; }

    /// Appends the entry. False, and nothing changes, when the GUID is there.
    bool TryAdd(int32_t guid, Value value) {
        if (Contains(guid)) return false;
        Append(guid, std::move(value));
        return true;
    }

    /// The GUID's value, appended with its default when absent.
    Value& operator[](int32_t guid) {
        if (Contains(guid)) return entries_[slots_[SlotOf(guid)].place].value;
        return Append(guid, Value{});
    }

    /// False when the GUID was absent.
    bool Remove(int32_t guid) {
        if (slots_.empty()) return false;
        const size_t slot = SlotOf(guid);
        const uint32_t place = slots_[slot].place;
        if (place == kEmpty) return false;
        entries_[place].value = Value{};
        isLive_[place] = false;
        if (place == first_) first_ = NextLive(place + 1);
        VacateProbedSlot(
            slots_, slot, [this](const Slot& used) { return Home(used.guid); },
            [](const Slot& used) { return used.place != kEmpty; });
        --count_;
        if (count_ == 0) {
            entries_.clear();
            isLive_.clear();
            first_ = 0;
        } else if (entries_.size() - count_ > std::max(count_, kFewestGaps)) {
            CloseUpGaps();
        }
        return true;
    }

    void Clear() { *this = {}; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr size_t kFewestSlots = 16;
    /// A few gaps cost less than closing them up after every removal.
    static constexpr size_t kFewestGaps = 32;

    struct Slot {
        int32_t guid = 0;
        /// The entry's place in `entries_`; kEmpty in an empty slot.
        uint32_t place = kEmpty;
    };

    /// GUIDs are random, and a run of them made one after another is spread over the table.
    size_t Home(int32_t guid) const {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(guid)) * 0x9E3779B97F4A7C15ull) >>
                                   shift_);
    }
    size_t Next(size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

    /// The slot that holds the GUID, or the empty one where it would go.
    size_t SlotOf(int32_t guid) const {
        size_t slot = Home(guid);
        while (slots_[slot].place != kEmpty && slots_[slot].guid != guid) slot = Next(slot);
        return slot;
    }

    size_t NextLive(size_t place) const {
        while (place < entries_.size() && !isLive_[place]) ++place;
        return place;
    }

    Value& Append(int32_t guid, Value value) {
        // At most half full, so that a miss meets an empty slot soon.
        if (slots_.size() < 2 * (count_ + 1)) Rebuild(std::max(kFewestSlots, std::bit_ceil(2 * (count_ + 1))));
        slots_[SlotOf(guid)] = {guid, static_cast<uint32_t>(entries_.size())};
        entries_.push_back({guid, std::move(value)});
        isLive_.push_back(true);
        ++count_;
        return entries_.back().value;
    }

    void Rebuild(size_t slotCount) {
        slots_.assign(slotCount, Slot{});
        shift_ = 64 - std::countr_zero(slotCount);
        for (uint32_t place = 0; place < entries_.size(); ++place) {
            if (isLive_[place]) slots_[SlotOf(entries_[place].guid)] = {entries_[place].guid, place};
        }
    }

    void CloseUpGaps() {
        size_t kept = 0;
        for (size_t place = 0; place < entries_.size(); ++place) {
            if (isLive_[place]) entries_[kept++] = std::move(entries_[place]);
        }
        entries_.resize(kept);
        isLive_.assign(kept, true);
        first_ = 0;
        Rebuild(slots_.size());
    }

    std::vector<Entry> entries_;
    std::vector<bool> isLive_;
    std::vector<Slot> slots_;
    size_t count_ = 0;
    /// No entry before it is live, so that a walk from the start does not step over the gaps that removals from the
    /// front leave, again and again.
    size_t first_ = 0;
    /// 64 less the bits of the table's size.
    int shift_ = 64;
};

}  // namespace qv
