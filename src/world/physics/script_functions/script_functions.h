#pragma once

namespace qv {

class ScriptApi;

/// Rays and boxes against a world's physics, and its gravity.
void BindRays(ScriptApi& api);

}  // namespace qv
