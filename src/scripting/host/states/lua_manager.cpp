/*
 * Runs the application's Lua state from creation to closing. The constructor opens libraries, sets
 * the search paths and binds this object into Lua; InitStart then connects the frame phases to the
 * looper and runs the scripts. Close undoes this, and the null lua_ it leaves turns later calls
 * into no-ops.
 */
#include "scripting/host/states/lua_manager.h"

#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/lua_loader.h"
#include "scripting/host/states/lua_service.h"
#include "scripting/host/states/run_service.h"

namespace qv {
namespace {

/// `LuaManager:CallFunction(name, ...)`, which gives Lua the function's own results.
int CallByName(lua_State* L) {
    const auto name = lua::Get<std::string_view>(L, 2);
    lua::PushGlobal(L, name);
    if (!lua_isfunction(L, -1)) {
        LogService::Log("Lua function {0} not exists", name);
        return 0;
    }
    // Puts the function where the name was, with the arguments already behind it. For self, name,
    // a, b the top is 4, so 4 - 2 = 2 arguments are passed; three results then leave self and
    // three values, and 4 - 1 = 3 are returned.
    lua_replace(L, 2);
    lua_call(L, lua_gettop(L) - 2, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

}  // namespace

LuaManager::LuaManager() : lua_(std::make_unique<lua::State>(lua::StateType::Application)) {
    LuaService::Prepare(*lua_, false);
    LuaLoader::SetSearchPaths(*lua_, {"Assets/Lua", "Assets/Lua/3rd/pblua"});
    BindSelf();
}

LuaManager::~LuaManager() {
    Close();
}

void LuaManager::BindSelf() {
    // "CallFunction" is bound to CallByName, so results stay in Lua without a trip through
    // ScriptValue.
    lua::Binder(*lua_)
        .Class<LuaManager>("LuaManager", lua::Audience::Application)
        .StaticProperty("Instance", [self = Handle<LuaManager>(*this)] { return self.Get(); })
        .Method("InitStart", &LuaManager::InitStart)
        .Method("DoFile", &LuaManager::DoFile)
        .Method("CallFunction", &CallByName)
        .Method("LuaGC", &LuaManager::LuaGC)
        .Method("Close", &LuaManager::Close);
}

void LuaManager::InitStart() {
    // Held subscriptions mark a started manager, so a second call does nothing.
    if (!lua_ || !phases_.empty()) return;
    const auto on = [this](Phase phase, std::function<void()> beat) {
        phases_.push_back(FrameLoop::On(phase).Connect(std::move(beat)));
    };
    on(Phase::FixedStep, [this] { loop_.LoopFixedUpdate(Clock::FixedDeltaTime()); });
    on(Phase::Update, [this] { loop_.LoopUpdate(Clock::DeltaTime(), Clock::UnscaledDeltaTime()); });
    on(Phase::LateUpdate, [this] { loop_.LoopLateUpdate(); });

    // The support file must run first, since Init looks up the beat tables it makes. Until Init is
    // done, a connected beat finds no functions and returns.
    LuaService::InitStart(*lua_);
    loop_.Init(*lua_);
    LuaService::StartMain(*lua_, "Main.lua");
}

void LuaManager::DoFile(std::string_view name) {
    if (lua_) LuaLoader::DoFile(*lua_, name);
}

ScriptValue::List LuaManager::CallFunction(std::string_view name, std::span<const ScriptValue> arguments) {
    return LuaService::CallFunctionForResults(lua_.get(), name, arguments);
}

void LuaManager::LuaGC() {
    if (lua_) lua_->CollectGarbage();
}

void LuaManager::Close() {
    // Beats are cut off and the looper's function references dropped before the state goes.
    // Scripts can call Close themselves, so the state may be running here.
    phases_.clear();
    loop_.Destroy();
    CloseWhenIdle(std::move(lua_));
}

}  // namespace qv
