#pragma once

namespace qv {

class ScriptApi;
/// Moving, arming, healing and querying avatars.
void BindAvatarControl(ScriptApi& api);
/// The tracks of animation objects, and loading them onto avatars.
void BindAnimations(ScriptApi& api);
/// Righting vehicles.
void BindVehicles(ScriptApi& api);

}  // namespace qv
