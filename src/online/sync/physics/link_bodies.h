#pragma once

#include <cstdint>
#include <vector>

#include "net/stream/state/rigid_body_state.h"

namespace qv {

/// What one link keeps of each synchronised body, in a flat table indexed by the body's slot in its room. The table
/// grows only as far as the highest slot that the link has looked at, and a slot's row is cleared when its body goes,
/// so a slot that is given out again starts afresh.
class PySyncLinkBodies {
public:
    struct Row {
        /// The send priority; below zero a body waits.
        float priority = 0;
        /// Listed in `Unsettled`.
        bool unsettled = false;
        /// `lastSent` holds what was last put into a packet of the body.
        bool sent = false;
        /// The peer has acknowledged a packet with the body, the newest being `ackedSequence`.
        bool acked = false;
        uint16_t ackedSequence = 0;
        uint16_t ackedResetSequence = 0;
        RigidBodyData lastSent;
    };

    /// The slot's row, made when the link first looks at it.
    Row& operator[](uint32_t slot) {
        if (slot >= rows_.size()) rows_.resize(slot + 1);
        return rows_[slot];
    }
    /// The slot's row if the link has one.
    Row* Find(uint32_t slot) { return slot < rows_.size() ? &rows_[slot] : nullptr; }

    /// Lists the slot for the next priority update, once.
    void Unsettle(uint32_t slot) {
        Row& row = (*this)[slot];
        if (!row.unsettled) {
            row.unsettled = true;
            unsettled_.push_back(slot);
        }
    }
    /// The slots that the next priority update looks at, each once, in no particular order.
    const std::vector<uint32_t>& Unsettled() const { return unsettled_; }
    /// Takes the slot at `index` of `Unsettled` off the list; the last one takes its place.
    void Settle(size_t index) {
        rows_[unsettled_[index]].unsettled = false;
        unsettled_[index] = unsettled_.back();
        unsettled_.pop_back();
    }

    /// The slot's body is gone: its row starts afresh, but stays listed if it was, for the update to drop.
    void Forget(uint32_t slot) {
        if (Row* row = Find(slot)) *row = {.unsettled = row->unsettled};
    }
    void Clear() {
        rows_.clear();
        unsettled_.clear();
    }
    size_t Size() const { return rows_.size(); }

private:
    std::vector<Row> rows_;
    std::vector<uint32_t> unsettled_;
};

}  // namespace qv
