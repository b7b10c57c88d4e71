#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/object_model/entity.h"

namespace qv {

class Behaviour;
namespace render {
class Camera;
}

/// The map that the editor has open: its name, GUID, record id and folder.
struct RuntimeScene {
    RuntimeScene() = default;
    RuntimeScene(std::string mapName, std::string mapPath, int64_t mapGuid, int64_t mapRecid)
        : MapName(std::move(mapName)), MapGuid(mapGuid), MapRecid(mapRecid), MapPath(std::move(mapPath)) {}

    std::string MapName;
    /// -1 for a map that the services do not know.
    int64_t MapGuid = -1;
    int64_t MapRecid = -1;
    std::string MapPath;
    std::string MapFileName;

    static RuntimeScene CreateScene(std::string mapName, std::string mapPath, int64_t mapGuid, int64_t mapRecid) {
        return RuntimeScene(std::move(mapName), std::move(mapPath), mapGuid, mapRecid);
    }
    /// Clears the record, all but its file name, and removes the terrain of the edited map.
    static void UnloadScene(RuntimeScene* runtimeScene);
    /// Removes the engine's object of the edited map's terrain at once, if there is one.
    static void Destroy();
    /// What removes that terrain; the terrain's folder connects it.
    static inline std::function<void()> destroyTerrain;
};

/// Values that the editor's panels and the runtime hand each other. Main thread only.
namespace AppSharedData {

/// The entities that the last template creation made, the top one first; filled by the listener of
/// `AppEventID::CreateIEntityByTemplate` and read by its dispatcher straight after.
std::vector<Handle<QVEntity>>& TempEntitieList();

/// The record of the map that the editor has open, if any.
inline std::optional<RuntimeScene> RuntimeActiveScene;

/// The cameras of the editor's scene view, and which of them looks.
inline std::vector<Handle<render::Camera>> SceneCameras;
inline int32_t ActiveSceneCameraIndex = 0;
/// Null without cameras, and when the index names none or a camera that is gone.
render::Camera* ActiveSceneCamera();

/// The game that the editor runs; -1 until one is set.
inline int64_t RuntimeGameId = -1;

/// Where frame-spread work of the editor runs: the scene controller's behaviour while it lives, else the editor's.
inline Handle<Behaviour> RuntimeControllerBehaviour;
inline Handle<Behaviour> RuntimeEditorBehaviour;
Behaviour* GetBehaviour();

}  // namespace AppSharedData
}  // namespace qv
