#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

/// Where a script runs: on the server, on the client, or wherever it is required.
enum class EnumScriptType : int32_t { LuaScript, LuaLocalScript, LuaMoudleScript };

/// Marks a built-in script.
enum class InnerScriptType : int32_t { None, AvatarInitScript, PlayerControlScript };

/// The type of a script variable shown in the editor.
enum class EnumLuaVarTypeType : int32_t { EInt, EString, EBool, EFloat, EEnum, EVector2, EVector3, Count };

}  // namespace qv
