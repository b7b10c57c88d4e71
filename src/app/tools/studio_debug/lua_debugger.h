#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/tools/studio_debug/processes.h"
#include "core/runtime/debug_cmd_services.h"

namespace qv {

/// Starts the outside Lua IDE on a script file of the editor, for authors who step through their map's scripts, and
/// ends what it started. The IDE speaks to the map's script states over their socket modules.
class LuaDebugger {
public:
    /// The IDE's program, found in its folder.
    static constexpr std::string_view kProgram = "zbstudio";

    /// Starts the IDE on the file; with a new name, tells it that the file now has that name.
    static void OpenDebugger(const std::string& filePath, const std::string& newName);
    /// Tells a started IDE that a file has a new name, by starting it again; nothing when none was started.
    static void ReNameFile(const std::string& filePath, const std::string& newName);
    /// Ends every IDE process started, forgets them, and removes the editor's script folder.
    static void CloseDebugger();
    /// Prepares the local script state for the IDE, or else the server's, for the states made from now on.
    static void StartDebuggerService(bool isOpen);

    /// The editor's way in: starts the IDE on the file of the server world's script of that name, with the script
    /// state of its side prepared for the IDE from the next test play on. Throws when no script has that name or its
    /// file has not been written.
    static void DebugScript(std::string_view name);

    /// What `OpenDebugger` starts: the program and its arguments, in the IDE's folder.
    static ProcessStart CommandLine(const std::string& filePath, const std::string& newName);
    /// Where the IDE is installed beside the editor's data.
    static std::filesystem::path Folder();

    /// One record for each debugger started; a start that failed keeps none.
    static std::vector<PROCESS_INFORMATION>& proList();
};

}  // namespace qv
