#include "app/chat/chat_panels_module.h"

#include <utility>

#include "app/chat/buy_panel.h"
#include "app/chat/chat_panel.h"
#include "app/chat/friends_panel.h"
#include "app/session/official_templates.h"
#include "app/session/session_lifecycle.h"
#include "core/object_model/owner.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_prefab.h"
#include "online/social/im_manager.h"
#include "world/settings/inner_process_component.h"

namespace qv {
namespace {

/// Once the chat is up, its panel shows in every game whose map leaves the chat template on; the lobby has none.
void ShowChatWhereWanted() {
    if (!IMManager::Instance().IsOnline()) return;
    const QVInnerProcessComponent* templates = GameProcessService::GetOfficialConfig(CLIENT_OWNER);
    if (templates && !templates->ChatTemplate()) return;
    ChatPanel::Show();
}

}  // namespace

void ConnectChatPanels() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    ui::RegisterPrefabComponent("ChatPanel",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<ChatPanel>(); });
    ui::RegisterPrefabComponent("BuyPanel", [](Node& node, const ui::PrefabFields&) { node.AddComponent<BuyPanel>(); });
    ui::RegisterPrefabComponent("FriendsPanel",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<FriendsPanel>(); });
    // Only a game with chat shows it; the panel then hears every later loss and return itself. A game entered
    // from the lobby finds the chat up already and shows its own panel as it begins.
    IMManager::Instance()
        .connectionChanged
        .Connect([](bool online) {
            if (online) ShowChatWhereWanted();
        })
        .Detach();
    SessionLifecycle::Get()
        .entered
        .Connect([](int32_t owner) {
            if (owner == CLIENT_OWNER) ShowChatWhereWanted();
        })
        .Detach();
}

}  // namespace qv
