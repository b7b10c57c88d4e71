#include "app/ui_kit/ui_kit_module.h"

#include <utility>

#include "app/session/settings_menu/setting_controller.h"
#include "app/ui_kit/behaviours/ui_settings_button.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/notice_banner.h"
#include "app/ui_kit/panels/panel_quit_control.h"
#include "core/helpers/language_utils.h"
#include "engine/ui/ui_prefab.h"
#include "net/sync/client/client_room_hooks.h"
#include "net/web/web_hooks.h"
#include "ui/containers/game_ui.h"
#include "world/settings/game_setting_component.h"

namespace qv {
namespace {

template <class T>
void RegisterPlain(const char* type) {
    ui::RegisterPrefabComponent(type, [](Node& node, const ui::PrefabFields&) { node.AddComponent<T>(); });
}

}  // namespace

void ConnectUiKit() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    RegisterPlain<PanelQuitControl>("PanelQuitControl");
    RegisterPlain<SettingController>("SettingController");
    RegisterPlain<UiSettingsButton>("UiSettingsButton");
    RegisterPlain<LoginView>("LoginView");
    RegisterPlain<LobbyView>("LobbyView");
    RegisterPlain<UINoticeMessage>("UINoticeMessage");
    ui::RegisterPrefabComponent("UINotice", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<UINotice>(fields.NodeAt("MessageGob"));
    });
    WebHooks& web = WebHooks::Get();
    web.publicity
        .Connect([](const std::string& text, int32_t loops) { QVNoticeHelper::Instance().AcceptMessage(text, loops); })
        .Detach();
    web.popUp.Connect([](int32_t text) { LoadLocalUIService::openPopWindowPanel(LanguageUtils::GetLanguage(text)); })
        .Detach();
    ClientRoomHooks& room = ClientRoomHooks::Get();
    room.mapReceived.Connect(LoadLocalUIService::CreateLocalUI).Detach();
    QVGameUIActivateComponent::OrientationWritten()
        .Connect(LoadLocalUIService::PanelGamesettingAdaptScreenNoOpenConsole)
        .Detach();
    QVGameSettingComponent::SettingsMenuClosing().Connect([] { UiSettingsButton::OnButtonClick(false); }).Detach();
}

}  // namespace qv
