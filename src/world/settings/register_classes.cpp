/*
 * Enters the settings entity in the class table and wires the camera service and the navigation
 * builder to the hooks that drive them. Parts report their meshes as they get one, wake or fall
 * asleep, and the builder's sources follow. Camera changes come from the part hooks or from a room
 * server message. Clearing the worlds resets both services and the shared bake settings.
 */
#include "world/settings/register_classes.h"

#include "core/object_model/class_index.h"
#include "core/object_model/object_hooks.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/media_messages.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/settings/game_setting.h"
#include "world/settings/main_camera_service.h"
#include "world/settings/nav_mesh_builder.h"

namespace qv {

void RegisterSettingClasses() {
    RegisterEntityClass<QVGameSetting>(QVGameSettingIndex);
}

void ConnectSettings() {
    static bool connected = false;
    // The first call reads false and goes on; later ones read true and leave, so no handler is
    // connected twice.
    if (std::exchange(connected, true)) return;

    auto& cameras = QVGameMainCameraService::Instance();
    PartHooks& parts = PartHooks::Get();
    parts.currentCameraNamed.Connect([&cameras](int32_t guid) { cameras.SetCurrCamera(guid); }).Detach();
    parts.currentCameraShown.Connect([&cameras](int32_t guid, int32_t owner) { cameras.ActiveCamera(guid, owner); })
        .Detach();

    QVNavMeshBuilder& navigation = QVNavMeshBuilder::Instance();
    parts.meshSet
        .Connect(
            [&navigation](QVScenePrimitive& part, const render::MeshPtr& mesh) { navigation.StashMeshObj(part, mesh); })
        .Detach();
    // A part that wakes with the mesh it had keeps its place in the bakes.
    parts.woke
        .Connect([&navigation](QVScenePrimitive& part) {
            if (const render::MeshPtr& mesh = part.MeshRender.Mesh()) navigation.StashMeshObj(part, mesh);
        })
        .Detach();
    parts.fallingAsleep.Connect([&navigation](QVScenePrimitive& part) { navigation.PopMeshObj(part); }).Detach();
    // Only the GUID is read from the message; the camera is sought in the client's world.
    ClientCmdProcessSystem::On<SCMsg_ActiveCamera>(
        MsgType::MsgTypeSC_ActiveCamera,
        [&cameras](const SCMsg_ActiveCamera& message) { cameras.ActiveCamera(message.Guid, CLIENT_OWNER); });

    ObjectHooks::Get()
        .worldsCleared
        .Connect([&cameras, &navigation] {
            // These states belong to the process and not to a world, so without this reset the
            // next map would start with the last one's.
            cameras.ClearCameraState();
            navigation.Clear();
            QVNavMeshBuildSettingComponent::ResetBuildSetting();
        })
        .Detach();
}

}  // namespace qv
