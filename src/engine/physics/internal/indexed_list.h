#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace qv::physics::internal {

inline constexpr int kUnlisted = -1;

/// A set of pointers that adds and removes in constant time, because each item keeps its own place in `Index`.
/// Its order follows from the calls made, never from addresses.
template <class T, int T::*Index>
class IndexedList {
public:
    bool Contains(const T& item) const { return item.*Index != kUnlisted; }

    void Add(T& item) {
        if (!Contains(item)) {
            item.*Index = static_cast<int>(items_.size());
            items_.push_back(&item);
        }
    }

    void Remove(T& item) {
        if (Contains(item)) {
            T* last = items_.back();
            items_[item.*Index] = last;
            last->*Index = item.*Index;
            item.*Index = kUnlisted;
            items_.pop_back();
        }
    }

    /// Empties the list and returns what it held. The list keeps as much room as it had: the lists of a step fill up
    /// to about the same lengths in every step, and growing each anew from nothing cost the step several copies. Once
    /// it held far fewer than it had room for, it keeps room for twice as many, and at least `kLeastRoom`: a list that
    /// a load filled with thousands must not ask for all of that in every later step, and one that a step empties
    /// while it is empty already must not grow anew from nothing in the next.
    std::vector<T*> Take() {
        for (T* item : items_) item->*Index = kUnlisted;
        const size_t room =
            items_.size() < items_.capacity() / 4 ? std::max(items_.size() * 2, kLeastRoom) : items_.capacity();
        if (items_.empty() && room >= items_.capacity()) {
            // Nothing to hand over, and all of the room stays: a step takes lists that are nearly always empty, and
            // moving such a list's block out and taking another for it cost the heap two calls in every step.
            return {};
        }
        std::vector<T*> taken = std::exchange(items_, {});
        items_.reserve(room);
        return taken;
    }

    /// As `Take`, into `taken`, whose block the list keeps for itself in exchange: a list that is taken into the same
    /// vector in every step allocates nothing once both blocks are large enough. A block far larger than what the list
    /// held is not kept, by the rule of `Take`.
    void TakeInto(std::vector<T*>& taken) {
        for (T* item : items_) item->*Index = kUnlisted;
        taken.clear();
        std::swap(items_, taken);
        if (taken.size() < items_.capacity() / 4 && items_.capacity() > kLeastRoom) {
            std::vector<T*> smaller;
            smaller.reserve(std::max(taken.size() * 2, kLeastRoom));
            items_.swap(smaller);
        }
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T& operator[](size_t index) const { return *items_[index]; }
    T& back() const { return *items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static constexpr size_t kLeastRoom = 64;

    std::vector<T*> items_;
};

}  // namespace qv::physics::internal
