#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace qv {

class Node;

/// The children of a node or the roots of a scene, in order. The nodes hold the links, so leaving it is free.
class NodeList {
public:
    class Iterator {
    public:
        using value_type = Node*;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(Node* node) : node_(node) {}

        Node* operator*() const { return node_; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(const Iterator&) const = default;

    private:
        Node* node_ = nullptr;
    };

    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return {}; }
    int Count() const { return count_; }
    Node* First() const { return first_; }
    Node* Last() const { return last_; }
    /// Walks to the node at `index`; null if there is none.
    Node* At(int index) const;
    /// A copy, for a loop that moves or destroys the nodes.
    std::vector<Node*> ToVector() const;

private:
    friend class Node;

    /// Inserts `node` in front of `next`, or last if that is null.
    void Insert(Node& node, Node* next);
    void Remove(Node& node);

    Node* first_ = nullptr;
    Node* last_ = nullptr;
    int count_ = 0;
};

}  // namespace qv
