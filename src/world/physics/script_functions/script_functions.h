#pragma once

namespace qv {

class ScriptApi;

/// Rays and boxes against a world's physics, and its gravity.
void BindRays(ScriptApi& api);
/// The helper's queries, in entities and records, and the classes of what it answers.
void BindPhysicsHelper(ScriptApi& api);
/// The touch signals of parts.
void BindTouches(ScriptApi& api);

}  // namespace qv
