#pragma once

namespace qv {

class ScriptApi;

/// Joints between parts, what they join, and who simulates an object.
void BindJoints(ScriptApi& api);

}  // namespace qv
