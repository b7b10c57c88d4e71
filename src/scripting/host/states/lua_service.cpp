/*
 * Builds the server and local map states and takes them down again, and holds the setup steps that
 * the application state uses too. CreateMapState prepares a state, runs its scripts and only then
 * moves it into its QVLuaRunService slot. The list of bindings is shared by the process and read
 * by Prepare, so an addition reaches only states prepared later.
 */
#include "scripting/host/states/lua_service.h"

#include <algorithm>
#include <vector>

#include "core/helpers/files/path_utils.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/host_bindings.h"
#include "scripting/host/states/libraries.h"
#include "scripting/host/states/lua_const.h"
#include "scripting/host/states/lua_loader.h"
#include "scripting/host/states/run_service.h"
#include "scripting/host/states/watchdog.h"

namespace qv::LuaService {
namespace {

constexpr size_t kBytesPerKilobyte = 1024;

std::vector<Bindings>& AllBindings() {
    // Built on first use, so AddBindings works even during static initialization. BindHost is
    // first and is thus bound before the others.
    static std::vector<Bindings> all{&BindHost};
    return all;
}

struct MapStateKind {
    lua::StateType type;
    bool debugger;
    std::string_view ownFolder;
    std::string_view startFile;
};

void CreateMapState(QVLuaRunService& slot, const MapStateKind& kind) {
    auto state = std::make_unique<lua::State>(kind.type, LuaConst::mapMemoryLimit);
    Prepare(*state, kind.debugger);
    LuaLoader::SetSearchPaths(*state, {"Assets/Lua", kind.ownFolder, "Assets/Lua/Module"});
    std::error_code ignored;
    std::filesystem::create_directories(PathUtils::LuaScriptTempPath(), ignored);
    InitStart(*state);
    // Declared after the state, so that if a later step throws, the looper's references are
    // destroyed before the state is.
    LuaLopper looper;
    looper.Init(*state);
    StartMain(*state, kind.startFile);

    // The old state stays in the slot until the new one's `Main` has returned.
    slot.Reset();
    slot.Lua = std::move(state);
    slot.LuaLoopr = std::move(looper);
}

void DestroyMapState(QVLuaRunService& slot) {
    // Read before Reset, which empties the slot.
    const bool wasRunning = slot.Lua && slot.Lua->IsRunning();
    slot.Reset();
    const bool anyLeft = QVLuaRunService::LuaRunData().Lua || QVLuaRunService::LocalLuaRunData().Lua;
    // A script that has ended its own game may still loop.
    if (!anyLeft && !wasRunning) LuaScriptRunningWatcher::Instance().Stop();
}

}  // namespace

void AddBindings(Bindings bindings) {
    if (std::ranges::count(AllBindings(), bindings) == 0) AllBindings().push_back(bindings);
}

void CreateServerLuaState() {
    CreateMapState(QVLuaRunService::LuaRunData(),
                   {lua::StateType::Server, LuaConst::openLuaDebugger, "Assets/Lua/Core", "main_core.lua"});
}

void CreateLocalLuaState() {
    CreateMapState(QVLuaRunService::LocalLuaRunData(),
                   {lua::StateType::Local, LuaConst::openLocalLuaDebuger, "Assets/Lua/Game", "main_game.lua"});
}

void DestroyServerLuaState() {
    DestroyMapState(QVLuaRunService::LuaRunData());
}

void DestroyLocalLuaState() {
    DestroyMapState(QVLuaRunService::LocalLuaRunData());
}

void LuaGC() {
    for (const QVLuaRunService* slot : QVLuaRunService::Both()) {
        if (slot->Lua) slot->Lua->CollectGarbage();
    }
}

int32_t LuaGetCount() {
    size_t kilobytes = 0;
    for (const QVLuaRunService* slot : QVLuaRunService::Both()) {
        // Rounded down for each state: two states of 2560 bytes count 2 + 2 = 4.
        if (slot->Lua) kilobytes += slot->Lua->MemoryInUse() / kBytesPerKilobyte;
    }
    return static_cast<int32_t>(kilobytes);
}

void Prepare(lua::State& state, bool debugger) {
    OpenLibs(state, debugger);
    lua::Binder binder(state);
    // A binding must not call AddBindings, because growing the vector would invalidate this loop.
    for (const Bindings bind : AllBindings()) bind(binder);
}

void InitStart(lua::State& state) {
    // Needs the search paths to be set already.
    LuaLoader::DoFile(state, "Support");
}

void StartMain(lua::State& state, std::string_view file) {
    LuaLoader::DoFile(state, file);
    // A file without a `Main` is not an error: CallFunction logs it and returns.
    CallFunction(&state, "Main");
}

}  // namespace qv::LuaService
