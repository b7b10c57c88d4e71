#pragma once

#include <cstddef>
#include <filesystem>

#include "engine/io/folders.h"

namespace qv {

/// Settings that are read when a state is made.
struct LuaConst {
    /// The socket modules can be required, in the application state and in the editor's map states.
    static inline bool openLuaSocket = true;
    /// In the editor, the server state and the local state are prepared for the remote debugger.
    static inline bool openLuaDebugger = true;
    static inline bool openLocalLuaDebuger = false;
    /// In bytes, for each map state.
    static inline size_t mapMemoryLimit = size_t{512} << 20;

    /// The folder of the remote debugger's Lua files.
    static std::filesystem::path zbsDir() { return DataFolder() / "Android/Lua/mobdebug/"; }
};

}  // namespace qv
