/*
 * Turns a packed map back into a source folder, keeping what its author wrote where it can.
 * WriteMapSource first packs the folder as it stands and describes the result, then does the same
 * with the archive, so that both scenes have one form and can be compared. Open sorts the
 * archive's entries; SourceWriter makes live objects from the scene, links them into a tree and
 * describes them as JSON. Write passes the two descriptions to SceneEdit, or writes scene.json
 * whole if there is no earlier one. Script files are written while the tree is described, and only
 * afterwards are stale ones deleted.
 */
#include "packer/source_writer.h"
#include "packer/script_folders.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <ranges>
#include <set>

#include "app/modules/modules.h"
#include "core/helpers/digest.h"
#include "core/helpers/files/zip_helper.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/serialization/scene_file.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "packer/language_table.h"
#include "packer/packer.h"
#include "packer/scene_edit.h"
#include "packer/source_error.h"
#include "packer/source_tree.h"

namespace qv::packer {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int32_t kWorld = SERVER_OWNER;
// Property keys of the Lua script component. ScriptOf uses them as bit numbers in the component's
// tag, and NodeJson leaves these three properties out, since "script" carries them.
constexpr int kFilePathKey = 2, kLuaCodeKey = 3, kAssetIdKey = 7;

struct Contents {
    Bytes scene;
    /// Code by its asset id.
    std::map<std::string, std::string> scripts;
    /// Data files by the name that they take in the folder.
    std::vector<std::pair<std::string, Bytes>> files;
};

// Tells the entries apart by name alone: one without a dot is the scene, and those with an
// extension that is not handled here are passed over. Any .csv becomes languages.csv.
Contents Open(ByteView archive, const std::string& place) {
    Contents contents;
    try {
        ZipHelper::UnZip(archive, [&](const std::string& name, Bytes data) {
            const fs::path entry(name);
            if (name.find('.') == std::string::npos) {
                contents.scene = std::move(data);
            } else if (entry.extension() == ".script") {
                for (const std::string_view line :
                     std::views::split(AsText(data), '\n') |
                         std::views::transform([](auto part) { return std::string_view(part.begin(), part.end()); })) {
                    // Each line is an asset id, a bar and the code in Base64; a line without a
                    // bar, such as an empty last one, is skipped.
                    const size_t bar = line.find('|');
                    if (bar == std::string_view::npos) continue;
                    contents.scripts[std::string(line.substr(0, bar))] =
                        std::string(AsText(FromBase64(line.substr(bar + 1))));
                }
            } else if (entry.extension() == ".csv") {
                contents.files.emplace_back("languages.csv", std::move(data));
            } else if (entry.extension() == ".vdb" || entry.extension() == ".minimap") {
                contents.files.emplace_back(entry.filename().string(), std::move(data));
            }
        });
    } catch (const DecodeError& error) {
        throw SourceError(place, error.what());
    }
    if (contents.scene.empty()) throw SourceError(place, "the archive holds no scene");
    return contents;
}

bool IsSaved(const PropertyInfo& row) {
    return row.IsWritten() && row.marking != Marking::Never;
}

/// A float as the shortest decimal that reads back as the same float: 0.2, not 0.20000000298023224.
Json Short(float value) {
    // Infinity and NaN have no digits to shorten. The rest are parsed again as a double, since
    // that is what the JSON value holds, and its own shortest form is then the float's.
    if (!std::isfinite(value)) return value;
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    double shortest = 0;
    std::from_chars(text.data(), written.ptr, shortest);
    return shortest;
}

/// The numbers of a stored form that a float holds exactly, written as that float's shortest decimal.
void ShortenFloats(Json& json) {
    if (json.is_structured()) {
        for (Json& element : json) ShortenFloats(element);
    } else if (json.is_number_float()) {
        const double value = json.get<double>();
        // The double 0.1 changes when it is narrowed to a float, so it is left alone; 0.5 and a
        // widened float pass. NaN equals nothing and stays as it is.
        if (static_cast<double>(static_cast<float>(value)) == value) json = Short(static_cast<float>(value));
    }
}

Json ScriptJson(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> Json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, EnumValue>) {
                return held.value;
            } else if constexpr (std::is_same_v<T, Vector2>) {
                return {Short(held.x), Short(held.y)};
            } else if constexpr (std::is_same_v<T, Vector3>) {
                return {Short(held.x), Short(held.y), Short(held.z)};
            } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
                return {Short(held.x), Short(held.y), Short(held.z), Short(held.w)};
            } else if constexpr (std::is_same_v<T, Color>) {
                return {Short(held.r), Short(held.g), Short(held.b), Short(held.a)};
            } else if constexpr (std::is_same_v<T, float>) {
                return Short(held);
            } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
                return held;
            } else {
                // Curves, gradients, lists and matrices are written in their stored form instead.
                return nullptr;
            }
        },
        value);
}

/// As the row keeps it, in MessagePack, read as JSON.
Json StoredJson(const QVComponent& component, const PropertyInfo& row) {
    // Goes through the bytes that the row itself writes, so this works for kinds that ScriptJson
    // has no form for. A double property is not shortened: 0.20000000298023224 may be just what it
    // holds.
    msgpack::Writer writer;
    row.Write(component, writer);
    const ByteView bytes = writer.View();
    Json json = Json::from_msgpack(bytes.begin(), bytes.end());
    // A double keeps every digit; the rest of what is stored as fractions are floats.
    if (row.type->kind != ValueKind::Double) ShortenFloats(json);
    return json;
}

/// The script form where it gives the kept value back exactly, else the stored form.
Json PropertyJson(const QVComponent& component, const PropertyInfo& row) {
    // References to objects, and properties of kind None, are written bare in stored form. The
    // "stored" wrapper below marks a value that was tried in script form but would not come back
    // the same.
    if (row.type->kind == ValueKind::None || IsObjectKind(row.type->kind)) return StoredJson(component, row);
    const PropertyValue kept = row.GetValue(component);
    const PropertyValue shown = ToScriptForm(kept, row.scriptForm);
    const bool finite = std::visit(
        [](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_floating_point_v<T>) return std::isfinite(held) != 0;
            return true;
        },
        shown);
    // Converting there and back must give an equal value; a script form that rounds would
    // otherwise change the map at the next pack.
    const bool exact = finite && FromScriptForm(shown, row.scriptForm) == kept;
    if (exact) return ScriptJson(shown);
    return Json{{"stored", StoredJson(component, row)}};
}

struct Script {
    std::string path;
    std::string code;
};

struct Node {
    QVEntity* entity = nullptr;
    /// The keys that the record holds, by component: reading may mark more, which the packer would not.
    std::map<int32_t, int64_t> tags;
    // Indices into nodes_, in the order of the scene's records.
    std::vector<size_t> children;
    std::optional<Script> script;
};

// Holds the live objects of one scene while it is described or written. It serves once: Describe,
// or Write, which calls it, appends to nodes_ without clearing them. The objects are registered by
// GUID in kWorld until the destructor runs, so two writers for scenes that share GUIDs must not
// live at the same time. With writeFiles false, WriteScriptFile does nothing, so Describe leaves
// the folder as it is.
class SourceWriter {
public:
    SourceWriter(Contents contents, fs::path folder, bool writeFiles = true)
        : contents_(std::move(contents)), folder_(std::move(folder)), writeFiles_(writeFiles) {}
    SourceWriter(const SourceWriter&) = delete;
    ~SourceWriter() {
        for (const Node& node : nodes_) {
            QVEntityManager::RemoveQVEntity(node.entity->GetGuid(), kWorld);
            node.entity->Destroy();
        }
        // Fresh never registers its objects, so they only need destroying; the entry is null for a
        // class that cannot be made.
        for (const auto& [index, entity] : fresh_) {
            if (entity) entity->Destroy();
        }
    }

    /// The scene in the writer's full form, with every object's GUID; writes nothing.
    Json Describe() {
        Make();
        Json scene = Json::array();
        for (const size_t root : roots_) {
            if (!nodes_[root].entity->IsKindOf(QVEditorDeleteIndex)) scene.push_back(NodeJson(root));
        }
        return scene;
    }

    /// `before` is what the folder's own scene.json gives, in the full form, if it has one that packs.
    void Write(const std::optional<Json>& before) {
        // Has to come before PruneScripts: describing the tree writes the script files and notes
        // them in written_, and with that set empty every Lua file directly in the script folders
        // would be deleted.
        const Json scene = Describe();
        fs::create_directories(folder_);
        const fs::path sceneFile = folder_ / "scene.json";
        if (before && fs::exists(sceneFile)) {
            // SceneEdit keeps references to both scenes, so they have to outlive it. Nothing from
            // Edited() leaves the author's file untouched.
            SceneEdit edit(
                ReadSourceFile(sceneFile), *before, scene,
                [this](int32_t guid, const std::string& key) { return ScriptValueOf(guid, key); },
                [this](int32_t guid, const std::string& key, const Json& value) { return Worth(guid, key, value); });
            if (const std::optional<std::string> edited = edit.Edited()) WriteFile(sceneFile, *edited);
            console::Info("{}: {}", sceneFile.string(), edit.Summary());
        } else {
            // With `replace`, text that is not valid UTF-8 gets substitute characters; by default
            // dump() would throw.
            WriteFile(sceneFile, scene.dump(4, ' ', false, Json::error_handler_t::replace) + "\n");
            console::Info("{}: written anew", sceneFile.string());
        }
        for (const ScriptFolder& scripts : kScriptFolders) PruneScripts(folder_ / scripts.name);
        for (const auto& [name, bytes] : contents_.files) {
            const std::optional<fs::path> file = SafeJoin(folder_, name);
            if (!file) continue;
            // A terrain that the folder describes is built from its description again at the next pack.
            if (file->extension() == ".vdb" && fs::exists(fs::path(*file).replace_extension(".terrain.json"))) continue;
            if (name != "languages.csv") {
                WriteFile(*file, AsText(bytes));
                continue;
            }
            // The folder's table keeps every row and text that it has; the saved one adds its own.
            const std::optional<std::string> held = ReadTextFile(*file);
            const std::string merged = held ? MergeLanguageTables(*held, AsText(bytes)) : std::string(AsText(bytes));
            // An empty `held` equals no string, so a missing table is written; an unchanged one is
            // not.
            if (merged != held) WriteFile(*file, merged);
        }
    }

private:
    /// What a script reads from the property of that name, as a source writes it.
    std::optional<Json> ScriptValueOf(int32_t guid, const std::string& key) const {
        const auto found =
            std::ranges::find_if(nodes_, [&](const Node& node) { return node.entity->GetGuid() == guid; });
        if (found == nodes_.end()) return std::nullopt;
        const BoundProperty property = found->entity->FindProperty(key);
        if (!property) return std::nullopt;
        const Json value = ScriptJson(property.info->GetScriptValue(*property.component));
        return value.is_null() ? std::nullopt : std::optional<Json>(value);
    }

    /// Whether the value of that "Component.Property" of an object of the new scene says more than the object's
    /// class: see `SceneEdit::Worth`.
    bool Worth(int32_t guid, const std::string& key, const Json& value) {
        const auto found =
            std::ranges::find_if(nodes_, [&](const Node& node) { return node.entity->GetGuid() == guid; });
        // "Part.Size" splits at its first dot into a component and a property. What cannot be
        // looked up, for want of a dot, an object or a matching row, counts as worth a line.
        const size_t dot = key.find('.');
        if (found == nodes_.end() || dot == std::string::npos) return true;
        for (const QVComponent* component : found->entity->QvComponents()) {
            const ComponentSchema& schema = component->GetSchema();
            if (schema.name != std::string_view(key).substr(0, dot)) continue;
            for (const PropertyInfo& row : schema.properties) {
                if (row.name != std::string_view(key).substr(dot + 1)) continue;
                if (!row.ScriptsWrite()) return false;
                const QVEntity* fresh = Fresh(found->entity->Class().Index());
                const QVComponent* same = fresh ? fresh->FindComponent(schema.index) : nullptr;
                // Both sides go through PropertyJson, as the scene's values did, so equal values
                // have equal JSON. With no fresh object to compare with, the value is kept.
                return !same || PropertyJson(*same, row) != value;
            }
        }
        return true;
    }

    /// An object of that class as it is made, before anything is set; null for a class that cannot be made.
    QVEntity* Fresh(int32_t classIndex) {
        // A null result is stored too, so a class is tried only once.
        const auto [place, made] = fresh_.try_emplace(classIndex, nullptr);
        if (made) place->second = QVEntitySerializerHelper::MakeEntityByIndex(classIndex, kWorld);
        return place->second;
    }

    // Works in passes, because a child's record may come before its parent's: first all objects
    // are made and registered, then linked by GUID, then given their scripts, and last the folder
    // scripts are picked out, which needs both the links and the scripts.
    void Make() {
        EntityTemplateList records;
        try {
            records = DecodeSceneFile(contents_.scene).Entitys;
        } catch (const DecodeError& error) {
            throw SourceError("scene", error.what());
        }
        std::map<int32_t, size_t> byGuid;
        for (const QVEntitySerializerTemplate& record : records) {
            QVEntity* entity = QVEntitySerializerHelper::MakeEntityByIndex(record.EntityIndex, kWorld);
            if (!entity)
                throw SourceError("scene", fmt::format("no object of class {} can be made", record.EntityIndex));
            Node& node = nodes_.emplace_back(Node{.entity = entity});
            for (const QVComponentSerializerTemplate& component :
                 record.Components.value_or(std::vector<QVComponentSerializerTemplate>{})) {
                node.tags[component.ComponentIndex] |= component.Tag;
            }
            entity->Deserialize(record);
            QVEntityManager::AddQVEntity(entity->GetGuid(), *entity);
            byGuid[entity->GetGuid()] = nodes_.size() - 1;
        }
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const auto parent = byGuid.find(nodes_[i].entity->GoTree.Parent());
            (parent == byGuid.end() ? roots_ : nodes_[parent->second].children).push_back(i);
        }
        for (Node& node : nodes_) node.script = ScriptOf(node);
        for (size_t i = 0; i < nodes_.size(); ++i) FileFolderScripts(i);
    }

    std::optional<Script> ScriptOf(const Node& node) const {
        const QVComponent* script = node.entity->FindComponent(LuaScriptComponentIndex);
        if (!script) return std::nullopt;
        const auto tag = node.tags.find(LuaScriptComponentIndex);
        const auto text = [&](int key) -> std::string {
            // The tag has a bit for each key that the record held: key 3 is bit value 8. Without
            // it the text is empty, whatever the object was made with.
            if (tag == node.tags.end() || !(tag->second & (int64_t{1} << key))) return {};
            for (const PropertyInfo& row : script->GetSchema().properties) {
                if (row.key == key) return std::get<std::string>(row.GetValue(*script));
            }
            return {};
        };
        std::string code = text(kLuaCodeKey);
        // Code in the record itself wins; the archive's .script entries serve only where it has
        // none.
        if (code.empty()) {
            const auto found = contents_.scripts.find(text(kAssetIdKey));
            if (found != contents_.scripts.end()) code = found->second;
        }
        return Script{text(kFilePathKey), std::move(code)};
    }

    /// The scripts that the folder's layout gives: the last children of their root, in the order of their names.
    void FileFolderScripts(size_t root) {
        for (const ScriptFolder& folder : kScriptFolders) {
            if (!nodes_[root].entity->IsKindOf(folder.rootClass)) continue;
            std::string after;
            // Goes back from the last child while the names fall, and stops at the first that does
            // not fit, because the packer lists these scripts last and by name. With children b,
            // a, c it takes c and a, then stops at b, since b is not before a; b stays in
            // scene.json. Equal names stop it too, as two scripts cannot share a file.
            for (size_t i = nodes_[root].children.size(); i-- > 0;) {
                const size_t index = nodes_[root].children[i];
                Node& child = nodes_[index];
                const std::string name = child.entity->Name();
                const std::string file = fmt::format("{}/{}.lua", folder.name, name);
                const bool fits = child.script && child.entity->Class().Index() == folder.scriptClass &&
                                  // The editor leaves its own copies' paths out of what it saves.
                                  (child.script->path.empty() || child.script->path == file) && IsPlainFileName(name) &&
                                  (after.empty() || name < after);
                if (!fits) break;
                // A script made since the folder was read, which has no path yet, gets the file of its name.
                child.script->path = file;
                folderScripts_.insert(index);
                after = name;
            }
        }
    }

    // Names come from the map and become file names, so separators, dot names and control
    // characters are refused. The cast keeps the bytes of UTF-8 letters, negative where char is
    // signed, from counting as below 0x20.
    static bool IsPlainFileName(const std::string& name) {
        return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
               std::ranges::none_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    }

    Json NodeJson(size_t index) {
        const Node& node = nodes_[index];
        QVEntity& entity = *node.entity;
        Json json{{"class", *QVEntitySerializerHelper::GetClassNameByEntityIndex(entity.Class().Index())},
                  {"name", entity.Name()},
                  {"guid", entity.GetGuid()}};
        Json properties = Json::object();
        for (const QVComponent* component : entity.QvComponents()) {
            const ComponentSchema& schema = component->GetSchema();
            if (schema.index == GuidComponentIndex || schema.index == GoTreeComponentIndex) continue;
            const auto tag = node.tags.find(schema.index);
            if (tag == node.tags.end()) continue;
            for (const PropertyInfo& row : schema.properties) {
                // IsSaved comes first, as row.key is dereferenced after it. A property whose bit
                // is not in the record's tag is left out, even if the object has a value for it.
                if (!IsSaved(row) || !(tag->second & (int64_t{1} << *row.key))) continue;
                if (schema.index == InfoComponentIndex && row.name == "Name") continue;
                if (schema.index == LuaScriptComponentIndex &&
                    (row.key == kFilePathKey || row.key == kLuaCodeKey || row.key == kAssetIdKey)) {
                    continue;
                }
                properties[fmt::format("{}.{}", schema.name, row.name)] = PropertyJson(*component, row);
            }
        }
        if (!properties.empty()) json["properties"] = std::move(properties);
        if (node.script) json["script"] = ScriptMember(*node.script);
        Json children = Json::array();
        for (const size_t child : node.children) {
            // These get no place in "children": the packer makes them again from their files, and
            // a listed one would then be there twice.
            if (folderScripts_.contains(child)) {
                WriteScriptFile(*nodes_[child].script);
            } else {
                children.push_back(NodeJson(child));
            }
        }
        if (!children.empty()) json["children"] = std::move(children);
        return json;
    }

    /// A file of the folder keeps the code; any other script keeps its code here.
    Json ScriptMember(Script script) {
        // A script stays a plain path only if that file exists already, outside the script
        // folders. A file inside them becomes a script of its own at the next pack, so naming it
        // here would give the map two; such a script is written out with its code.
        if (script.path.empty()) script.path = FileWithCode(script.code);
        const std::optional<fs::path> file = script.path.empty() ? std::nullopt : SafeJoin(folder_, script.path);
        const bool ownFile = file && fs::is_regular_file(*file) && !InScriptFolder(*file);
        if (!ownFile) return Json{{"path", script.path}, {"code", script.code}};
        WriteScriptFile(script);
        return script.path;
    }

    /// A script that has lost its path, as the editor's saves do, keeps the file of the folder that holds its code.
    std::string FileWithCode(const std::string& code) const {
        std::vector<fs::path> files;
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(folder_, error); !error && entry != fs::end(entry);
             entry.increment(error)) {
            if (entry->is_regular_file() && entry->path().extension() == ".lua" && !InScriptFolder(entry->path())) {
                files.push_back(entry->path());
            }
        }
        // With several files of the same code, sorting makes the choice the same each time.
        std::ranges::sort(files);
        for (const fs::path& file : files) {
            if (ReadTextFile(file) == code) return file.lexically_relative(folder_).generic_string();
        }
        return {};
    }

    bool InScriptFolder(const fs::path& file) const {
        // Only files directly in a script folder count: server/a.lua does, server/lib/a.lua does
        // not.
        return std::ranges::any_of(kScriptFolders, [&](const ScriptFolder& scripts) {
            return file.parent_path() == (folder_ / scripts.name).lexically_normal();
        });
    }

    void WriteScriptFile(const Script& script) {
        const std::optional<fs::path> file = SafeJoin(folder_, script.path);
        if (!file || !writeFiles_) return;
        fs::create_directories(file->parent_path());
        WriteFile(*file, script.code);
        // Normalised here and in PruneScripts, or one file spelt two ways would be taken for
        // stale.
        written_.insert(file->lexically_normal());
    }

    /// Lua files of a script folder that no script of the map has any more would come back at the next pack.
    void PruneScripts(const fs::path& scripts) const {
        if (!fs::is_directory(scripts)) return;
        for (const fs::directory_entry& entry : fs::directory_iterator(scripts)) {
            if (entry.path().extension() == ".lua" && !written_.contains(entry.path().lexically_normal())) {
                fs::remove(entry.path());
            }
        }
    }

    static void WriteFile(const fs::path& file, std::string_view text) {
        if (!WriteFileAtomically(file, text)) throw SourceError(file.string(), "cannot be written");
    }

    Contents contents_;
    fs::path folder_;
    std::vector<Node> nodes_;
    std::map<int32_t, QVEntity*> fresh_;
    std::vector<size_t> roots_;
    std::set<size_t> folderScripts_;
    std::set<fs::path> written_;
    bool writeFiles_;
};

}  // namespace

// Throws SourceError if the archive cannot be read, but a SourceError from the folder's own source
// costs only a warning: `before` stays empty and Write then replaces scene.json whole, the
// author's comments with it.
void WriteMapSource(ByteView archive, const fs::path& folder, const fs::path& content) {
    RegisterAllClasses();
    std::optional<Json> before;
    if (fs::exists(folder / "scene.json")) {
        try {
            // The temporary writer dies at the end of this statement and takes its objects out of
            // the manager, which the second writer needs, as its objects may carry the same GUIDs.
            before = SourceWriter(Open(PackMap(folder, 1, content), folder.string()), folder, false).Describe();
        } catch (const SourceError& error) {
            console::Warning("{}; scene.json is written anew", error.what());
        }
    }
    SourceWriter(Open(archive, folder.string()), folder).Write(before);
}

}  // namespace qv::packer
