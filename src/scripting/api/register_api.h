#pragma once

namespace qv {

/// Gives every map state that is made from now on `ScriptApiHelper`, `World` and the scene objects, and has the room
/// server take the requests that clients make through them.
void RegisterScriptApi();

}  // namespace qv
