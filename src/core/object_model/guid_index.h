#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

class QVEntity;

/// A world's entities by GUID, in one flat table probed linearly, and in the order in which their GUIDs were first
/// set. Scripts name an object by its GUID in nearly every call, and a look-up here costs a multiplication and a load
/// or two, where a hash map of nodes divides and follows pointers.
///
/// The order is a list in which a removed entry leaves a hole, and each slot of the table knows its entry's place
/// there; the holes are closed up once they outnumber the entries. So every part of a map that loads costs two flat
/// entries and no allocation of its own.
class GuidIndex {
public:
    /// The entity of that GUID, or null.
    QVEntity* Find(int32_t guid) const {
        if (slots_.empty()) return nullptr;
        for (size_t slot = Home(guid);; slot = Next(slot)) {
            const Slot& entry = slots_[slot];
            if (!entry.entity) return nullptr;
            if (entry.guid == guid) return entry.entity;
        }
    }

    /// Asks the processor for the slot where a look-up of the GUID starts, without waiting for it.
    void Prefetch(int32_t guid) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(guid)]);
    }

    /// Adds the entry at the end of the order, or replaces the one that has the GUID already, where it stands.
    /// `entity` must not be null.
    void Set(int32_t guid, QVEntity* entity);
    /// False when the GUID was absent.
    bool Remove(int32_t guid);
    /// Makes room for `count` entries in all, so that growing to them rebuilds nothing.
    void Reserve(size_t count);

    size_t Size() const { return count_; }

    /// A GUID and its entity.
    struct Entry {
        int32_t guid = 0;
        /// Null for a hole in the order.
        QVEntity* entity = nullptr;
    };
    /// A copy of the entries in their order, for walks during which the index may change.
    std::vector<Entry> Ordered() const;

private:
    struct Slot {
        int32_t guid = 0;
        /// The entry's place in `order_`.
        uint32_t place = 0;
        /// Null in an empty slot.
        QVEntity* entity = nullptr;
    };

    /// GUIDs are handed out in a row, so the multiplication spreads neighbours over the table.
    size_t Home(int32_t guid) const {
        return static_cast<size_t>((static_cast<uint32_t>(guid) * 0x9E3779B9u) >> shift_);
    }
    size_t Next(size_t slot) const { return (slot + 1) & (slots_.size() - 1); }
    /// The slot that holds the GUID, or the empty one where it would go.
    size_t SlotOf(int32_t guid) const;
    void Rebuild(size_t slotCount);
    /// Closes up the holes in the order, and tells each slot its entry's new place.
    void CloseUpOrder();

    std::vector<Slot> slots_;
    std::vector<Entry> order_;
    size_t count_ = 0;
    /// 32 less the bits of the table's size.
    int shift_ = 32;
};

}  // namespace qv
