#include "app/chat/chat_panels_module.h"

#include <utility>

#include "app/chat/buy_panel.h"
#include "app/chat/chat_panel.h"
#include "app/chat/friends_panel.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_prefab.h"
#include "social/im_manager.h"

namespace qv {

void ConnectChatPanels() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    ui::RegisterPrefabComponent("ChatPanel",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<ChatPanel>(); });
    ui::RegisterPrefabComponent("BuyPanel", [](Node& node, const ui::PrefabFields&) { node.AddComponent<BuyPanel>(); });
    ui::RegisterPrefabComponent("FriendsPanel",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<FriendsPanel>(); });
    // Only a game with chat shows it; the panel then hears every later loss and return itself.
    IMManager::Instance()
        .connectionChanged
        .Connect([](bool online) {
            if (online) ChatPanel::Show();
        })
        .Detach();
}

}  // namespace qv
