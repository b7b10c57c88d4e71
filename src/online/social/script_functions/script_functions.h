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

/// Who the user is, where the program runs, who another account is, and whether the map may use an asset. These are
/// for maps.
void BindDeviceServices(ScriptApi& api);

namespace ScriptApiHelper {
/// Whether the player may see the developer's tools: the editor's user, but not in a further instance of a test
/// play, or the author of the map.
bool CheckDeveloper();
}  // namespace ScriptApiHelper

}  // namespace qv
