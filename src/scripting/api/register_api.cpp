/*
 * Connects the script API to the creation of Lua states. The two message registrations run once,
 * at the call; the callback left with LuaService then builds a ScriptApi around each binder it is
 * handed and runs the theme binders on it, skipping application states.
 */
#include "scripting/api/register_api.h"

#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"
#include "scripting/host/states/lua_service.h"

namespace qv {

ScriptApi::ScriptApi(lua::Binder& binder) : binder_(binder) {
    BindObjectClass(binder, members_);
}

void ScriptApi::BindAllThemes() {
    BindScriptRun(*this);
    BindPropertyBridge(*this);
    BindEntityQueries(*this);
    BindObjectBasics(*this);
    BindTransforms(*this);
    BindModels(*this);
    BindRays(*this);
    BindInputServices(*this);
    BindInputProperties(*this);
    BindInputQueries(*this);
    BindCameras(*this);
    BindAvatarControl(*this);
    BindAnimations(*this);
    BindPlayers(*this);
    BindAppearance(*this);
    BindJoints(*this);
    BindTeleports(*this);
    BindSounds(*this);
    BindPreloads(*this);
    BindTweens(*this);
}

void RegisterScriptApi() {
    RegisterTeleportRequests();
    RegisterModelMessages();
    LuaService::AddBindings([](lua::Binder& binder) {
        // This ScriptApi is a temporary, gone when the statement ends: a bound function may keep
        // the state pointer, but not a reference to the api.
        if (binder.GetState().Type() != lua::StateType::Application) ScriptApi(binder).BindAllThemes();
    });
}

}  // namespace qv
