/*
 * Clears the record of the open map along with its terrain, and resolves the shared handles to the
 * active camera and behaviour.
 */
#include "core/object_model/app_shared_data.h"

#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

namespace qv {

void RuntimeScene::UnloadScene(RuntimeScene* runtimeScene) {
    // A null record also leaves the terrain in place.
    if (!runtimeScene) return;
    runtimeScene->MapRecid = -1;
    runtimeScene->MapPath.clear();
    runtimeScene->MapName.clear();
    runtimeScene->MapGuid = -1;
    Destroy();
}

void RuntimeScene::Destroy() {
    // Calling an unconnected std::function would throw std::bad_function_call.
    if (destroyTerrain) destroyTerrain();
}

}  // namespace qv

namespace qv::AppSharedData {

std::vector<Handle<QVEntity>>& TempEntitieList() {
    // Created at the first call; all callers share this one list.
    static std::vector<Handle<QVEntity>> entities;
    return entities;
}

}  // namespace qv::AppSharedData

namespace qv::AppSharedData {

render::Camera* ActiveSceneCamera() {
    if (ActiveSceneCameraIndex < 0 || static_cast<size_t>(ActiveSceneCameraIndex) >= SceneCameras.size()) {
        return nullptr;
    }
    return SceneCameras[static_cast<size_t>(ActiveSceneCameraIndex)].Get();
}

Behaviour* GetBehaviour() {
    // The editor's behaviour is the fallback once the controller's handle is empty.
    return RuntimeControllerBehaviour ? RuntimeControllerBehaviour.Get() : RuntimeEditorBehaviour.Get();
}

}  // namespace qv::AppSharedData
