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

}  // namespace qv
