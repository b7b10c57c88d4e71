#pragma once

#include "net/web/web_hooks.h"
#include "scripting/host/events/script_value.h"

namespace qv {

/// What a web answer hands to Lua. Integers arrive as numbers where a number holds them exactly, else as int64.
ScriptValue::List ToScriptValues(const WebValues& values);

}  // namespace qv
