#include "app/import/import_module.h"

#include "app/import/resource_import.h"
#include "app/import/resource_startup.h"
#include "core/scene_format/scene_file_hooks.h"
#include "resources/store/asset_hooks.h"

namespace qv {
namespace {

void Connect() {
    SceneFileHooks::Get().uploadMesh = [](Bytes file, std::function<void(const std::string&)> answer) {
        ResourceImport::UploadMeshToAssetServer(std::move(file), std::move(answer));
    };
    AssetHooks::Get()
        .studioSceneProgress.Connect([](float progress) { ResourceLocal::SetLoginProgress(progress, 1); })
        .Detach();
}

}  // namespace

Module ImportModule() {
    return {.connect = Connect};
}

}  // namespace qv
