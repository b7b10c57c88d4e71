#pragma once

#include <cstddef>
#include <list>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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
        for (const auto& [key, value] : other) TryAdd(key, value);
    }
    OrderedMap& operator=(const OrderedMap& other) { return *this = OrderedMap(other); }

    /// The key's value, or null.
    Value* Find(const Key& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }
    const Value* Find(const Key& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool Contains(const Key& key) const { return index_.contains(key); }

    /// Appends an entry made from `args`. False, and nothing changes, when the key is present.
    template <class... Args>
    bool TryAdd(const Key& key, Args&&... args) {
        if (Contains(key)) return false;
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        index_.emplace(key, std::prev(entries_.end()));
        return true;
    }

    /// The key's value, appended with its default when absent.
    Value& operator[](const Key& key) {
        if (Value* value = Find(key)) return *value;
        TryAdd(key);
        return entries_.back().second;
    }

    /// False when the key was absent.
    bool Remove(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return false;
        Remove(found->second);
        return true;
    }

    /// Returns the entry after the removed one.
    Iterator Remove(Iterator entry) {
        index_.erase(entry->first);
        return entries_.erase(entry);
    }

    /// Makes room for `count` entries in all, so that growing to them rehashes nothing.
    void Reserve(size_t count) { index_.reserve(count); }

    void Clear() {
        index_.clear();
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
    std::list<Entry> entries_;
    std::unordered_map<Key, Iterator, Hash> index_;
};

}  // namespace qv
