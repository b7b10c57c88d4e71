#pragma once

#include <string_view>

namespace qv {
class Node;
}

namespace qv::ui {

/// Builds a tree of interface elements described in the built-in content, under `parent` (or at the root), and
/// returns its top, or null when there is no such description or it cannot be read (which the log says).
///
/// The description is a JSON file, `<name>.json` below the built-in content, of nested nodes:
/// `{"name", "anchorMin", "anchorMax", "pivot", "position", "size", "image", "text", "children"}`. Vectors are arrays
/// of numbers; `image` may give `color` (four shares of 1) and `fill` ("horizontal"); `text` gives `text`, `size`,
/// `color` and `alignment` (0 to 8, rows from the top). Everything left out keeps the element's default.
Node* LoadUiPrefab(std::string_view name, Node* parent = nullptr);

}  // namespace qv::ui
