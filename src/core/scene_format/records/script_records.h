#pragma once

#include "core/scene_format/enums/script_enums.h"
#include "core/scene_format/msgpack/record.h"

namespace qv {

/// A script variable shown in the editor.
struct LuaValueBaseData {
    EnumLuaVarTypeType DataType{};
    OptionalString DataName;
    OptionalString DataValue;               ///< The value as text.
    OptionalList<OptionalString> EnumList;  ///< The choices of an enumeration variable.

    bool operator==(const LuaValueBaseData&) const = default;

    QV_FIELDS(DataType, DataName, DataValue, EnumList)
};

/// The script profiler's figures for one script.
struct LuaScrptInfo {
    int32_t guid = 0;
    int32_t owner = 0;
    OptionalString name;
    float elapsedtime = 0;
    float startime = 0;
    float endtime = 0;

    QV_FIELDS(guid, owner, name, elapsedtime, startime, endtime)
};

}  // namespace qv
