#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/handle.h"

namespace qv {

class Node;

/// What the developer console's options page lists: figures about the caches, the loaded bundles, the physics
/// objects and the build, and switches for logging, the interface, the voxel terrain and the server list. The page
/// reads each figure when it shows and runs an action when its button is pressed.
class DebugOptions {
public:
    /// Whether the interface's canvases show; the switch flips it.
    static inline bool EditorUiShow = true;
    /// The canvases that the switch hid, and shows again.
    static inline std::vector<Handle<Node>> EditorUiCanvas;

    static int TransfromSyncCount();
    /// Switches the log on or off.
    static void PrintZoneEntity();
    /// Raises an exception, to see the crash reporting at work.
    [[noreturn]] static void ThrowException();
    /// Hides the interface's canvases, all but the developer console's own, or shows again what it hid.
    static void ChangeEditorUIVisible();
    /// Flips the drawing of each piece of the voxel terrain.
    static void ChangeTerrainVisible();
    /// Points the client at the server list whose address is typed into the login's password field, with "D" for
    /// each dot, and reads the server list and the resources again. Anything else in the field is left alone.
    static void ChangeIpConfig();
    static std::string SceneObjectInfo() { return "ERROR"; }
    static int Mesh();
    static int Texture();
    static int AnimClip();
    static int AudioClip();
    /// Each loaded bundle with its count of users, a line each.
    static std::string AB();
    /// Each cached texture with its size, the largest first.
    static std::string Textures();
    static std::string Version();

    /// "V" and the editor's version.
    static std::string GetStudioVersion();
    static std::string GetStudioVersionTime();
    /// Where a file of the content folder lies, such as the two version files.
    static std::filesystem::path GetPath(std::string_view filename);
    /// The file's whole text; empty, logged, when it cannot be read.
    static std::string GetSteamingPathStr(const std::filesystem::path& path);
};

/// Lists the options on the developer console's options page.
void RegisterDebugOptions();

}  // namespace qv
