#pragma once

namespace qv {

class NameTable;
class ScriptApi;
/// Moving, arming, healing and querying avatars.
void BindAvatarControl(ScriptApi& api);
/// The tracks of animation objects, and loading them onto avatars.
void BindAnimations(ScriptApi& api);
/// The names of an avatar's states and modes.
void BindAvatarNames(ScriptApi& api);
/// The names of the modes of `LostControlMode`, which `EnterLostControl` takes too.
const NameTable& LostControlModeNames();
/// Righting vehicles.
void BindVehicles(ScriptApi& api);

}  // namespace qv
