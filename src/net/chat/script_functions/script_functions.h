#pragma once

namespace qv {

class ScriptApi;

/// The friends, instant messages and ignored players of ScriptApiHelper, with their state. None is in the maps' allow
/// list: the application's framework uses them, and a map's scripts must not read a user's friends or speak for them.
void BindFriends(ScriptApi& api);

/// The map's data store, rankings and shop, over the web client. These are for maps.
void BindStores(ScriptApi& api);

/// The voice chat's control from the server's scripts, and the text check. These are for maps.
void BindVoiceAndFilter(ScriptApi& api);

}  // namespace qv
