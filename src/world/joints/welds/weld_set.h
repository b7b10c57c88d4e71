#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/probed_slots.h"

namespace qv {

/// The GUIDs of the welds that hold an assembly together. A split moves every weld of one side from one set to
/// another, so the set keeps its GUIDs in one table, probed from each one's home slot, and allocates only to grow.
class WeldSet {
public:
    /// False when it was there already.
    bool Insert(int32_t guid) {
        if (guid == 0) return SetZero(true);
        if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t slot = Home(guid) & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot] == guid) return false;
            if (slots_[slot] != 0) continue;
            slots_[slot] = guid;
            ++count_;
            ++changes_;
            return true;
        }
    }

    /// False when it was not there.
    bool Erase(int32_t guid) {
        if (guid == 0) return SetZero(false);
        if (count_ == 0) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t slot = Home(guid) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            if (slots_[slot] != guid) continue;
            VacateProbedSlot(
                slots_, slot, [&](int32_t used) { return Home(used) & mask; }, [](int32_t used) { return used != 0; });
            --count_;
            ++changes_;
            return true;
        }
        return false;
    }

    bool Contains(int32_t guid) const {
        if (guid == 0) return hasZero_;
        if (count_ == 0) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t slot = Home(guid) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            if (slots_[slot] == guid) return true;
        }
        return false;
    }

    bool Empty() const { return count_ == 0 && !hasZero_; }
    size_t Size() const { return count_ + (hasZero_ ? 1 : 0); }
    /// How many inserts and erases have changed it, so that what is known of it can tell that it is as it was.
    uint64_t Changes() const { return changes_; }

private:
    static size_t Home(int32_t guid) {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(guid)) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    bool SetZero(bool has) {
        if (std::exchange(hasZero_, has) == has) return false;
        ++changes_;
        return true;
    }

    void Grow() {
        std::vector<int32_t> old(std::max<size_t>(16, 2 * slots_.size()), 0);
        old.swap(slots_);
        count_ = 0;
        const uint64_t changes = changes_;
        for (const int32_t guid : old) {
            if (guid != 0) Insert(guid);
        }
        changes_ = changes;
    }

    std::vector<int32_t> slots_;
    size_t count_ = 0;
    uint64_t changes_ = 0;
    bool hasZero_ = false;
};

}  // namespace qv
