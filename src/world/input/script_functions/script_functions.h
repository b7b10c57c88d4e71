#pragma once

namespace qv {

class ScriptApi;

/// Input events, the mouse cursor and key bindings.
void BindInputServices(ScriptApi& api);
/// Input settings and the mouse, by number.
void BindInputProperties(ScriptApi& api);
/// Keys, buttons, axes and touches of this frame, and the face under the mouse.
void BindInputQueries(ScriptApi& api);

}  // namespace qv
