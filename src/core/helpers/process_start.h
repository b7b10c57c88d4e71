#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Starting the desktop tools that the editor and the resource import run to their end.
namespace qv::RTUtils {

/// Runs `program`, found on the search path unless it names a file, with `arguments` in `direPath` (or the program's
/// own working folder when empty), and waits until it has ended. Nothing passes through a shell, and the working
/// folder is the started tool's alone: this process's own stays as it is. A tool that cannot be started is logged
/// as an error; false then, and when it ended other than with exit code 0.
bool ProcesStart(const std::filesystem::path& direPath, const std::string& program,
                 const std::vector<std::string>& arguments);

}  // namespace qv::RTUtils
