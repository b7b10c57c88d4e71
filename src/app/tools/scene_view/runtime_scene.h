#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

/// The map that the editor has open: its name, GUID, record id and folder.
struct RuntimeScene {
    RuntimeScene() = default;
    RuntimeScene(std::string mapName, std::string mapPath, int64_t mapGuid, int64_t mapRecid)
        : MapName(std::move(mapName)), MapGuid(mapGuid), MapRecid(mapRecid), MapPath(std::move(mapPath)) {}

    std::string MapName;
    int64_t MapGuid = -1;
    int64_t MapRecid = -1;
    std::string MapPath;
    std::string MapFileName;

    static RuntimeScene CreateScene(std::string mapName, std::string mapPath, int64_t mapGuid, int64_t mapRecid) {
        return RuntimeScene(std::move(mapName), std::move(mapPath), mapGuid, mapRecid);
    }
    /// Clears the record, all but its file name, and removes the terrain of the edited map.
    static void UnloadScene(RuntimeScene* runtimeScene);
    /// Removes the engine's object of the edited map's terrain at once, if there is one.
    static void Destroy();
};

namespace AppSharedData {
/// The record of the map that the editor has open, if any.
inline std::optional<RuntimeScene> RuntimeActiveScene;
}  // namespace AppSharedData

/// Motion files for developers: a recorded motion (.bpp) becomes the program's animation resource.
namespace MotionExport {

/// Where `ExportQV` writes unless told otherwise: "nv_bujiagu.qv" in the content folder.
std::filesystem::path DefaultOutput();
/// Writes the motion of a .bpp file as an animation resource: the asset type "AnimationClip", then the motion. A file
/// that cannot be read or holds no motion is logged and leaves the output as it was; false then.
bool ExportQV(const std::filesystem::path& filePath, const std::filesystem::path& output = DefaultOutput());
/// Reads and builds the motion's clip to see that it can be; writes nothing and answers false.
bool ExportAnimationFile(const std::filesystem::path& filePath, bool legacy);

}  // namespace MotionExport
}  // namespace qv
