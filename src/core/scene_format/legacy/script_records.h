/*
 * Holds the stored form of scripts: a Lua script with its code and values, and a built-in script
 * given by type alone.
 */
#pragma once

#include "core/scene_format/enums/script_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/records/script_records.h"

namespace qv::legacy {

struct LuaScriptComponent : Record {
    OptionalString FilePath;
    OptionalString LuaCode;
    EnumScriptType LuaType{};
    OptionalList<std::optional<LuaValueBaseData>> LuaValue;
    int32_t Mark = 0;

    // Not stored.
    bool IsRun = false;
    bool IsWrite = false;
    OptionalString FileName = "";

    // The two gaps hold positions 0 and 1, so FilePath is at 2 and Mark at 6.
    QV_FIELDS(kGap, kGap, FilePath, LuaCode, LuaType, LuaValue, Mark)
};

struct InnerScriptComponent : Record {
    InnerScriptType ScriptType{};

    QV_FIELDS(ScriptType)
};

}  // namespace qv::legacy
