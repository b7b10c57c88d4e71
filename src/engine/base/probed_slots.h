#pragma once

#include <cstddef>
#include <vector>

namespace qv {

/// Empties `hole` in a table whose entries are found by probing one slot after another from their home slot, and
/// moves back each later entry of the hole's run that a look-up would no longer reach past it, so that the table
/// needs no markers of removed entries. `home` gives a used slot's home, `used` tells a used slot from an empty one,
/// and the table's size is a power of two.
template <class Slot, class Home, class Used>
void VacateProbedSlot(std::vector<Slot>& slots, size_t hole, Home home, Used used) {
    const size_t mask = slots.size() - 1;
    for (size_t slot = (hole + 1) & mask; used(slots[slot]); slot = (slot + 1) & mask) {
        const size_t start = home(slots[slot]);
        const bool startsAfterHole = hole <= slot ? (start > hole && start <= slot) : (start > hole || start <= slot);
        if (!startsAfterHole) {
            slots[hole] = slots[slot];
            hole = slot;
        }
    }
    slots[hole] = {};
}

}  // namespace qv
