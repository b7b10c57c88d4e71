#include "app/import/import_module.h"

#include "app/import/resource_import.h"
#include "core/scene_format/scene_file_hooks.h"

namespace qv {
namespace {

void Connect() {
    SceneFileHooks::Get().uploadMesh = [](Bytes file, std::function<void(const std::string&)> answer) {
        ResourceImport::UploadMeshToAssetServer(std::move(file), std::move(answer));
    };
}

}  // namespace

Module ImportModule() {
    return {.connect = Connect};
}

}  // namespace qv
