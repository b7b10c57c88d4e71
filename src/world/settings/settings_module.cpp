#include "world/settings/settings_module.h"

#include "core/object_model/class_index.h"
#include "core/object_model/object_hooks.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/media_messages.h"
#include "world/parts/part_hooks.h"
#include "world/settings/game_setting.h"
#include "world/settings/main_camera_service.h"

namespace qv {

void RegisterSettingClasses() {
    RegisterEntityClass<QVGameSetting>();
}

void ConnectSettings() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;

    auto& cameras = QVGameMainCameraService::Instance();
    PartHooks& parts = PartHooks::Get();
    parts.currentCameraNamed.Connect([&cameras](int32_t guid) { cameras.SetCurrCamera(guid); }).Detach();
    parts.currentCameraShown.Connect([&cameras](int32_t guid, int32_t owner) { cameras.ActiveCamera(guid, owner); })
        .Detach();
    ClientCmdProcessSystem::On<SCMsg_ActiveCamera>(
        [&cameras](const SCMsg_ActiveCamera& message) { cameras.ActiveCamera(message.Guid, CLIENT_OWNER); });

    ObjectHooks::Get()
        .worldsCleared
        .Connect([&cameras] {
            cameras.ClearCameraState();
            QVNavMeshBuildSettingComponent::ResetBuildSetting();
        })
        .Detach();
}

Module SettingsModule() {
    return {.classes = RegisterSettingClasses, .connect = ConnectSettings};
}

}  // namespace qv
