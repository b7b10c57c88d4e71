#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

/// A binary heap with the lowest priority at its head, whose entries can also be taken out by key.
/// Ties are not first in, first out: a new entry climbs above its equals, and timers fire in that order.
template <class K, class V, class P>
class KeyedPriorityQueue {
public:
    struct HeapNode {
        K Key;
        V Value;
        P Priority;
    };

    size_t Count() const { return heap_.size(); }
    void Clear() { heap_.clear(); }

    /// Null when the queue is empty.
    const HeapNode* Peek() const { return heap_.empty() ? nullptr : &heap_.front(); }

    /// Keys need not be unique.
    void Enqueue(K key, V value, P priority) {
        heap_.push_back({std::move(key), std::move(value), std::move(priority)});
        SiftUp(heap_.size() - 1);
    }

    std::optional<HeapNode> Dequeue() { return TakeAt(0); }

    /// Takes out the first entry, in heap order, that has the key.
    std::optional<HeapNode> Remove(const K& key) {
        return TakeAt(static_cast<size_t>(std::ranges::find(heap_, key, &HeapNode::Key) - heap_.begin()));
    }

private:
    static size_t Parent(size_t slot) { return (slot - 1) / 2; }
    bool IsHigher(size_t first, size_t second) const { return !(heap_[second].Priority < heap_[first].Priority); }

    std::optional<HeapNode> TakeAt(size_t slot) {
        if (slot >= heap_.size()) return std::nullopt;
        std::swap(heap_[slot], heap_.back());
        HeapNode taken = std::move(heap_.back());
        heap_.pop_back();
        if (slot < heap_.size()) slot > 0 && !IsHigher(Parent(slot), slot) ? SiftUp(slot) : Heapify(slot);
        return taken;
    }

    void SiftUp(size_t slot) {
        for (; slot > 0 && IsHigher(slot, Parent(slot)); slot = Parent(slot)) {
            std::swap(heap_[slot], heap_[Parent(slot)]);
        }
    }

    void Heapify(size_t slot) {
        size_t choice = slot;
        for (const size_t child : {2 * slot + 1, 2 * slot + 2}) {
            if (child < heap_.size() && IsHigher(child, choice)) choice = child;
        }
        if (choice == slot) return;
        std::swap(heap_[slot], heap_[choice]);
        Heapify(choice);
    }

    std::vector<HeapNode> heap_;
};

}  // namespace qv
