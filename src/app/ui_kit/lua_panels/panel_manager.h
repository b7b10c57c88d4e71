#pragma once

#include <string>

#include "scripting/host/lua/ref.h"

namespace qv {

class Node;

/// Makes the panels of the application's Lua modules from templates. A panel named "Shop" is the template
/// "UIPrefabs/ShopPanel", made once under the panels' root as "ShopPanel", with a `LuaBehaviour` that joins it to
/// the Lua module "ShopPanel". Main thread only.
namespace PanelManager {

/// The node that panels hang under: the node tagged "GuiCamera", else a screen canvas "PanelRoot" made for them.
Node& Parent();
/// Makes the panel unless it exists, then calls `func` (panel) when given. A missing template is logged and makes
/// nothing.
void CreatePanel(const std::string& name, const lua::Ref& func);
/// Destroys the panel, if it exists.
void ClosePanel(const std::string& name);

}  // namespace PanelManager

}  // namespace qv
