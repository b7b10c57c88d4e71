/*
 * Carries the differences between two written forms of a scene into the text an author wrote, and
 * leaves the rest of that text as it was. The constructor scans the text and pairs the author's
 * nodes with those of the scene before. Edited then pairs before with after, walks both trees,
 * collects replacements, additions and removals, and applies them in one go, because their
 * positions all refer to the unchanged text. The maps between the steps are keyed by the addresses
 * of nodes, so neither the scenes nor the scanned document may move or change meanwhile.
 */
#include "packer/scene_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/object_model/placed/local_transform_component.h"
#include "engine/base/console.h"

namespace qv::packer {
namespace {

using Json = SceneEdit::Json;

/// JSON in the layout that authors write: one line, with a blank after each comma and colon.
std::string Compact(const Json& value) {
    std::string text;
    if (value.is_object()) {
        // The text is empty only before the first member, so the test places the commas.
        // {"a":[1,2.0]} becomes {"a": [1, 2]}.
        for (const auto& [key, member] : value.items()) {
            text += fmt::format("{}{}: {}", text.empty() ? "" : ", ", Json(key).dump(), Compact(member));
        }
        return "{" + text + "}";
    }
    if (value.is_array()) {
        for (const Json& item : value) text += (text.empty() ? "" : ", ") + Compact(item);
        return "[" + text + "]";
    }
    // A whole number is written as an author writes it: 5, not 5.0.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow. 5.0 gives
        // "5", while 0.5 and 1e15 go on to the library's own form.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
            return fmt::format("{}", static_cast<int64_t>(number));
        }
    }
    // Bytes that are not valid UTF-8 become replacement characters; the library's default would
    // throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Every whole number that a property holds, which is how references name other objects.
void CollectNumbers(const Json& value, std::set<int64_t>& numbers) {
    // Errs towards too many: a plain count of 12 also marks GUID 12 as referred to, which costs no
    // more than a GUID kept in the text.
    if (value.is_number_integer()) numbers.insert(value.get<int64_t>());
    if (value.is_structured()) {
        for (const Json& item : value) CollectNumbers(item, numbers);
    }
}

// Leaves out each node's own "guid"; if it were counted, every object would seem to be referred
// to.
void CollectReferences(const Json& node, std::set<int64_t>& numbers) {
    if (const auto properties = node.find("properties"); properties != node.end()) CollectNumbers(*properties, numbers);
    if (const auto children = node.find("children"); children != node.end()) {
        for (const Json& child : *children) CollectReferences(child, numbers);
    }
}

/// What an object is apart from its children and its GUID.
Json Own(const Json& node) {
    // Children are left out because Visit compares them one by one, and the GUID because a new
    // number alone is no change to the author's text.
    Json own = node;
    own.erase("children");
    own.erase("guid");
    return own;
}

// Returns references, not copies, since callers use the addresses of the children as keys. The
// static empty list lets a node without children do the same.
const Json& ChildrenOf(const Json& node) {
    static const Json none = Json::array();
    const auto children = node.find("children");
    return children == node.end() ? none : *children;
}

std::string NameOf(const TextValue& node) {
    // A node without a text as its name goes by its class, so {"class": "Part"} is matched as a
    // "Part" named "Part".
    if (const TextValue* name = node.Member("name"); name && name->kind == TextValue::Kind::String) return name->text;
    const TextValue* type = node.Member("class");
    return type ? type->text : std::string();
}

// Each pair holds the node after first and the node before second. The lists point into the two
// arrays and own nothing.
struct Pairing {
    std::vector<std::pair<const Json*, const Json*>> pairs;
    std::vector<const Json*> added;
    std::vector<const Json*> gone;
};

/// The children of an object in both scenes: the same GUID, class and name; or else the same class and name, in order;
/// or else the same GUID and class, which is one renamed.
Pairing PairChildren(const Json& after, const Json& before) {
    Pairing pairing;
    std::set<const Json*> taken;
    std::vector<const Json*> unpaired{};
    for (const Json& child : after) unpaired.push_back(&child);
    // Each pass sees only the children that earlier passes left over, and a node in `taken` cannot
    // be paired twice.
    const auto pass = [&](auto same) {
        std::vector<const Json*> left;
        for (const Json* child : unpaired) {
            const auto found = std::ranges::find_if(
                before, [&](const Json& old) { return !taken.contains(&old) && same(old, *child); });
            if (found == before.end()) {
                left.push_back(child);
                continue;
            }
            taken.insert(&*found);
            pairing.pairs.emplace_back(child, &*found);
        }
        unpaired = std::move(left);
    };
    // Reads through const nodes, where a missing key is not allowed: the nodes of both scenes need
    // "class", "name" and "guid".
    const auto kind = [](const Json& a, const Json& b) { return a["class"] == b["class"]; };
    const auto named = [&](const Json& a, const Json& b) { return kind(a, b) && a["name"] == b["name"]; };
    // Goes first so that namesakes do not shift. If two parts named "A" have GUIDs 4 and 5 and the
    // first is deleted, 5 pairs with 5 and 4 is gone; by name alone, 5 would pair with 4.
    pass([&](const Json& a, const Json& b) { return named(a, b) && a["guid"] == b["guid"]; });
    // Finds objects whose GUIDs were given out anew between the two scenes.
    pass(named);
    pass([&](const Json& a, const Json& b) { return kind(a, b) && a["guid"] == b["guid"]; });
    pairing.added = std::move(unpaired);
    for (const Json& old : before) {
        if (!taken.contains(&old)) pairing.gone.push_back(&old);
    }
    return pairing;
}

}  // namespace

SceneEdit::SceneEdit(std::string text, const Json& before, const Json& after, ScriptValue scriptValue, Worth worth)
    : text_(std::move(text)),
      document_(ScanJsonText(text_)),
      before_(before),
      after_(after),
      scriptValue_(std::move(scriptValue)),
      worth_(std::move(worth)) {
    // Taken from the whole scene after, before ForAuthor runs, so that a new object keeps its GUID
    // even if the reference to it sits in another tree.
    for (const Json& node : after) CollectReferences(node, references_);
    if (document_.kind != TextValue::Kind::Array) return;
    for (const TextValue& top : document_.items) {
        const TextValue* type = top.Member("class");
        if (!type) continue;
        // Tops are matched by class alone. Several tops of one class all lead to the same written
        // root.
        const auto root = std::ranges::find_if(before, [&](const Json& node) { return node["class"] == type->text; });
        if (root != before.end()) Match(top, *root);
    }
}

/// Pairs the author's objects with the written ones as the packer merges them: by class and name, in order.
void SceneEdit::Match(const TextValue& authored, const Json& written) {
    // Keeps the first of several authored nodes that lead to one written object; later edits go to
    // that one.
    authored_.try_emplace(&written, &authored);
    const TextValue* children = authored.Member("children");
    if (!children || children->kind != TextValue::Kind::Array) return;
    std::set<const Json*> taken;
    for (size_t i = 0; i < children->items.size(); ++i) {
        const TextValue& child = children->items[i];
        const TextValue* type = child.Member("class");
        if (!type) continue;
        const std::string name = NameOf(child);
        const Json* found = nullptr;
        for (const Json& candidate : ChildrenOf(written)) {
            if (candidate["class"] != type->text || candidate["name"] != name) continue;
            // The first namesake is the fallback when all are taken. With three authored "Wall"
            // nodes and two written ones, the third is paired with the first written one again.
            if (!found) found = &candidate;
            if (!taken.contains(&candidate)) {
                found = &candidate;
                break;
            }
        }
        if (!found) continue;
        taken.insert(found);
        // Remembers the list and the index in it, which is what a removal needs later.
        places_.try_emplace(found, children, i);
        Match(child, *found);
    }
}

// Gives nothing if no difference was counted. The counters and lists are filled here and not
// cleared, so call it once for each object.
std::optional<std::string> SceneEdit::Edited() {
    std::vector<const Json*> ancestors;
    const Pairing roots = PairChildren(after_, before_);
    for (const auto& [now, then] : roots.pairs) Visit(*now, *then, ancestors);
    for (const Json* root : roots.added) {
        ++added_;
        Add(Compact(ForAuthor(*root)), ancestors);
    }
    if (changed_ + added_ + removed_ == 0) return std::nullopt;
    // All indices of one list go in a single call, since they count the items of the text as
    // scanned.
    for (const auto& [array, indices] : removals_) edits_.RemoveItems(*array, indices);
    for (const auto& [node, texts] : additions_) AddChildren(*node, texts);
    if (!tops_.empty()) AddChildren(document_, tops_);
    return edits_.Apply(text_);
}

std::string SceneEdit::Summary() const {
    return fmt::format("{} changed, {} added, {} removed", changed_, added_, removed_);
}

// Records the pair in old_ before anything else, because Add finds the author's node for an
// ancestor through it.
void SceneEdit::Visit(const Json& node, const Json& old, std::vector<const Json*>& ancestors) {
    old_[&node] = &old;
    // Change runs before the node joins the ancestors: text for a node the author did not write
    // belongs among the children of its parent. New children, added further down, find this node
    // as the last ancestor.
    if (Own(old) != Own(node)) {
        ++changed_;
        Change(old, node, ancestors);
    }
    ancestors.push_back(&node);
    const Pairing children = PairChildren(ChildrenOf(node), ChildrenOf(old));
    for (const auto& [now, then] : children.pairs) Visit(*now, *then, ancestors);
    for (const Json* child : children.added) {
        ++added_;
        Add(Compact(ForAuthor(*child)), ancestors);
    }
    for (const Json* gone : children.gone) {
        ++removed_;
        // Only objects with a node of their own in the author's text have a place; the rest can
        // merely be reported.
        if (const auto place = places_.find(gone); place != places_.end()) {
            removals_[place->second.first].push_back(place->second.second);
        } else {
            console::Warning("scene.json: {} \"{}\" comes from the framework and cannot be taken out there",
                             (*gone)["class"].get<std::string>(), (*gone)["name"].get<std::string>());
        }
    }
    ancestors.pop_back();
}

/// A new object as an author would write it: its GUID only where another object refers to it.
Json SceneEdit::ForAuthor(const Json& node) const {
    // Works on a copy, so the scene after and the addresses of its nodes stay untouched.
    Json written = node;
    const int32_t guid = written["guid"].get<int32_t>();
    if (!references_.contains(guid)) written.erase("guid");
    if (written["name"] == written["class"]) written.erase("name");
    if (const auto properties = written.find("properties"); properties != written.end()) {
        Json shown = Json::object();
        for (const auto& [key, value] : properties->items()) {
            // The packer gives every placed object the present version, which is what sources are written in.
            if (key == "Transform.Version" && value == QVLocalTransformComponent::CurVersion) continue;
            // Judged by the stored key and value, before the key is turned into the script's name.
            if (!worth_(guid, key, value)) continue;
            // A stored place, size or turn as the script's "Position", "Size" or "Rotation", which an author writes.
            const size_t stored = key.find(".Stored");
            // In "Transform.StoredPosition" the match is at 9 and ".Stored" has 7 characters, so
            // the name starts at 16: "Position". If the script value cannot be had, the stored key
            // and value are kept.
            const std::optional<Json> read =
                stored == std::string::npos ? std::nullopt : scriptValue_(guid, key.substr(stored + 7));
            if (read) {
                shown[key.substr(stored + 7)] = *read;
            } else {
                shown[key] = value;
            }
        }
        *properties = std::move(shown);
        // Happens after the filter, so an object whose properties were all left out gets no empty
        // "properties".
        if (properties->empty()) written.erase("properties");
    }
    if (const auto children = written.find("children"); children != written.end()) {
        for (Json& child : *children) child = ForAuthor(child);
    }
    return written;
}

void SceneEdit::Change(const Json& before, const Json& after, const std::vector<const Json*>& ancestors) {
    const auto authored = authored_.find(&before);
    if (authored == authored_.end()) {
        // The framework's object, which the author never wrote: a node of its class and name adds the changes.
        Json addition{{"class", after["class"]}};
        if (after["name"] != after["class"]) addition["name"] = after["name"];
        Json properties = Json::object();
        const Json old = before.value("properties", Json::object());
        const Json now = after.value("properties", Json::object());
        for (const auto& [key, value] : now.items()) {
            // A property that was there before counts as soon as its value differs, while a new
            // one must also pass worth_.
            if (old.contains(key) ? old[key] != value : worth_(after["guid"].get<int32_t>(), key, value)) {
                properties[key] = value;
            }
        }
        if (!properties.empty()) addition["properties"] = std::move(properties);
        if (after.contains("script") && before.value("script", Json()) != after["script"]) {
            addition["script"] = after["script"];
        }
        return Add(Compact(addition), ancestors);
    }
    const TextValue& node = *authored->second;
    if (before["name"] != after["name"]) {
        // Only the span of the value is replaced, so the key and its surroundings stay as the
        // author wrote them.
        if (const TextValue* name = node.Member("name")) {
            edits_.Replace(name->begin, name->end, Compact(after["name"]));
        } else {
            edits_.AddMember(node, "name", Compact(after["name"]));
        }
    }
    // A script that was absent before compares as null, so one that has newly appeared counts as a
    // change.
    if (after.contains("script") && before.value("script", Json()) != after["script"]) {
        if (const TextValue* script = node.Member("script")) {
            edits_.Replace(script->begin, script->end, Compact(after["script"]));
        } else {
            edits_.AddMember(node, "script", Compact(after["script"]));
        }
    }
    EditProperties(node, before, after);
}

// Sorts the differences into three groups: values replaced under the author's own key, members to
// drop, and `missing`, for which the author has no key and which are added last.
void SceneEdit::EditProperties(const TextValue& node, const Json& before, const Json& after) {
    const Json old = before.value("properties", Json::object());
    const Json now = after.value("properties", Json::object());
    const TextValue* properties = node.Member("properties");
    // The author's key for a property: its own name, or "Component.Property".
    const auto authorKey = [&](std::string_view component, std::string_view name) -> std::optional<size_t> {
        if (!properties) return std::nullopt;
        // Runs backwards, so if the author wrote both "Size" and "Transform.Size", the later one
        // in the text is found. The test comes before the decrement, which keeps the unsigned
        // index from wrapping.
        for (size_t i = properties->keys.size(); i-- > 0;) {
            const std::string& key = properties->keys[i];
            if (key == name || key == fmt::format("{}.{}", component, name)) return i;
        }
        return std::nullopt;
    };
    Json missing = Json::object();
    std::vector<size_t> dropped;
    for (const auto& [key, value] : now.items()) {
        if (old.contains(key) && old[key] == value) continue;
        // "Part.Color" gives "Part" and "Color". In a key without a dot, npos + 1 wraps to 0, so
        // both halves are the whole key.
        const size_t dot = key.find('.');
        const std::string component = key.substr(0, dot), name = key.substr(dot + 1);
        if (const std::optional<size_t> at = authorKey(component, name)) {
            edits_.Replace(properties->items[*at].begin, properties->items[*at].end, Compact(value));
            continue;
        }
        // What is stored apart from what scripts see ("StoredPosition") goes under the author's script name
        // ("Position"), in the form that a script reads.
        if (name.starts_with("Stored")) {
            const std::string shown = name.substr(6);
            const std::optional<size_t> at = authorKey(component, shown);
            // Asks under the key exactly as the author spelled it. Without such a key or a
            // readable value, the property falls through to `missing` in its stored form.
            const std::optional<Json> read =
                at ? scriptValue_(after["guid"].get<int32_t>(), properties->keys[*at]) : std::nullopt;
            if (read) {
                edits_.Replace(properties->items[*at].begin, properties->items[*at].end, Compact(*read));
                continue;
            }
        }
        // A property that the scene before already had is added whatever worth_ says, since its
        // change would otherwise be lost.
        if (old.contains(key) || worth_(after["guid"].get<int32_t>(), key, value)) missing[key] = value;
    }
    for (const auto& [key, value] : old.items()) {
        if (now.contains(key)) continue;
        const size_t dot = key.find('.');
        // A property that is gone and has no key in the author's text needs no edit.
        if (const std::optional<size_t> at = authorKey(key.substr(0, dot), key.substr(dot + 1))) dropped.push_back(*at);
    }
    if (properties && !dropped.empty()) edits_.RemoveMembers(*properties, dropped);
    if (missing.empty()) return;
    if (properties) {
        for (const auto& [key, value] : missing.items()) edits_.AddMember(*properties, key, Compact(value));
    } else {
        edits_.AddMember(node, "properties", Compact(missing));
    }
}

/// Puts an object's text among the children of its parent as the author wrote it, or, where the author did not, in
/// a node of the parent's class and name, as far up as needed.
void SceneEdit::Add(std::string text, const std::vector<const Json*>& ancestors) {
    // Goes from the nearest ancestor outwards. A new lamp in a framework folder "Lights" under a
    // root the author wrote becomes {"class": "Folder", "name": "Lights", "children": [...]} among
    // that root's children.
    for (size_t i = ancestors.size(); i-- > 0;) {
        const Json& parent = *ancestors[i];
        const auto old = old_.find(&parent);
        // Ancestors are nodes of the scene after, while authored_ is keyed by nodes of the scene
        // before; old_ leads from one to the other.
        const auto authored = old == old_.end() ? authored_.end() : authored_.find(old->second);
        if (authored != authored_.end()) {
            additions_[authored->second].push_back(std::move(text));
            return;
        }
        Json wrapper{{"class", parent["class"]}};
        if (parent["name"] != parent["class"]) wrapper["name"] = parent["name"];
        std::string wrapped = Compact(wrapper);
        // Inserted just before the closing brace. The leading comma is right because the wrapper
        // has at least its "class".
        wrapped.insert(wrapped.size() - 1, ", \"children\": [" + text + "]");
        text = std::move(wrapped);
    }
    // No ancestor is in the author's text, so the outermost wrapper, or the object itself if it is
    // a root, becomes a new top.
    tops_.push_back(std::move(text));
}

/// New children go after the last one, each on a line of its own with the same indent.
void SceneEdit::AddChildren(const TextValue& node, const std::vector<std::string>& texts) {
    // The document is itself the list of tops, so it is recognised by its address rather than
    // searched for "children".
    const TextValue* children = &node == &document_ ? &document_ : node.Member("children");
    if (!children || children->kind != TextValue::Kind::Array) {
        std::string list;
        for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + text;
        return edits_.AddMember(node, "children", "[" + list + "]");
    }
    // The indent is copied from the line on which the last child begins, or from the line of the
    // opening bracket if the list is empty.
    const size_t reference = children->items.empty() ? children->begin : children->items.back().begin;
    const size_t lineStart = text_.rfind('\n', reference);
    std::string indent = "\n";
    if (lineStart != std::string::npos) {
        const size_t first = text_.find_first_not_of(" \t", lineStart + 1);
        // Takes the blanks at the start of the line and stops at the reference at the latest. For
        // a child after 8 blanks the indent is a line break and 8 blanks; for one that follows
        // "children": [ on the same line, it is that line's own indent.
        indent += text_.substr(lineStart + 1, std::min(first, reference) - lineStart - 1);
    }
    if (children->items.empty()) indent += "    ";
    std::string list;
    for (const std::string& text : texts) {
        // Each text brings the comma before it, except the first in an empty list, which has
        // nothing to follow.
        list += (list.empty() && children->items.empty() ? "" : ",") + indent + text;
    }
    // Inserts right behind the last child or the opening bracket, so whatever stood before the
    // closing bracket stays there.
    edits_.Insert(children->items.empty() ? children->begin + 1 : children->items.back().end, std::move(list));
}

}  // namespace qv::packer
