#pragma once

namespace qv {

class ScriptApi;

/// Giving avatars tools, and putting them back into the backpack.
void BindAvatarTools(ScriptApi& api);

}  // namespace qv
