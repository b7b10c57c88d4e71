/*
 * Threads a doubly linked list through the nodes' own fields, so inserting and removing touch only
 * neighbours and ends.
 */
#include "engine/scene/node_list.h"

#include "engine/scene/node.h"

namespace qv {

NodeList::Iterator& NodeList::Iterator::operator++() {
    node_ = node_->next_;
    return *this;
}

Node* NodeList::At(int index) const {
    // Of three nodes, index 2 takes two steps; -1 or 3 starts at null.
    Node* node = index >= 0 && index < count_ ? first_ : nullptr;
    for (; node && index > 0; --index) {
        node = node->next_;
    }
    return node;
}

std::vector<Node*> NodeList::ToVector() const {
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(count_));
    for (Node* node : *this) {
        nodes.push_back(node);
    }
    return nodes;
}

void NodeList::Insert(Node& node, Node* next) {
    // The node must be in no list, as its old links are overwritten unread.
    node.siblings_ = this;
    node.next_ = next;
    node.previous_ = next ? next->previous_ : last_;
    (node.previous_ ? node.previous_->next_ : first_) = &node;
    (next ? next->previous_ : last_) = &node;
    ++count_;
}

void NodeList::Remove(Node& node) {
    (node.previous_ ? node.previous_->next_ : first_) = node.next_;
    (node.next_ ? node.next_->previous_ : last_) = node.previous_;
    node.siblings_ = nullptr;
    // Cleared only once the neighbours are joined through them; an iterator still on this node
    // then steps to the end.
    node.previous_ = node.next_ = nullptr;
    --count_;
}

}  // namespace qv
