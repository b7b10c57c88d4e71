/*
 * Turns JSON source files, and the templates that they name, into trees of SourceNode. The
 * constructor maps template names to files; ReadScene and ReadTemplate then parse a file and hand
 * its objects to ReadNode, which calls itself for children. StartNode gives ReadNode either a bare
 * object of a class or a whole template's tree through Include, and what the object itself says is
 * laid over that, its children by way of MergeInto. Each reading of a file takes a new number from
 * scopeCount_, and including_ holds the chain of open templates so that a cycle is caught.
 */
#include "packer/source_tree.h"

#include <fmt/format.h>

#include "core/object_model/entity_class.h"
#include "core/object_model/hierarchy/go_tree_component.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "packer/source_error.h"

namespace qv::packer {
namespace {

namespace fs = std::filesystem;

// CheckMembers refuses every other key, so a member that ReadNode is to read has to be listed here
// too.
const std::string kMembers[] = {"class", "template", "name", "id", "guid", "properties", "script", "children"};

Json ParseFile(const fs::path& file) {
    try {
        return Json::parse(ReadSourceFile(file), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::exception& error) {
        // The text begins with the library's own code for the error, in brackets.
        const std::string_view text = error.what();
        throw SourceError(file.string(), std::string(text.substr(text.find("] ") + 2)));
    }
}

/// Null when the object lacks the member.
const Json* Member(const Json& object, const char* name, Json::value_t type, const std::string& place) {
    // Only an absent member gives null. One of another type, a JSON null included, throws, so a
    // mistake is not taken for an omission.
    const auto found = object.find(name);
    if (found == object.end()) return nullptr;
    if (found->type() == type) return &*found;
    throw SourceError(
        place, fmt::format("\"{}\" must be of type {}, not {}", name, Json(type).type_name(), found->type_name()));
}

std::optional<std::string> Text(const Json& object, const char* name, const std::string& place) {
    const Json* member = Member(object, name, Json::value_t::string, place);
    return member ? std::optional(member->get<std::string>()) : std::nullopt;
}

/// What messages call an object: the best that it says of itself, or else its position among its siblings.
std::string Label(const Json& json, size_t position) {
    // ReadNode asks for a label before CheckMembers has run, so the value may not even be an
    // object; contains() is then false and the position serves. The second of two such siblings is
    // "#2".
    for (const char* member : {"name", "class", "template"}) {
        if (json.contains(member) && json[member].is_string()) return json[member];
    }
    return fmt::format("#{}", position + 1);
}

void CheckMembers(const Json& json, const std::string& place) {
    if (!json.is_object()) throw SourceError(place, "expected an object such as {\"class\": \"Part\"}");
    for (const auto& member : json.items()) {
        if (std::ranges::count(kMembers, member.key()) > 0) continue;
        throw SourceError(place,
                          fmt::format("unknown member \"{}\"; {}", member.key(), Suggestion(member.key(), kMembers)));
    }
}

int16_t ClassIndex(const std::string& className, const std::string& place) {
    const int16_t index = QVEntitySerializerHelper::GetEntityIndexByClassName(className);
    if (index != NoEntityIndex) return index;
    std::vector<std::string> known;
    for (const auto& entry : QVEntitySerializerHelper::ClassNames()) {
        if (QVEntitySerializerHelper::CanMakeEntity(entry.index)) known.emplace_back(entry.name);
    }
    throw SourceError(place, fmt::format("unknown class \"{}\"; {}", className, Suggestion(className, known)));
}

/// Whether `file`, as the file system resolves it, lies within `folder`, as it resolves.
bool ResolvesWithin(const fs::path& folder, const fs::path& file) {
    std::error_code error;
    // canonical() follows symbolic links and fails for a path that does not exist, so a missing
    // file counts as outside. The paths are compared part by part, not as text: /maps/a does not
    // hold /maps/ab/x.lua. The folder itself does not count as within itself.
    const fs::path base = fs::canonical(folder, error);
    const fs::path target = error ? fs::path() : fs::canonical(file, error);
    if (error) return false;
    const auto [rest, unused] = std::ranges::mismatch(base, target);
    return rest == base.end() && target != base;
}

SourceScript ReadScript(const fs::path& folder, const std::string& path, const std::string& place) {
    const std::optional<fs::path> file = SafeJoin(folder, path);
    // A path that SafeJoin refuses, one that leaves the folder through a link and a file that
    // cannot be read all end in the same message.
    std::optional<std::string> code = file && ResolvesWithin(folder, *file) ? ReadTextFile(*file) : std::nullopt;
    if (!code) throw SourceError(place, fmt::format("script \"{}\": expected a file within {}", path, folder.string()));
    return {path, std::move(*code)};
}

template <class T>
void Append(std::vector<T>& list, std::vector<T> more) {
    std::ranges::move(more, std::back_inserter(list));
}

}  // namespace

SourceReader::SourceReader(const fs::path& templateFolder) {
    FindTemplates(templateFolder);
    FindTemplates(ContentFolder() / "generated_templates");
}

void SourceReader::FindTemplates(const fs::path& folder) {
    if (!fs::is_directory(folder)) return;
    for (const fs::path& file : fs::recursive_directory_iterator(folder)) {
        if (file.extension() != ".json") continue;
        // Only the file's stem counts, not its folder: a/door.json and b/door.json both claim
        // "door", and the second one found throws.
        const auto [entry, isNew] = templates_.emplace(file.stem().string(), file);
        if (!isNew) throw SourceError(file.string(), "this template's name is taken by " + entry->second.string());
    }
}

std::vector<SourceNode> SourceReader::ReadScene(const fs::path& file) {
    const Json json = ParseFile(file);
    const File source{file, ++scopeCount_};
    if (!json.is_array()) return {ReadNode(json, source, "", 0, 1)};
    std::vector<SourceNode> nodes;
    for (const Json& element : json) nodes.push_back(ReadNode(element, source, "", nodes.size(), 1));
    return nodes;
}

SourceNode SourceReader::ReadTemplate(const std::string& name) {
    return Include(name, name);
}

std::vector<std::string> SourceReader::TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : templates_) names.push_back(name);
    return names;
}

SourceNode SourceReader::Include(const std::string& name, const std::string& place) {
    const auto found = templates_.find(name);
    if (found == templates_.end()) {
        throw SourceError(place, fmt::format("unknown template \"{}\"; {}", name, Suggestion(name, TemplateNames())));
    }
    // Without this check a template that reaches itself, even by way of others, would be read
    // without end.
    if (std::ranges::count(including_, name) > 0) {
        throw SourceError(place, fmt::format("template \"{}\" contains itself", name));
    }
    including_.push_back(name);
    // A template's file holds one object, since ReadNode refuses a list. Its paths in messages
    // start afresh with its own file.
    SourceNode node = ReadNode(ParseFile(found->second), {found->second, ++scopeCount_}, "", 0, 1);
    including_.pop_back();
    return node;
}

SourceNode SourceReader::StartNode(const Json& json, const std::string& place) {
    const std::optional<std::string> className = Text(json, "class", place);
    const std::optional<std::string> templateName = Text(json, "template", place);
    // Equal means that both are given or neither is.
    if (className.has_value() == templateName.has_value()) {
        throw SourceError(place, "expected either \"class\" or \"template\"");
    }
    return className ? PlainNode(ClassIndex(*className, place), place) : Include(*templateName, place);
}

SourceNode SourceReader::ReadNode(const Json& json, const File& file, const std::string& parentPath, size_t position,
                                  int depth) {
    const std::string path = parentPath + Label(json, position);
    const std::string place = fmt::format("{}: {}", file.path.string(), path);
    if (depth > QVGoTreeComponent::kMaxDepth) {
        throw SourceError(place, fmt::format("a tree is at most {} deep", QVGoTreeComponent::kMaxDepth));
    }
    CheckMembers(json, place);

    // The order matters from here on: a template's node comes filled in, and the members below
    // replace or add to what it holds. The name and GUID are replaced, while ids and properties
    // are appended, so a property set here comes after the template's and wins.
    SourceNode node = StartNode(json, place);
    node.place = place;
    if (const auto name = Text(json, "name", place)) node.name = *name;
    if (const auto id = Text(json, "id", place)) node.ids.push_back({file.scope, *id});
    if (const auto guid = json.find("guid"); guid != json.end()) {
        // Whatever is not an integer, such as 1.5 or "7", becomes 0 and is refused together with
        // it.
        const int64_t wanted = guid->is_number_integer() ? guid->get<int64_t>() : 0;
        if (wanted == 0 || wanted == -1 || wanted < INT32_MIN || wanted > INT32_MAX) {
            throw SourceError(place, "\"guid\" must be a whole number of 32 bits other than 0 and -1");
        }
        node.guid = static_cast<int32_t>(wanted);
    }
    if (const auto script = json.find("script"); script != json.end() && script->is_object()) {
        // A saved map keeps here the code of a script that has no file of its own in the folder.
        const auto path = Text(*script, "path", place + ": script");
        const auto code = Text(*script, "code", place + ": script");
        if (!path || !code) throw SourceError(place, "a script written out holds a \"path\" and a \"code\"");
        node.script = SourceScript{*path, *code};
    } else if (const auto script = Text(json, "script", place)) {
        // The path is taken from the folder of the file being read, so a template's scripts are
        // sought beside the template.
        node.script = ReadScript(file.path.parent_path(), *script, place);
    }
    if (const Json* properties = Member(json, "properties", Json::value_t::object, place)) {
        for (const auto& property : properties->items()) {
            // The scope stays with the property, because a template's properties and those of its
            // user end up in one list.
            node.properties.push_back({property.key(), property.value(), file.scope, place + ": " + property.key()});
        }
    }
    if (const Json* list = Member(json, "children", Json::value_t::array, place)) {
        std::vector<SourceNode> children;
        for (const Json& child : *list)
            children.push_back(ReadNode(child, file, path + "/", children.size(), depth + 1));
        // For a template these may match children that it already has; a plain object has none
        // yet, so all are kept as they are.
        MergeInto(node.children, std::move(children));
    }
    return node;
}

SourceNode PlainNode(int16_t classIndex, std::string place) {
    return {.classIndex = classIndex,
            .name = std::string(QVEntitySerializerHelper::GetClassNameByEntityIndex(classIndex).value()),
            .place = std::move(place)};
}

void MergeInto(std::vector<SourceNode>& tree, std::vector<SourceNode> additions) {
    // Additions never merge with each other: a map may well hold many objects of one name.
    const size_t countBefore = tree.size();
    for (SourceNode& addition : additions) {
        // Made anew each time, as push_back may move the tree's storage. Its length stays
        // countBefore, which leaves out what this call has appended: with a Part "A" in the tree,
        // additions A, B, B of that class change A and append both Bs.
        const std::span before(tree.data(), countBefore);
        const auto same = std::ranges::find_if(before, [&](const SourceNode& node) {
            return node.classIndex == addition.classIndex && node.name == addition.name;
        });
        if (same == before.end()) {
            tree.push_back(std::move(addition));
            continue;
        }
        if (addition.script) same->script = std::move(addition.script);
        if (addition.guid) same->guid = addition.guid;
        Append(same->ids, std::move(addition.ids));
        Append(same->properties, std::move(addition.properties));
        MergeInto(same->children, std::move(addition.children));
    }
}

void CheckMapFolder(const fs::path& folder) {
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
         entry.increment(error)) {
        // symlink_status() looks at the link itself; status() would report what it points to.
        const fs::file_status status = entry->symlink_status(error);
        if (error) break;
        if (fs::is_symlink(status)) {
            throw SourceError(entry->path().string(), "a map's folder may hold no symbolic links; copy the file in");
        }
        if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
            throw SourceError(entry->path().string(), "a map's folder may hold only files and folders");
        }
    }
    // A failed step ends the loop, and so does a folder that is missing, so a partly checked
    // folder never passes.
    if (error) throw SourceError(folder.string(), "cannot be read: " + error.message());
}

std::vector<fs::path> FilesIn(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code missing;
    for (const fs::path& file : fs::directory_iterator(folder, missing)) {
        if (file.extension() == extension) files.push_back(file);
    }
    // The file system lists files in no set order; sorting gives the same order each time.
    std::ranges::sort(files);
    return files;
}

std::string ReadSourceFile(const fs::path& file) {
    std::optional<std::string> text = ReadTextFile(file);
    if (!text) throw SourceError(file.string(), "cannot be read");
    return std::move(*text);
}

}  // namespace qv::packer
