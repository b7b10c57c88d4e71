#pragma once

namespace qv {

class ScriptApi;

/// The watchdog's marks, and the mode of the process.
void BindScriptRun(ScriptApi& api);
/// Properties by component index and property index.
void BindPropertyBridge(ScriptApi& api);
/// The tree, names, creation, destruction and tags, by GUID.
void BindEntityQueries(ScriptApi& api);
/// The same on objects, with `World` and the event objects.
void BindObjectBasics(ScriptApi& api);
/// Input events, the mouse cursor and key bindings.
void BindInputServices(ScriptApi& api);
/// Input settings and the mouse, by number.
void BindInputProperties(ScriptApi& api);
/// Playing, pausing and stopping sounds, and their events.
void BindSounds(ScriptApi& api);
/// `QVTween`, `QVTweenService`, and `Tween` on every object.
void BindTweens(ScriptApi& api);
/// Walking, jumping and the player states of avatars.
void BindAvatarControl(ScriptApi& api);

// TODO(net/chat): give ScriptApiHelper the text-filter, friend and message properties, with Helper().Variable

}  // namespace qv
