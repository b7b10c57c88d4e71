/*
 * Bundles the folder's class registration, event declaration, connections and script helpers into
 * one Module. ConnectSettings ties the camera service to the part hooks and to a room server
 * message, and resets the camera state and the shared bake settings when the worlds are cleared.
 * The script helpers for the settings button and panel reach the interface only through
 * SettingsPanelHooks, so scripts can be bound before any interface exists.
 */
#include "world/settings/settings_module.h"

#include "core/object_model/class_index.h"
#include "core/object_model/object_hooks.h"
#include "core/scene_format/legacy/setting_records.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/media_messages.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/lua_service.h"
#include "world/parts/part_hooks.h"
#include "world/settings/game_setting.h"
#include "world/settings/main_camera_service.h"
#include "world/settings/setting_events.h"
#include "world/settings/settings_panel_hooks.h"

namespace qv {

namespace {

/// A call of the hook, which may be unset.
auto Asking(std::function<void(bool)> SettingsPanelHooks::*hook) {
    // The hook is looked up when a script calls, not when the helper is bound, so one that is
    // filled in or replaced later still takes effect.
    return [hook](bool show) {
        if (const auto& ask = SettingsPanelHooks::Get().*hook) ask(show);
    };
}

/// The application's scripts still make the older record of the dance and emoji switches; maps never see it.
void BindOlderRecords(lua::Binder& binder) {
    using DanceRecord = legacy::DanceAnimationSettingComponent;
    binder.Class<DanceRecord>("DanceAnimationSettingComponent", lua::Audience::Application)
        .Function(
            "New", [] { return DanceRecord(); }, "both switches off")
        .Field("isOpen", &DanceRecord::isOpen)
        .Field("isEmojiOpen", &DanceRecord::isEmojiOpen);
}

void BindSettingsPanel(ScriptApi& api) {
    api.Helper()
        .Function("SettingButtonShowOrNot", Asking(&SettingsPanelHooks::showButton),
                  "show: shows or hides the settings button, when there is one")
        .Function("SettingPanelShowOrNot", Asking(&SettingsPanelHooks::showPanel),
                  "show: opens or closes the settings panel, when there is a settings button")
        .Function("SettingPanelRebornVisible", Asking(&SettingsPanelHooks::rebornVisible),
                  "show: lets the settings menu's respawn button be used, now and when it opens again");
}

}  // namespace

SettingsPanelHooks& SettingsPanelHooks::Get() {
    static SettingsPanelHooks hooks;
    return hooks;
}

void RegisterSettingClasses() {
    RegisterEntityClass<QVGameSetting>();
}

void ConnectSettings() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;
    // Stands behind the guard, so the older records are added to the bindings only once.
    LuaService::AddBindings(BindOlderRecords);

    auto& cameras = QVGameMainCameraService::Instance();
    PartHooks& parts = PartHooks::Get();
    // A camera that is merely named goes to SetCurrCamera, which tells no client; a shown one goes
    // to ActiveCamera along with the owner of its world.
    parts.currentCameraNamed.Connect([&cameras](int32_t guid) { cameras.SetCurrCamera(guid); }).Detach();
    parts.currentCameraShown.Connect([&cameras](int32_t guid, int32_t owner) { cameras.ActiveCamera(guid, owner); })
        .Detach();
    ClientCmdProcessSystem::On<SCMsg_ActiveCamera>(
        [&cameras](const SCMsg_ActiveCamera& message) { cameras.ActiveCamera(message.Guid, CLIENT_OWNER); });

    ObjectHooks::Get()
        .worldsCleared
        .Connect([&cameras] {
            // Both states outlast the worlds, so the next map would otherwise inherit the last
            // one's camera and walker's dimensions.
            cameras.ClearCameraState();
            QVNavMeshBuildSettingComponent::ResetBuildSetting();
        })
        .Detach();
}

/// The events that the game's settings raise to scripts.
void DeclareSettingEvents() {
    // Static, so that the table still exists after this function has returned.
    static constexpr EventMeaning kEvents[] = {
        {kMiniMapShown, "Lua_Event_isShow", false, "shown", "the minimap was shown or hidden"},
    };
    DeclareEvents(kEvents);
}

Module SettingsModule() {
    // This only hands the functions over; none of them runs here.
    return {.classes = RegisterSettingClasses,
            .events = DeclareSettingEvents,
            .connect = ConnectSettings,
            .scripts = BindSettingsPanel};
}

}  // namespace qv
