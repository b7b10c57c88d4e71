#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/node.h"

namespace qv::ui {

class RectTransform;

/// The settings of one component in an interface description, as the function that makes the component reads them.
///
/// A getter gives nothing for a key that is absent or null, and throws for one of another type, which fails the whole
/// description. A reference names a node of the same description by its path of names from the top ("" is the top,
/// "Background/ExitBtn" a grandchild); one that names no node also fails the description.
class PrefabFields {
public:
    std::optional<float> Number(std::string_view key) const;
    /// A number that must be whole.
    std::optional<int> Integer(std::string_view key) const;
    std::optional<bool> Flag(std::string_view key) const;
    std::optional<std::string> String(std::string_view key) const;
    std::optional<Vector2> Vector(std::string_view key) const;
    /// Four shares of 1: red, green, blue, alpha.
    std::optional<Color> Colour(std::string_view key) const;
    std::vector<std::string> Strings(std::string_view key) const;
    std::vector<float> Numbers(std::string_view key) const;

    /// The node that the reference under `key` names, or null without one.
    Node* NodeAt(std::string_view key) const;
    /// The nodes of a list of references.
    std::vector<Node*> NodesAt(std::string_view key) const;
    /// The `T` on the node that `key` names; throws when that node has none, so a wrong reference shows at once.
    template <class T>
    T* ComponentAt(std::string_view key) const {
        Node* node = NodeAt(key);
        if (!node) return nullptr;
        T* found = node->GetComponent<T>();
        if (!found) MissingComponent(key);
        return found;
    }
    RectTransform* RectAt(std::string_view key) const;

    /// The top node of the description being built.
    Node& Top() const { return top_; }

private:
    friend class PrefabBuilder;
    PrefabFields(const void* json, Node& top) : json_(json), top_(top) {}
    [[noreturn]] void MissingComponent(std::string_view key) const;

    const void* json_;
    Node& top_;
};

/// The `T` on the node at a path of names below `root`, as the behaviours of a template find their parts; null
/// without one.
template <class T>
T* PartAt(const Node& root, std::string_view path) {
    const Node* node = root.Find(path);
    return node ? node->GetComponent<T>() : nullptr;
}

/// Adds a component of one kind to `node` and sets it up from `fields`. Construct it with what its `OnCreate` needs.
using PrefabComponentMaker = std::function<void(Node& node, const PrefabFields& fields)>;

/// Lets descriptions name components of `type`, such as a behaviour of the application's own panels. Register from a
/// module function, never from a static initialiser. A type that another place of the modules registers throws
/// std::logic_error, naming both (engine/base/registrants.h); outside the modules a later registration replaces.
void RegisterPrefabComponent(std::string type, PrefabComponentMaker make,
                             std::source_location where = std::source_location::current());

/// Builds a tree of interface elements described in the built-in content, under `parent` (or at the root), and
/// returns its top, or null when there is no such description or it cannot be read (which the log says).
///
/// The description is a JSON file, `<name>.json` below the built-in content, of nested nodes. docs/ui.md describes
/// the keys, the components that the engine knows and the order in which the components of a tree are made.
Node* LoadUiPrefab(std::string_view name, Node* parent = nullptr);

/// Builds a tree from the text of a description, as `LoadUiPrefab` does from a file; `label` names it in the log.
Node* BuildUiPrefab(std::string_view description, std::string_view label, Node* parent = nullptr);

/// Whether the built-in content has a description of that name.
bool HasUiPrefab(std::string_view name);

}  // namespace qv::ui
