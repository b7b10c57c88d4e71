#pragma once

namespace qv::lua {

class Binder;

/// Gives a state `Vector2`, `Vector3`, `Vector4`, `Quaternion`, `Color`, `Ray`, `Bounds`, `int64` and `uint64`.
/// They are the engine's own values, so scripts compute exactly what the host does.
void BindValueTypes(Binder& binder);

}  // namespace qv::lua
