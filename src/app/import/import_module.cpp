/*
 * Joins the import code to the rest of the program: it fills the hooks for mesh uploads and scene
 * loading progress, and adds the screenshot and photo functions to the script API. `ImportModule`
 * calls neither function itself; it hands both over for the owner of the module to run.
 */
#include "app/import/import_module.h"

#include "app/import/quick_shot.h"
#include "app/import/resource_import.h"
#include "app/import/resource_startup.h"
#include "app/import/share_screenshot.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/scene_file_hooks.h"
#include "resources/store/asset_hooks.h"
#include "scripting/api/script_api.h"
#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {
namespace {

void Connect() {
    SceneFileHooks::Get().uploadMesh = [](Bytes file, std::function<void(const std::string&)> answer) {
        ResourceImport::UploadMeshToAssetServer(std::move(file), std::move(answer));
    };
    // Detaching gives up the returned connection, so nothing here has to hold it. The listener
    // captures nothing that could go out of date.
    AssetHooks::Get()
        .studioSceneProgress.Connect([](float progress) { ResourceLocal::SetLoginProgress(progress, 1); })
        .Detach();
}

void Share() {
    // In the editor the call returns quietly, so a script can use it in both places without a
    // check of its own.
    if (CoreFunction::IsStudioAppType()) return;
    // Taken once the script has returned, as the frame is drawn.
    FrameTimerHeap::AddTimer(0, 0, ShareScreenShotService::ScreenShotByPanel);
}

void BindImportScripts(ScriptApi& api) {
    api.Helper()
        .Function("Share", &Share, "takes a screenshot with the map's QR code to share; nothing in the editor")
        .Function("QuickTakePhoto", &QuickShot::QuickTakePhoto,
                  "guid, placement, ignoreBackground, backgroundColor, callback: photographs the object alone from "
                  "placement (pitch, yaw, distance behind), colour in 0..255; the callback gets its asset id or nil")
        .Function("DeleteQuickShot", &QuickShot::DeleteQuickShot,
                  "assetId, callback: deletes an uploaded photo; the callback gets true or false");
}

}  // namespace

Module ImportModule() {
    return {.connect = Connect, .scripts = BindImportScripts};
}

}  // namespace qv
