#pragma once

namespace qv {

class ScriptApi;

/// Rays and boxes against a world's physics, and its gravity.
void BindRays(ScriptApi& api);
/// The touch signals of parts.
void BindTouches(ScriptApi& api);

}  // namespace qv
