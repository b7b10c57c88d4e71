#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "packer/json_text.h"

namespace qv::packer {

/// Edits an author's scene.json so that it gives a new scene where it gave an old one. Both scenes come in the source
/// writer's full form (every object with its class, name, GUID and properties under "Component.Property"). Objects
/// are paired by GUID, or else by class and name in order among their parent's children. An object that is the same
/// keeps its text, comments and place; a changed one has its changed values replaced under the author's own keys, or
/// added; a new one joins its parent's children where the author wrote the parent, or else a node of the parent's
/// class and name that adds to it; a removed one is taken out. Throws std::runtime_error when the text is malformed.
class SceneEdit {
public:
    using Json = nlohmann::ordered_json;
    /// What a script reads from a property of an object of the new scene, by the object's GUID and the name that the
    /// author wrote; nothing if there is no such property.
    using ScriptValue = std::function<std::optional<Json>(int32_t guid, const std::string& key)>;

    /// Whether a value that the old scene did not hold is worth an author's line: not one that a new object of its
    /// class has already, nor one that scripts only read, which the world works out from the rest.
    using Worth = std::function<bool(int32_t guid, const std::string& key, const Json& value)>;

    SceneEdit(std::string text, const Json& before, const Json& after, ScriptValue scriptValue, Worth worth);

    /// The edited text; nothing if the scene has not changed.
    std::optional<std::string> Edited();
    /// How many objects changed, were added and were removed.
    std::string Summary() const;

private:
    void Match(const TextValue& authored, const Json& written);
    void Visit(const Json& node, const Json& old, std::vector<const Json*>& ancestors);
    Json ForAuthor(const Json& node) const;
    void Change(const Json& before, const Json& after, const std::vector<const Json*>& ancestors);
    void EditProperties(const TextValue& node, const Json& before, const Json& after);
    void Add(std::string text, const std::vector<const Json*>& ancestors);
    void AddChildren(const TextValue& node, const std::vector<std::string>& texts);

    std::string text_;
    TextValue document_;
    const Json& before_;
    const Json& after_;
    ScriptValue scriptValue_;
    Worth worth_;
    std::set<int64_t> references_;
    /// The author's object for each object of the old scene that the author wrote.
    std::map<const Json*, const TextValue*> authored_;
    /// Where the author wrote it: the array and the index.
    std::map<const Json*, std::pair<const TextValue*, size_t>> places_;
    /// The new scene's objects paired with the old ones.
    std::map<const Json*, const Json*> old_;
    std::map<const TextValue*, std::vector<size_t>> removals_;
    std::map<const TextValue*, std::vector<std::string>> additions_;
    std::vector<std::string> tops_;
    TextEdits edits_;
    int changed_ = 0, added_ = 0, removed_ = 0;
};

}  // namespace qv::packer
