#pragma once

#include <cstdint>

struct lua_State;

namespace qv::LuaService {

/// The most matching steps that one call of a pattern function may take. A pattern such as "a-a-a-a-b" against a long
/// subject would otherwise keep the interpreter in native code, where no hook reaches it, for hours.
inline constexpr int64_t kMaxPatternSteps = 20'000'000;

/// Replaces `string.find`, `match`, `gmatch` and `gsub` by matchers of the same behaviour that count their steps and
/// raise "pattern too complex" at `kMaxPatternSteps`. The string table must be on top of the stack.
void BoundStringPatterns(lua_State* L);

}  // namespace qv::LuaService
