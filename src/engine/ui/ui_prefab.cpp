/*
 * Turns a JSON description into a tree of nodes with components, or into nothing when part of it
 * is wrong. PrefabBuilder first makes the whole tree of nodes with their rectangles and then goes
 * over it once per round to add components, so a component can refer to nodes anywhere in the tree
 * and to components of earlier rounds. Makers read their settings through PrefabFields, whose
 * getters throw on a wrong value. The builder then destroys the tree and passes the exception on
 * to BuildUiPrefab, which logs it and returns null.
 */
#include "engine/ui/ui_prefab.h"

#include "engine/base/registrants.h"

#include <filesystem>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/console.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab_kinds.h"

namespace qv::ui {

using Json = nlohmann::json;

namespace {

/// The nodes of a description stop at this depth, so that a broken file cannot exhaust the stack.
constexpr int kMaxDepth = 32;

// The header keeps the JSON type out of PrefabFields, which holds a void pointer instead. The cast
// relies on PrefabBuilder, which constructs the fields, passing the address of a Json.
const Json& AsJson(const void* json) {
    return *static_cast<const Json*>(json);
}

/// The value under `key`, or null when it is absent or null.
const Json* Find(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Does not return, so the getters can go on to use the value after their check without another
// branch.
[[noreturn]] void Wrong(std::string_view key, std::string_view wanted) {
    throw std::runtime_error(fmt::format("\"{}\" is not {}", key, wanted));
}

// A static inside the function is made at the first call, so a registration cannot come before the
// map exists.
std::map<std::string, PrefabComponentMaker, std::less<>>& Registered() {
    static std::map<std::string, PrefabComponentMaker, std::less<>> makers;
    return makers;
}

std::filesystem::path PrefabPath(std::string_view name) {
    // The suffix is appended as text, so a name with a dot keeps it: "menu.main" gives
    // "menu.main.json".
    return ContentFolder() / "builtin" / (std::string(name) + ".json");
}

}  // namespace

std::optional<float> PrefabFields::Number(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return std::nullopt;
    if (!value->is_number()) Wrong(key, "a number");
    return value->get<float>();
}

std::optional<int> PrefabFields::Integer(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return std::nullopt;
    // The test is on how the number is written: 3 passes, while 3.0 is parsed as a floating-point
    // number and fails.
    if (!value->is_number_integer()) Wrong(key, "a whole number");
    return value->get<int>();
}

std::optional<bool> PrefabFields::Flag(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) Wrong(key, "true or false");
    return value->get<bool>();
}

std::optional<std::string> PrefabFields::String(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return std::nullopt;
    if (!value->is_string()) Wrong(key, "a text");
    return value->get<std::string>();
}

std::optional<Vector2> PrefabFields::Vector(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return std::nullopt;
    // The size is tested before the elements are read, since indexing a constant array past its
    // end is undefined.
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()) {
        Wrong(key, "two numbers");
    }
    return Vector2{(*value)[0].get<float>(), (*value)[1].get<float>()};
}

std::optional<Color> PrefabFields::Colour(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return std::nullopt;
    if (!value->is_array() || value->size() != 4) Wrong(key, "four numbers");
    Color color;
    float* channels[] = {&color.r, &color.g, &color.b, &color.a};
    for (size_t i = 0; i < 4; ++i) {
        if (!(*value)[i].is_number()) Wrong(key, "four numbers");
        *channels[i] = (*value)[i].get<float>();
    }
    return color;
}

std::vector<std::string> PrefabFields::Strings(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    // An absent key and an empty list look the same to the caller.
    if (!value) return {};
    if (!value->is_array()) Wrong(key, "a list of texts");
    std::vector<std::string> strings;
    for (const Json& item : *value) {
        if (!item.is_string()) Wrong(key, "a list of texts");
        strings.push_back(item.get<std::string>());
    }
    return strings;
}

std::vector<float> PrefabFields::Numbers(std::string_view key) const {
    const Json* value = Find(AsJson(json_), key);
    if (!value) return {};
    if (!value->is_array()) Wrong(key, "a list of numbers");
    std::vector<float> numbers;
    for (const Json& item : *value) {
        if (!item.is_number()) Wrong(key, "a list of numbers");
        numbers.push_back(item.get<float>());
    }
    return numbers;
}

Node* PrefabFields::NodeAt(std::string_view key) const {
    const std::optional<std::string> path = String(key);
    if (!path) return nullptr;
    // Paths start at the top of the description, not at the node whose component is being set up.
    // The lookup can reach nodes listed later because the whole tree stands before the first maker
    // runs.
    Node* node = path->empty() ? &top_ : top_.Find(*path);
    if (!node) throw std::runtime_error(fmt::format("\"{}\" names no node \"{}\"", key, *path));
    return node;
}

std::vector<Node*> PrefabFields::NodesAt(std::string_view key) const {
    std::vector<Node*> nodes;
    for (const std::string& path : Strings(key)) {
        Node* node = path.empty() ? &top_ : top_.Find(path);
        if (!node) throw std::runtime_error(fmt::format("\"{}\" names no node \"{}\"", key, path));
        nodes.push_back(node);
    }
    return nodes;
}

RectTransform* PrefabFields::RectAt(std::string_view key) const {
    return ComponentAt<RectTransform>(key);
}

void PrefabFields::MissingComponent(std::string_view key) const {
    throw std::runtime_error(fmt::format("\"{}\" names a node without the component it needs", key));
}

/// Builds one description: first every node with its rectangle, then the components in their rounds.
class PrefabBuilder {
public:
    explicit PrefabBuilder(Node* parent) : parent_(parent) {}

    // Serves one description per builder, as the top and the pending list are not reset. The
    // description must stay alive until this returns, because the pending entries point into it.
    Node* Build(const Json& description) {
        try {
            BuildNode(description, parent_, 0);
            for (int round = 0; round < kPrefabRounds; ++round) {
                for (const Pending& pending : pending_) AddComponents(pending, round);
            }
            return top_;
        } catch (...) {
            // The top is recorded as soon as it is created, so a failure in a deep child or a late
            // round still removes the whole tree. It is null only when no node was made.
            if (top_) top_->DestroyImmediate();
            throw;
        }
    }

private:
    struct Pending {
        Node* node;
        const Json* description;
    };

    Node& BuildNode(const Json& description, Node* parent, int depth) {
        if (!description.is_object()) throw std::runtime_error("a node is no object");
        // Unlike the getters of PrefabFields, value() falls back only when the key is absent; a
        // null name throws and fails the description.
        Node& node = Node::Create(description.value("name", std::string()), parent);
        if (!top_) top_ = &node;
        // Made inactive before any component, so that nothing below is enabled only to be disabled again.
        if (!description.value("active", true)) node.SetActive(false);
        const PrefabFields fields(&description, *top_);
        RectTransform& rect = node.AddComponent<RectTransform>();
        // A missing key writes back what the new rectangle already has, so the defaults stay those
        // of RectTransform.
        rect.SetAnchorMin(fields.Vector("anchorMin").value_or(rect.AnchorMin()));
        rect.SetAnchorMax(fields.Vector("anchorMax").value_or(rect.AnchorMax()));
        rect.SetPivot(fields.Vector("pivot").value_or(rect.Pivot()));
        rect.SetSizeDelta(fields.Vector("size").value_or(rect.SizeDelta()));
        rect.SetAnchoredPosition(fields.Vector("position").value_or(rect.AnchoredPosition()));
        if (const std::optional<Vector2> scale = fields.Vector("scale")) node.SetLocalScale({scale->x, scale->y, 1});
        // Queued before the children, so within a round a parent gets its components before its
        // descendants do.
        pending_.push_back({&node, &description});
        if (const Json* children = Find(description, "children")) {
            if (!children->is_array()) throw std::runtime_error("\"children\" is no list");
            // The top has depth 0, so nodes can exist down to depth 32, but one at that depth
            // fails if it has a "children" list, even an empty one.
            if (depth >= kMaxDepth) throw std::runtime_error("nested too deep");
            for (const Json& child : *children) BuildNode(child, &node, depth + 1);
        }
        return node;
    }

    // Runs for each node in each round and reads the same entries again; Make decides which of
    // them are due. Malformed entries therefore already fail in round 0.
    void AddComponents(const Pending& pending, int round) {
        const Json& description = *pending.description;
        // The shorthands "image" and "text" are components of those types, made before the listed ones.
        for (const char* shorthand : {"image", "text"}) {
            const Json* settings = Find(description, shorthand);
            if (!settings) continue;
            if (!settings->is_object()) Wrong(shorthand, "an object");
            // The first letter tells the two shorthands apart; a third one would need a case here,
            // or it would become a Text.
            Make(*pending.node, shorthand[0] == 'i' ? "Image" : "Text", *settings, round);
        }
        const Json* components = Find(description, "components");
        if (!components) return;
        if (!components->is_array()) Wrong("components", "a list");
        for (const Json& settings : *components) {
            // The order of the tests matters: indexing a constant object with a key it lacks is
            // undefined, so contains() must come first.
            if (!settings.is_object() || !settings.contains("type") || !settings["type"].is_string()) {
                throw std::runtime_error("a component has no \"type\"");
            }
            Make(*pending.node, settings["type"].get<std::string>(), settings, round);
        }
    }

    // Makes the component only when its round has come. The engine's kinds are looked up first, so
    // a registered type with the name of one of them is not used. The type is looked up before the
    // round is compared, so an unknown name throws in round 0. A Button, of round 1, is passed
    // over in round 0, made in round 1 and passed over again afterwards.
    void Make(Node& node, const std::string& type, const Json& settings, int round) {
        const PrefabFields fields(&settings, *top_);
        if (const PrefabKind* kind = FindEnginePrefabKind(type)) {
            if (kind->round == round) kind->make(node, fields);
            return;
        }
        const auto& registered = Registered();
        const auto found = registered.find(type);
        if (found == registered.end()) throw std::runtime_error(fmt::format("no component \"{}\"", type));
        // Registered makers wait for the last round, so they find the engine components of the
        // earlier rounds through their references.
        if (round == kPrefabRounds - 1) found->second(node, fields);
    }

    Node* parent_;
    Node* top_ = nullptr;
    std::vector<Pending> pending_;
};

void RegisterPrefabComponent(std::string type, PrefabComponentMaker make, std::source_location where) {
    static Claims<std::string> claims("interface component");
    // Claimed before the map changes, so a refused claim leaves the earlier maker in place. It
    // must also come before the type is moved from.
    claims.Claim(type, Registrants::Site(where));
    Registered()[std::move(type)] = std::move(make);
}

bool HasUiPrefab(std::string_view name) {
    std::error_code error;
    // The overload with an error code gives false, instead of throwing, when the path cannot be
    // examined.
    return std::filesystem::is_regular_file(PrefabPath(name), error);
}

Node* LoadUiPrefab(std::string_view name, Node* parent) {
    const std::optional<std::string> text = ReadTextFile(PrefabPath(name));
    if (!text) {
        console::Error("No interface description {}", name);
        return nullptr;
    }
    return BuildUiPrefab(*text, name, parent);
}

Node* BuildUiPrefab(std::string_view description, std::string_view label, Node* parent) {
    try {
        // The parsed Json is a temporary that lives until the end of this statement, which covers
        // the whole of Build. Syntax errors of the parser derive from std::exception and end in
        // the same log line as a wrong value.
        return PrefabBuilder(parent).Build(Json::parse(description));
    } catch (const std::exception& error) {
        console::Error("The interface description {} is broken: {}", label, error.what());
        return nullptr;
    }
}

}  // namespace qv::ui
