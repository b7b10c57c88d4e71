#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/probed_slots.h"

namespace qv {

/// A hash map that iterates in insertion order, for whatever reaches files, messages or scripts.
/// Look-up, insertion and removal take constant time and leave references to other entries valid.
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
public:
    using Entry = std::pair<const Key, Value>;
    using Iterator = typename std::list<Entry>::iterator;

    OrderedMap() = default;
    OrderedMap(OrderedMap&&) = default;
    OrderedMap& operator=(OrderedMap&&) = default;
    OrderedMap(const OrderedMap& other) {
        Reserve(other.Size());
        for (const auto& [key, value] : other) TryAdd(key, value);
    }
    OrderedMap& operator=(const OrderedMap& other) { return *this = OrderedMap(other); }

    /// The key's value, or null.
    Value* Find(const Key& key) {
        const size_t slot = SlotOf(key, TagOf(key));
        return slot == kAbsent ? nullptr : &slots_[slot].entry->second;
    }
    const Value* Find(const Key& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool Contains(const Key& key) const { return SlotOf(key, TagOf(key)) != kAbsent; }

    /// Appends an entry made from `args`. False, and nothing changes, when the key is present.
    template <class... Args>
    bool TryAdd(const Key& key, Args&&... args) {
        const size_t tag = TagOf(key);
        if (SlotOf(key, tag) != kAbsent) return false;
        Append(key, tag, std::forward<Args>(args)...);
        return true;
    }

    /// The key's value, appended with its default when absent.
    Value& operator[](const Key& key) {
        const size_t tag = TagOf(key);
        if (const size_t slot = SlotOf(key, tag); slot != kAbsent) return slots_[slot].entry->second;
        return Append(key, tag)->second;
    }

    /// False when the key was absent.
    bool Remove(const Key& key) {
        const size_t slot = SlotOf(key, TagOf(key));
        if (slot == kAbsent) return false;
        const Iterator entry = slots_[slot].entry;
        Vacate(slot);
        entries_.erase(entry);
        return true;
    }

    /// Returns the entry after the removed one.
    Iterator Remove(Iterator entry) {
        size_t slot = Home(TagOf(entry->first));
        while (slots_[slot].entry != entry) slot = Next(slot);
        Vacate(slot);
        return entries_.erase(entry);
    }

    /// Makes room for `count` entries in all, so that growing to them rebuilds nothing.
    void Reserve(size_t count) {
        if (count > Capacity()) Rebuild(SlotsFor(count));
    }

    void Clear() {
        slots_ = {};
        shift_ = kBits;
        entries_.clear();
    }

    /// A copy of the keys, for walks during which the map may change.
    std::vector<Key> Keys() const {
        std::vector<Key> keys;
        keys.reserve(Size());
        for (const Entry& entry : entries_) keys.push_back(entry.first);
        return keys;
    }

    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    /// One place of the index. `tag` is zero in an empty slot, so `entry` is only read where it is set.
    struct Slot {
        size_t tag = 0;
        Iterator entry{};
    };

    static constexpr size_t kAbsent = SIZE_MAX;
    static constexpr int kBits = std::numeric_limits<size_t>::digits;
    static constexpr size_t kFewestSlots = 8;

    /// The key's hash multiplied by a large odd constant, whose top bits depend on all of the hash: std::hash leaves
    /// integers and pointers as they are, and their low bits alone would crowd aligned pointers into a few slots.
    /// The lowest bit is set, which tells a used slot from an empty one and leaves the top bits alone.
    static size_t TagOf(const Key& key) {
        return (static_cast<size_t>(Hash{}(key)) * static_cast<size_t>(0x9E3779B97F4A7C15ull)) | 1;
    }
    size_t Home(size_t tag) const { return static_cast<size_t>(tag >> shift_); }
    size_t Next(size_t slot) const { return (slot + 1) & (slots_.size() - 1); }
    /// At most three quarters full, so that a miss meets an empty slot within a few steps.
    size_t Capacity() const { return slots_.size() / 4 * 3; }
    static size_t SlotsFor(size_t count) {
        const size_t slots = std::bit_ceil((count * 4 + 2) / 3);
        return slots < kFewestSlots ? kFewestSlots : slots;
    }

    /// The slot that holds the key, or kAbsent.
    size_t SlotOf(const Key& key, size_t tag) const {
        if (slots_.empty()) return kAbsent;
        for (size_t slot = Home(tag);; slot = Next(slot)) {
            const Slot& place = slots_[slot];
            if (place.tag == 0) return kAbsent;
            if (place.tag == tag && place.entry->first == key) return slot;
        }
    }

    template <class... Args>
    Iterator Append(const Key& key, size_t tag, Args&&... args) {
        if (entries_.size() + 1 > Capacity()) Rebuild(SlotsFor(entries_.size() + 1));
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        const Iterator entry = std::prev(entries_.end());
        Place(tag, entry);
        return entry;
    }

    void Place(size_t tag, Iterator entry) {
        size_t slot = Home(tag);
        while (slots_[slot].tag != 0) slot = Next(slot);
        slots_[slot] = {tag, entry};
    }

    void Vacate(size_t hole) {
        VacateProbedSlot(
            slots_, hole, [this](const Slot& place) { return Home(place.tag); },
            [](const Slot& place) { return place.tag != 0; });
    }

    void Rebuild(size_t slotCount) {
        const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
        shift_ = kBits - std::countr_zero(slotCount);
        for (const Slot& place : old) {
            if (place.tag != 0) Place(place.tag, place.entry);
        }
    }

    std::list<Entry> entries_;
    std::vector<Slot> slots_;
    /// The bits of a tag less those of the index's size: a tag's top bits choose its home slot.
    int shift_ = kBits;
};

}  // namespace qv
