/*
 * Manages the table of slots through which handles find out whether their target lives. An object
 * takes a slot when its first handle is made; expiry clears the slot and raises its generation, so
 * that older ids no longer match. Free slots are chained by index, as growing the table moves
 * them.
 */
#include "engine/scene/handle.h"

#include <algorithm>

#include "engine/scene/handle_expirations.h"

namespace qv {
namespace {

constexpr uint32_t kFirstCapacity = 1024;
constexpr uint32_t kEndOfFreeList = UINT32_MAX;

uint32_t capacity = 0;
uint32_t firstFree = kEndOfFreeList;
uint64_t expirations = 0;

}  // namespace

uint64_t HandleExpirations() {
    return expirations;
}

void Tracked::TakeSlot() const {
    if (firstFree != kEndOfFreeList) {
        slot_ = firstFree;
        firstFree = slots_[slot_].nextFree;
    } else {
        if (slotCount_ == capacity) {
            capacity = std::max(kFirstCapacity, capacity * 2);
            Slot* grown = new Slot[capacity];
            std::copy_n(slots_, slotCount_, grown);
            delete[] slots_;
            slots_ = grown;
        }
        slot_ = slotCount_++;
        // Starting at 1 keeps the empty id, generation 0, from matching any slot in use.
        slots_[slot_].generation = 1;
    }
    slots_[slot_].object = const_cast<Tracked*>(this);
}

void Tracked::ExpireHandles() {
    // An object without a slot is still marked expired below, so later handles are null too. A
    // second call, as from the destructor, changes nothing.
    if (slot_ != kNoSlot && slot_ != kExpired) {
        Slot& slot = slots_[slot_];
        slot.object = nullptr;
        ++expirations;
        // A slot whose generations have run out is retired, so that no id is ever given out twice.
        if (++slot.generation != 0) {
            slot.nextFree = firstFree;
            firstFree = slot_;
        }
    }
    slot_ = kExpired;
}

}  // namespace qv
