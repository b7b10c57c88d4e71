#pragma once

#include <cstdint>

#include "core/object_model/class_index.h"

namespace qv::packer {

/// A folder of a map's source whose Lua files each become a script under a root.
struct ScriptFolder {
    const char* name;
    int16_t rootClass;
    int16_t scriptClass;
};

/// The folders whose Lua files the packer makes scripts of, and the writer puts scripts back into; the packer lists
/// them last, by name.
inline constexpr ScriptFolder kScriptFolders[] = {{"server", QVServerLogicIndex, QVLuaScriptIndex},
                                                  {"client", QVClientfirstLogicIndex, QVLuaLocalScriptIndex}};

}  // namespace qv::packer
