/*
 * Keeps matrices and variations in parallel arrays, with the slots in use packed at the front, and
 * records which slots were written. Writes pass through SetMatrix or SetVariation, which call
 * MarkChanged, and the renderer then empties the record with TakeChangedSlots.
 */
#include "engine/render/instancing/instance_batch.h"

#include <algorithm>
#include <utility>

namespace qv::render {

int InstanceBatch::Add(const Matrix4x4& localToWorld, const InstanceVariation& variation) {
    if (count_ == Capacity()) {
        Reserve(Capacity() + kCapacityStep);
    }
    const int slot = count_++;
    SetMatrix(slot, localToWorld);
    SetVariation(slot, variation);
    return slot;
}

int InstanceBatch::Remove(int slot) {
    if (slot < 0 || slot >= count_) {
        return -1;
    }
    // With slots 0 to 4 in use, Remove(1) copies slot 4 into slot 1, zeroes slot 4 and returns 4;
    // a caller that keeps slot numbers must then renumber that instance to 1.
    const int last = --count_;
    if (slot == last) {
        SetMatrix(slot, Matrix4x4::Zero());
        return -1;
    }
    SetMatrix(slot, matrices_[last]);
    SetVariation(slot, variations_[last]);
    SetMatrix(last, Matrix4x4::Zero());
    return last;
}

void InstanceBatch::SetMatrix(int slot, const Matrix4x4& localToWorld) {
    if (slot >= 0 && slot < Capacity()) {
        matrices_[slot] = localToWorld;
        MarkChanged(slot);
    }
}

void InstanceBatch::SetVariation(int slot, const InstanceVariation& variation) {
    if (slot >= 0 && slot < Capacity()) {
        variations_[slot] = variation;
        MarkChanged(slot);
    }
}

std::vector<int> InstanceBatch::TakeChangedSlots(bool& grown) {
    grown = std::exchange(grown_, false);
    // Flags are reset even after growth: a slot recorded before it would otherwise stay flagged
    // and never be recorded again.
    for (const int slot : changed_) {
        isChanged_[slot] = false;
    }
    std::vector<int> slots = std::exchange(changed_, {});
    std::ranges::sort(slots);
    if (grown) {
        slots.clear();
    }
    return slots;
}

void InstanceBatch::Reserve(int capacity) {
    matrices_.resize(capacity, Matrix4x4::Zero());
    variations_.resize(capacity);
    isChanged_.resize(capacity, false);
    grown_ = true;
}

void InstanceBatch::MarkChanged(int slot) {
    if (!grown_ && !isChanged_[slot]) {
        isChanged_[slot] = true;
        changed_.push_back(slot);
    }
}

}  // namespace qv::render
