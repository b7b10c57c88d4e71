#pragma once

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// What the application's Lua modules reach of the interface kit: the pickers' answers in `Util`.
void BindUiKit(lua::Binder& binder);

}  // namespace qv
