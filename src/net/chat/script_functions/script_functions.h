#pragma once

namespace qv {

class ScriptApi;

/// The friends, instant messages and ignored players of ScriptApiHelper, with their state. None is in the maps' allow
/// list: the application's framework uses them, and a map's scripts must not read a user's friends or speak for them.
void BindFriends(ScriptApi& api);

}  // namespace qv
