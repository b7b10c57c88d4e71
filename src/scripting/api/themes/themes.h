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
/// Moving, arming, healing and querying avatars.
void BindAvatarControl(ScriptApi& api);
/// The tracks of animation objects, and loading them onto avatars.
void BindAnimations(ScriptApi& api);
/// Players, their characters, and teams.
void BindPlayers(ScriptApi& api);
/// Outfits and expressions from the content services, as new entities.
void BindAppearance(ScriptApi& api);
/// Preloading assets, their counts, and the local time.
void BindPreloads(ScriptApi& api);

// TODO(net/chat): give ScriptApiHelper the text-filter, friend and message properties, with Helper().Variable

}  // namespace qv
