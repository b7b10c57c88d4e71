/*
 * Builds a map archive from a source folder: a scene entry, version and script entries named after
 * the map's id, and the folder's data files. The framework's roots are read first, the map's
 * objects and Lua scripts are merged into them, and the terrains are checked against the volumes
 * that the folder brings before the scene is built. The archive is returned as bytes, and mistakes
 * found here in the sources are thrown as SourceError with the place to mend.
 */
#include <fmt/format.h>

#include "app/modules/modules.h"
#include "core/helpers/files/zip_writer.h"
#include "core/object_model/entity_class.h"
#include "core/runtime/app_const.h"
#include "engine/base/console.h"
#include "packer/packer.h"
#include "packer/scene_builder.h"
#include "packer/script_folders.h"
#include "packer/terrain_builder.h"

#include <set>

namespace qv::packer {
namespace {

namespace fs = std::filesystem;
using Roots = std::vector<SourceNode>;
using Json = nlohmann::ordered_json;

/// The archive's one name without a dot.
constexpr std::string_view kSceneEntry = "scene";
constexpr int kSerializerVersion = 1;

Roots ReadBuiltIn(SourceReader& reader, const fs::path& file) {
    Roots roots = reader.ReadScene(file);
    // The framework lists every root, also those whose classes this build lacks; that is nothing for a map's author
    // to mend, so it goes unsaid.
    DropUnregisteredClasses(roots, false);
    return roots;
}

/// Every top of a scene adds to the root of its class.
void AddToRoots(Roots& roots, Roots additions) {
    for (SourceNode& addition : additions) {
        // Roots are matched by class, not by name, so an object of another class at the top is an
        // error that lists the roots' names.
        const auto root = std::ranges::find(roots, addition.classIndex, &SourceNode::classIndex);
        if (root == roots.end()) {
            std::vector<std::string> names;
            for (const SourceNode& known : roots) names.push_back(known.name);
            throw SourceError(addition.place,
                              fmt::format("only roots stand at the top; put it among the \"children\" of one of {}",
                                          fmt::join(names, ", ")));
        }
        if (addition.name != root->name) throw SourceError(addition.place, "a root keeps its name");
        MergeInto(roots, {std::move(addition)});
    }
}

void AddScripts(Roots& roots, const fs::path& mapFolder, const ScriptFolder& folder) {
    // The scripts hang under a root node made here for the folder's class, which AddToRoots then
    // merges like one from the scene. A file Main.lua becomes a script named Main and keeps its
    // path relative to the map folder. A folder with no scripts adds nothing.
    SourceNode root = PlainNode(folder.rootClass, (mapFolder / folder.name).string());
    for (const fs::path& file : FilesIn(mapFolder / folder.name, ".lua")) {
        SourceNode& script = root.children.emplace_back(PlainNode(folder.scriptClass, file.string()));
        script.name = file.stem().string();
        script.script = {file.lexically_relative(mapFolder).string(), ReadSourceFile(file)};
    }
    if (!root.children.empty()) AddToRoots(roots, {std::move(root)});
}

// A spawn counts at whatever depth it stands.
bool HasSpawn(const Roots& nodes) {
    return std::ranges::any_of(
        nodes, [](const SourceNode& node) { return node.classIndex == QVSpawnIndex || HasSpawn(node.children); });
}

Roots ReadMap(const fs::path& folder, const fs::path& content) {
    if (!fs::is_directory(folder)) throw SourceError(folder.string(), "expected a map's source folder");
    CheckMapFolder(folder);
    SourceReader reader(content / "templates");
    Roots roots = ReadBuiltIn(reader, content / "framework/roots.json");
    const fs::path scene = folder / "scene.json";
    // Without a scene.json the framework's baseplate stands in. Only built-in files go through
    // ReadBuiltIn and lose unregistered classes there; an author's scene goes on as the reader
    // gives it.
    Roots objects =
        fs::exists(scene) ? reader.ReadScene(scene) : ReadBuiltIn(reader, content / "framework/baseplate.json");
    // A scene that builds no world, such as one that only sets values, needs no spawn either.
    const bool buildsWorld =
        std::ranges::any_of(objects, [](const auto& root) { return root.classIndex == QVWorkSpaceIndex; });
    // These checks read `objects`, so they stand before it is moved into the roots.
    if (buildsWorld && !HasSpawn(objects)) {
        console::Warning(
            "{}: there is no Spawn for players to start on; a map without a scene.json gets a baseplate "
            "and a spawn, but one with it has only what it lists",
            scene.string());
    }
    AddToRoots(roots, std::move(objects));
    for (const ScriptFolder& scripts : kScriptFolders) AddScripts(roots, folder, scripts);
    return roots;
}

// Gives four lines, each a name and its value with a colon between.
std::string VersionFile() {
    using Key = AppConstants;
    return fmt::format("{}:{}\n{}:{}\n{}:{}\n{}:{}\n", Key::StudioVersionName, AppConst().StudioVersion,
                       Key::AppBundleVersionName, AppConst().AppBundleVersion, Key::SerializerVersionName,
                       kSerializerVersion, Key::EntityVersionName, AppConstants::EntityVersion);
}

constexpr std::string_view kTerrainDescription = ".terrain.json";

/// The voxel databases of the folder: its own files, and those that its terrain descriptions build.
std::set<std::string> TerrainFiles(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::path& file : FilesIn(folder, ".vdb")) names.insert(file.filename().string());
    for (const fs::path& file : FilesIn(folder, ".json")) {
        const std::string name = file.filename().string();
        if (!name.ends_with(kTerrainDescription)) continue;
        // hill.terrain.json stands for hill.vdb, the same name that AddDataFiles gives the built
        // volume.
        const std::string built = name.substr(0, name.size() - kTerrainDescription.size()) + ".vdb";
        // A hill.vdb beside it would put two entries of one name into the archive.
        if (!names.insert(built).second) {
            throw SourceError(file.string(), fmt::format("{} is also a file of the folder; keep one of them", built));
        }
    }
    return names;
}

/// A terrain that names a file which the map does not bring plays with no ground: that is the author's to mend now.
void CheckTerrains(const Roots& nodes, const std::set<std::string>& files) {
    for (const SourceNode& node : nodes) {
        CheckTerrains(node.children, files);
        if (node.classIndex != QVTerrainIndex) continue;
        std::string file;
        // Without a Path property the terrain counts as not taking its file from the map's folder.
        Json where = 0;
        for (const SourceProperty& property : node.properties) {
            if (property.name == "RelativePath" || property.name == "TerrainVolume.RelativePath") {
                // A value that is no text becomes empty, which matches no file's name, so a
                // terrain set to the map's folder is then refused.
                file = property.value.is_string() ? property.value.get<std::string>() : "";
            } else if (property.name == "Path" || property.name == "TerrainVolume.Path") {
                where = property.value;
            }
        }
        // Path may be given as the number or as its name. With hill.vdb in `files`, Path 3 with
        // "hill.vdb" passes, Path 3 with "hil.vdb" throws, and "hill.vdb" with another Path throws
        // below. A file that the folder does not bring is let through when Path is another one.
        const bool inFolder = where == 3 || where == "MapFolder";
        if (inFolder && !files.contains(file)) {
            throw SourceError(node.place,
                              fmt::format("its RelativePath \"{}\" is no .vdb file of the map's folder, and "
                                          "no .terrain.json of the folder builds it",
                                          file));
        }
        if (!inFolder && files.contains(file)) {
            throw SourceError(node.place, fmt::format("\"{}\" is found in the map's folder only with \"Path\": "
                                                      "\"MapFolder\" (3)",
                                                      file));
        }
    }
}

/// The language table, terrain volumes and the minimap go in as they are; terrain descriptions go in built.
void AddDataFiles(ZipWriter& archive, const fs::path& folder, int64_t mapGuid) {
    // For map id 42 the table is stored as 42.csv; volumes and minimaps keep their own names.
    if (const fs::path table = folder / "languages.csv"; fs::exists(table)) {
        archive.Add(fmt::format("{}.csv", mapGuid), AsBytes(ReadSourceFile(table)));
    }
    for (const char* extension : {".vdb", ".minimap"}) {
        for (const fs::path& file : FilesIn(folder, extension)) {
            archive.Add(file.filename().string(), AsBytes(ReadSourceFile(file)));
        }
    }
    for (const fs::path& file : FilesIn(folder, ".json")) {
        const std::string name = file.filename().string();
        // Other JSON files, such as scene.json, are not added here.
        if (!name.ends_with(kTerrainDescription)) continue;
        archive.Add(name.substr(0, name.size() - kTerrainDescription.size()) + ".vdb", BuildTerrain(file));
    }
}

}  // namespace

Bytes PackMap(const fs::path& folder, int64_t mapGuid, const fs::path& content) {
    // Registration comes first, because ReadMap drops built-in nodes whose class is not
    // registered.
    RegisterAllClasses();
    const Roots roots = ReadMap(folder, content);
    // The names of the terrain descriptions are enough for this check; the volumes themselves are
    // built only in AddDataFiles, after the scene.
    CheckTerrains(roots, TerrainFiles(folder));
    const BuiltScene scene = BuildScene(roots, ScriptStorage::InScriptFile);

    ZipWriter archive;
    archive.Add(kSceneEntry, scene.sceneFile);
    archive.Add(fmt::format("{}.version", mapGuid), AsBytes(VersionFile()));
    archive.Add(fmt::format("{}.script", mapGuid), AsBytes(scene.scriptFile));
    AddDataFiles(archive, folder, mapGuid);
    return archive.Finish();
}

}  // namespace qv::packer
