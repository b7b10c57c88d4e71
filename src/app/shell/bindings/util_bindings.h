#pragma once

namespace qv::lua {
class TableBinder;
}  // namespace qv::lua

namespace qv {

/// The part of `Luvrak.Util` that reaches into scenes, render textures, the canvas, the device and the modules.
void BindUtilScene(lua::TableBinder& util);

}  // namespace qv
