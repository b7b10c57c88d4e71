#pragma once

#include <string_view>

namespace qv {

class Node;

namespace Extensions {

/// The node of that name below `parent`, or null. Unlike Node::FindDescendant, it tries all the children of a node
/// before anything below them.
Node* FindInAllChild(const Node& parent, std::string_view name);

/// Whether either text begins the other. An empty text matches only an empty one.
bool CustomStartsWith(std::string_view a, std::string_view b);
/// Whether either text ends the other. A single character matches only a single character.
bool CustomEndsWith(std::string_view a, std::string_view b);

}  // namespace Extensions
}  // namespace qv
