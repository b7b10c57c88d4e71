#pragma once

#include <string>

namespace qv {

class QVEntity;

namespace LogService {

/// The names from the root down to a script, as in "WorkSpace.House.Door.lua".
std::string GetLusScriptPath(const QVEntity& script);

/// Makes the script log show the scripts of the current world by their paths.
void ShowScriptPaths();

}  // namespace LogService

}  // namespace qv
