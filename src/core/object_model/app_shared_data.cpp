#include "core/object_model/app_shared_data.h"

namespace qv {

void RuntimeScene::UnloadScene(RuntimeScene* runtimeScene) {
    if (!runtimeScene) return;
    runtimeScene->MapRecid = -1;
    runtimeScene->MapPath.clear();
    runtimeScene->MapName.clear();
    runtimeScene->MapGuid = -1;
    Destroy();
}

void RuntimeScene::Destroy() {
    if (destroyTerrain) destroyTerrain();
}

}  // namespace qv

namespace qv::AppSharedData {

std::vector<Handle<QVEntity>>& TempEntitieList() {
    static std::vector<Handle<QVEntity>> entities;
    return entities;
}

}  // namespace qv::AppSharedData
