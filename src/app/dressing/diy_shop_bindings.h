#pragma once

namespace qv::lua {
class Binder;
}

namespace qv {

/// The application's Lua reaches the page of player-made content through the global `DiyShop`: its operations, the
/// host app's messages and the fields that say what is being made. Maps never see it, nor the uploads' signature.
void BindDiyShop(lua::Binder& binder);

}  // namespace qv
