#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace qv::Extensions {

/// The `T` of each direct child that has one, in child order.
template <class T>
std::vector<T*> FindChilds(const Node& node) {
    std::vector<T*> found;
    for (const Node* child : node.Children().ToVector()) {
        if (T* component = child->GetComponent<T>()) found.push_back(component);
    }
    return found;
}

/// The `T` of the node and of each node below it, parents first. Without `includeInactive`, a node that is switched
/// off itself is passed over with everything below it, whether or not the nodes above it are active.
template <class T>
std::vector<T*> FindAllChilds(const Node& node, bool includeInactive) {
    std::vector<T*> found;
    const auto visit = [&](const auto& self, const Node& at) -> void {
        if (!includeInactive && !at.IsActiveSelf()) return;
        if (T* component = at.GetComponent<T>()) found.push_back(component);
        for (const Node* child : at.Children().ToVector()) self(self, *child);
    };
    visit(visit, node);
    return found;
}

/// The node and every node below it, parents first, active or not.
std::vector<Node*> FindAllChildsTransform(Node& node);

/// The node of that name below `parent`, or null. Unlike Node::FindDescendant, it tries all the children of a node
/// before anything below them.
Node* FindInAllChild(const Node& parent, std::string_view name);

/// Whether either text begins the other. An empty text matches only an empty one.
bool CustomStartsWith(std::string_view a, std::string_view b);
/// Whether either text ends the other. A single character matches only a single character.
bool CustomEndsWith(std::string_view a, std::string_view b);

}  // namespace qv::Extensions
