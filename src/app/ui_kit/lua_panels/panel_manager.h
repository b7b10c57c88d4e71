#pragma once

#include <string>

#include "engine/scene/component.h"
#include "scripting/host/lua/ref.h"

namespace qv {

class Node;

/// Makes the panels of the application's Lua modules from templates. A panel named "Shop" is the template
/// "UIPrefabs/ShopPanel", made once under the panels' root as "ShopPanel", with a `LuaBehaviour` that joins it to
/// the Lua module "ShopPanel". Main thread only.
///
/// The application's facade keeps one among its managers, as "PanelManager"; the operations are static, since the Lua
/// modules reach them with no manager at hand.
class PanelManager final : public Component {
public:
    /// The node that panels hang under: the node tagged "GuiCamera", else a screen canvas "PanelRoot" made for them.
    static Node& Parent();
    /// Makes the panel unless it exists, then calls `func` (panel) when given. A missing template is logged and makes
    /// nothing.
    static void CreatePanel(const std::string& name, const lua::Ref& func);
    /// Destroys the panel, if it exists.
    static void ClosePanel(const std::string& name);
};

}  // namespace qv
