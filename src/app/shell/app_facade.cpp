#include "app/shell/app_facade.h"

#include "app/shell/app_need_interface.h"
#include "app/shell/app_view.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/framework/sound_manager.h"
#include "app/shell/leaving.h"
#include "app/shell/startup/game_manager.h"
#include "app/shell/util.h"
#include "app/ui_kit/lua_panels/panel_manager.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"
#include "net/web/network_manager.h"
#include "scripting/host/events/web_values.h"

namespace qv {
namespace {

constexpr const char* kStartUp = "StartUp";
constexpr const char* kDispatchMessage = "DispatchMessage";

using SocketMessage = std::pair<int32_t, Bytes>;

/// Ties the application state to the life of the managers' node.
struct LuaManagerHolder : Component {
    LuaManager manager;
};

void SocketCommand(const std::any& body) {
    // TODO(app/studio): in the editor, message 2011 starts the download of the official resources
    if (const auto* message = std::any_cast<SocketMessage>(&body)) {
        Util::CallMethod("Network", "OnSocket", ToScriptValues({int64_t{message->first}, message->second}));
    }
}

}  // namespace

AppFacade& AppFacade::Instance() {
    static std::optional<AppFacade> facade;
    static const Subscription reset = FrameLoop::Resetting().Connect([] { facade.reset(); });
    return facade ? *facade : facade.emplace();
}

AppFacade::AppFacade() {
    RegisterCommand(kStartUp, [this](const std::any&) { CreateManagers(); });
}

void AppFacade::StartUp() {
    SendMessageCommand(kStartUp);
    RemoveCommand(kStartUp);
}

void AppFacade::CreateManagers() {
    // The panels that outlive every scene: shown while a game is left, and when a map cannot be downloaded.
    Node& managers = AppGameManager();
    if (!managers.Find("QuitLoadingPanel")) ui::LoadUiPrefab("UIPrefabs/QuitLoadingPanel", &managers);
    if (!managers.Find("DownloadFail")) {
        Node* panel = ui::LoadUiPrefab("UIPrefabs/DownloadFail", &managers);
        if (auto* back = panel ? ui::PartAt<ui::Button>(*panel, "OKBtn") : nullptr) {
            back->onClick
                .Connect([failed = Handle<Node>(panel)] {
                    if (failed) failed->SetActive(false);
                    GameProcessService::BackLobby();
                })
                .Detach();
        }
    }
    if (Node* generator = Scene::FindNode("GlobalGenerator")) generator->AddComponent<AppView>();
    RegisterCommand(kDispatchMessage, SocketCommand);

    AddManager<QualityManager>("QualityManager");
    lua_ = AddManager<LuaManagerHolder>("LuaManager").manager;
    AddManager<PanelManager>("PanelManager");
    AddManager<SoundManager>("SoundManager");
    AddManager<NetworkManager>("NetworkManager")
        .messageReceived
        .Connect([this](int32_t id, const Bytes& body) {
            SendMessageCommand(kDispatchMessage, SocketMessage{id, body});
        })
        .Detach();
    AddManager<GameManager>("GameManager");
    AddManager<AppNeedInterface>("AppNeedInterface");
}

}  // namespace qv
