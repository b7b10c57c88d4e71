#pragma once

namespace qv {

/// Gives every map state that is made from now on `ScriptApiHelper`, `World` and the scene objects.
void RegisterScriptApi();

}  // namespace qv
