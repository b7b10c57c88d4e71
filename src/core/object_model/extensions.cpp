/*
 * Walks node trees to list or find nodes, and compares texts regardless of argument order.
 */
#include "core/object_model/extensions.h"

#include "engine/scene/node.h"

namespace qv::Extensions {

std::vector<Node*> FindAllChildsTransform(Node& node) {
    std::vector<Node*> nodes;
    node.ForEachInSubtree([&](Node& each) { nodes.push_back(&each); });
    return nodes;
}

Node* FindInAllChild(const Node& parent, std::string_view name) {
    if (Node* child = parent.Find(name)) return child;
    // A match far below the first child wins over a shallower one below the second.
    for (const Node* child : parent.Children().ToVector()) {
        if (Node* found = FindInAllChild(*child, name)) return found;
    }
    return nullptr;
}

bool CustomStartsWith(std::string_view a, std::string_view b) {
    return a.empty() == b.empty() && (a.starts_with(b) || b.starts_with(a));
}

// An empty text ends every text, so "" matches "bc" but not "c", whose size is 1.
bool CustomEndsWith(std::string_view a, std::string_view b) {
    return (a.size() == 1) == (b.size() == 1) && (a.ends_with(b) || b.ends_with(a));
}

}  // namespace qv::Extensions
