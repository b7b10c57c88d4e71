/*
 * Creates and closes panels by name under one root node, whose children serve as the register of
 * open panels. Closing puts a panel on a short list before destroying it, and the lookup skips
 * that list, so closing and creating the same panel within one frame gives a new one.
 */
#include "app/ui_kit/lua_panels/panel_manager.h"

#include <algorithm>
#include <vector>

#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

constexpr int kPanelRootOrder = 10;

/// The panels closed in this frame. They go at its end, so that one opened again before then must be made anew.
std::vector<Handle<Node>>& Closing() {
    static std::vector<Handle<Node>> closing;
    // Purged at each access, so the list needs no step of its own at the frame's end.
    std::erase_if(closing, [](const Handle<Node>& panel) { return !panel.Get(); });
    return closing;
}

Node* Existing(const std::string& name) {
    const std::vector<Handle<Node>>& closing = Closing();
    for (Node* child : PanelManager::Parent().Children()) {
        if (child->Name() != name + "Panel" || child->IsDestroyed()) continue;
        if (std::ranges::none_of(closing, [&](const Handle<Node>& panel) { return panel.Get() == child; }))
            return child;
    }
    return nullptr;
}

}  // namespace

Node& PanelManager::Parent() {
    static Handle<Node> parent;
    // Once the known node is gone, the root is looked up or made again.
    if (Node* known = parent.Get()) return *known;
    Node* found = Scene::FindNodeWithTag("GuiCamera");
    if (!found) {
        found = &Node::Create("PanelRoot");
        // Over the scene's own interface, as the modules' panels open on top of it.
        found->AddComponent<ui::Canvas>().SetSortingOrder(kPanelRootOrder);
    }
    parent = found;
    return *found;
}

void PanelManager::CreatePanel(const std::string& name, const lua::Ref& func) {
    // An existing panel is left alone and `func` is not called.
    if (Existing(name)) return;
    Node* panel = ui::LoadUiPrefab("UIPrefabs/" + name + "Panel", &Parent());
    if (!panel) {
        LogService::Log("The panel {0} has no template", name);
        return;
    }
    // The name must be set before the LuaBehaviour is added, since that takes its module from the
    // node's name and calls "Awake" on being added.
    panel->SetName(name + "Panel");
    panel->SetLayer(LayerDefine::DefaultLayer);
    panel->SetLocalScale({1, 1, 1});
    panel->SetLocalPosition({0, 0, 0});
    panel->AddComponent<LuaBehaviour>();
    if (func) func.Call(panel);
    LogService::LogWarning("CreatePanel::>> {0} UIPrefabs/{0}Panel", name);
}

void PanelManager::ClosePanel(const std::string& name) {
    if (Node* panel = Existing(name)) {
        Closing().emplace_back(*panel);
        panel->Destroy();
    }
}

}  // namespace qv
