#include "app/shell/app_facade.h"

#include "app/import/resource_startup.h"
#include "app/shell/app_need_interface.h"
#include "app/shell/app_view.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/framework/sound_manager.h"
#include "app/shell/framework/thread_manager.h"
#include "app/shell/framework/timer_manager.h"
#include "app/shell/leaving.h"
#include "app/shell/startup/game_manager.h"
#include "app/shell/util.h"
#include "app/ui_kit/lua_panels/panel_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"
#include "net/protocol/records/message_id.h"
#include "net/room/package.h"
#include "net/web/network_manager.h"
#include "scripting/host/events/web_values.h"

namespace qv {
namespace {

constexpr const char* kStartUp = "StartUp";
constexpr const char* kDispatchMessage = "DispatchMessage";
/// "Downloading resources..."
constexpr int32_t kDownloadingResourcesText = 4401;

using SocketMessage = std::pair<int32_t, Bytes>;

/// The editor learns the user's items from the main server, and only then brings its resource library up to date.
/// Its own avatar takes the body of the suit that the items answer names, as when the editor's Lua hands it over.
void StartStudioDownload(const Bytes& body) {
    if (!Util::KeepUserItems(body)) return;
    ResourceLocal::SetTxtPrompt(Util::GetStringById(kDownloadingResourcesText));
    ResourceLocal::StartDownLoadRes();
}

void SocketCommand(const std::any& body) {
    if (const auto* message = std::any_cast<SocketMessage>(&body)) {
        if (message->first == ToMsgId(proto::MSGID::M2C_Resp_UserItem) && CoreFunction::IsStudioAppType()) {
            StartStudioDownload(message->second);
        }
        Util::CallMethod({"Network", "OnSocket"}, ToScriptValues({int64_t{message->first}, message->second}));
    }
}

}  // namespace

AppFacade& AppFacade::Instance() {
    static std::optional<AppFacade> facade;
    static const Subscription reset = FrameLoop::Resetting().Connect([] { facade.reset(); });
    if (!facade) facade.emplace().InitFramework();
    return *facade;
}

void AppFacade::InitFramework() {
    Facade::InitFramework();
    RegisterCommand(kStartUp, [this](const std::any&) { CreateManagers(); });
}

void AppFacade::StartUp() {
    SendMessageCommand(kStartUp);
    const std::string once[] = {kStartUp};
    RemoveMultiCommand(once);
}

void AppFacade::CreateManagers() {
    // The scene records need no serializer set up first: which reader and writer a record has is settled when the
    // program is built.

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
    AddManager<TimerManager>("TimeManager");
    AddManager<NetworkManager>("NetworkManager")
        .messageReceived
        .Connect([this](int32_t id, const Bytes& body) {
            SendMessageCommand(kDispatchMessage, SocketMessage{id, body});
        })
        .Detach();
    AddManager<ResourceManagerHolder>("ResourceManager");
    AddManager<ThreadManager>("ThreadManager");
    AddManager<ObjectPoolManager>("ObjectPoolManager");
    AddManager<GameManager>("GameManager");
    AddManager<AppNeedInterface>("AppNeedInterface");
}

}  // namespace qv
