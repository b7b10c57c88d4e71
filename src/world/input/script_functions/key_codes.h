#pragma once

namespace qv {

namespace lua {
class Binder;
}

/// The global `KeyCode`, whose members the key queries and key bindings take.
void BindKeyCodes(lua::Binder& binder);

}  // namespace qv
