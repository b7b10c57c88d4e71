#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/signal.h"

namespace qv {

/// The value at a queue's head before and after a change of head, an empty value standing for none.
template <class V>
struct KeyedPriorityQueueHeadChangedEventArgs {
    V OldFirstElement;
    V NewFirstElement;
};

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

    /// Told with the queue itself. Taking the head out always tells of the new one, with an empty old one.
    Signal<const KeyedPriorityQueue&, const KeyedPriorityQueueHeadChangedEventArgs<V>&> FirstElementChanged;

    size_t Count() const { return heap_.size(); }
    void Clear() { heap_.clear(); }

    /// Null when the queue is empty.
    const HeapNode* Peek() const { return heap_.empty() ? nullptr : &heap_.front(); }

    /// Keys need not be unique.
    void Enqueue(K key, V value, P priority) {
        const V head = HeadValue();
        heap_.push_back({std::move(key), std::move(value), std::move(priority)});
        SiftUp(heap_.size() - 1);
        TellOfNewHead(head);
    }

    std::optional<HeapNode> Dequeue() {
        std::optional<HeapNode> taken = TakeAt(0);
        if (taken) TellOfNewHead(V());
        return taken;
    }

    /// Takes out the first entry, in heap order, that has the key.
    std::optional<HeapNode> Remove(const K& key) {
        const V head = HeadValue();
        std::optional<HeapNode> taken =
            TakeAt(static_cast<size_t>(std::ranges::find(heap_, key, &HeapNode::Key) - heap_.begin()));
        if (taken) TellOfNewHead(head);
        return taken;
    }

    /// The first value, walking the heap from its head a node before its children, that `match` accepts among those
    /// due no later than `priority`. Null if there is none.
    template <class Match>
    const V* FindByPriority(const P& priority, Match match) const {
        return FindFrom(0, priority, match);
    }

    /// In the order of the heap, not of priority.
    std::vector<K> Keys() const { return Project(&HeapNode::Key); }
    std::vector<V> Values() const { return Project(&HeapNode::Value); }

private:
    V HeadValue() const { return heap_.empty() ? V() : heap_.front().Value; }

    void TellOfNewHead(const V& oldHead) {
        const V newHead = HeadValue();
        if (!(oldHead == newHead)) FirstElementChanged.Emit(*this, {oldHead, newHead});
    }

    template <class Match>
    const V* FindFrom(size_t slot, const P& priority, Match& match) const {
        if (slot >= heap_.size() || priority < heap_[slot].Priority) return nullptr;
        if (heap_[slot].Value && match(heap_[slot].Value)) return &heap_[slot].Value;
        if (const V* found = FindFrom(2 * slot + 1, priority, match)) return found;
        return FindFrom(2 * slot + 2, priority, match);
    }

    template <class Member>
    auto Project(Member member) const {
        std::vector<std::remove_cvref_t<decltype(heap_.front().*member)>> items;
        for (const HeapNode& node : heap_) items.push_back(node.*member);
        return items;
    }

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
