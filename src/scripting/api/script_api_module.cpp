#include "scripting/api/script_api_module.h"

#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"

namespace qv {
namespace {

void BindThemes(ScriptApi& api) {
    BindScriptRun(api);
    BindPropertyBridge(api);
    BindEntityQueries(api);
    BindObjectBasics(api);
    BindTransforms(api);
    BindModels(api);
    BindRays(api);
    BindInputServices(api);
    BindInputProperties(api);
    BindInputQueries(api);
    BindCameras(api);
    BindAvatarControl(api);
    BindAnimations(api);
    BindPlayers(api);
    BindAppearance(api);
    BindJoints(api);
    BindTeleports(api);
    BindSounds(api);
    BindPreloads(api);
    BindTweens(api);
}

}  // namespace

ScriptApi::ScriptApi(lua::Binder& binder) : binder_(binder) {
    BindObjectClass(binder, members_);
}

void ConnectScriptApi() {
    RegisterTeleportRequests();
    RegisterModelMessages();
}

Module ScriptApiModule() {
    return {.connect = ConnectScriptApi, .scripts = BindThemes};
}

}  // namespace qv
