/*
 * Finds Lua source by module name, first in the bundle and then in an optional folder on disk, and
 * compiles it. PushChunk does this for both `require`, through FindModule, and DoFile. The folders
 * are kept in each state's registry, so states can search differently, while the loaded bundle is
 * shared by the process. SetSearchPaths has to come before a state's first look-up in the bundle.
 */
#include "scripting/host/states/lua_loader.h"

#include <fmt/format.h>

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/bundle.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "scripting/host/lua/ref.h"

namespace qv::LuaLoader {
namespace {

constexpr std::string_view kExtension = ".lua";
/// Keys in the registry.
constexpr const char* kSearchPaths = "bundle search paths";
constexpr const char* kFolder = "module folder";

/// Null, and logged, for as long as it cannot be loaded.
const Bundle* GetBundle() {
    // A failed load leaves this null, so the next call tries again; a loaded bundle stays for
    // good.
    static std::shared_ptr<const Bundle> bundle;
    if (bundle) return bundle.get();
    const std::filesystem::path path = ContentFolder() / "platformresources/luas.ab";
    bundle = Bundle::Load(path);
    if (!bundle) LogService::LogError("lua ad load fail  {0}", path.string());
    return bundle.get();
}

std::string FileOf(std::string_view name) {
    // The extension goes before the dots are replaced, or "Main.lua" would become "Main/lua.lua".
    // As it is, it gives "Main.lua", and "Logic.Game" gives "Logic/Game.lua".
    if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
    return ReplaceAll(name, ".", "/") + std::string(kExtension);
}

std::string GetSetting(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    std::string text = lua::Get<std::string>(L, lua_gettop(L));
    lua_pop(L, 1);
    return text;
}

void PushCompiled(lua_State* L, const Bytes& source, const std::string& path) {
    const auto* text = reinterpret_cast<const char*>(source.data());
    // The "@" makes Lua show the path as a file name in messages, and "t" refuses precompiled
    // chunks. On failure the message is already on top of the stack, where lua_error takes it.
    if (luaL_loadbufferx(L, text, source.size(), ("@" + path).c_str(), "t") != LUA_OK) lua_error(L);
}

/// Pushes nothing and returns false if there is no such file.
bool PushChunk(lua_State* L, std::string_view name) {
    const std::string file = FileOf(name);
    const std::string searchPaths = GetSetting(L, kSearchPaths);
    const Bundle* bundle = GetBundle();
    // The first folder that has the file wins, so an earlier folder hides a file of the same name
    // in a later one.
    for (const std::string_view folder : SplitNonEmpty(searchPaths, ";")) {
        const std::string path = fmt::format("{}/{}", folder, file);
        if (const Bytes* source = bundle ? bundle->Find(path) : nullptr) {
            PushCompiled(L, *source, path);
            return true;
        }
    }

    const std::string folder = GetSetting(L, kFolder);
    // Without an added folder, or when SafeJoin gives no path, the disk is not read.
    const auto path = folder.empty() ? std::nullopt : SafeJoin(folder, file);
    const auto source = path ? ReadFile(*path) : std::nullopt;
    if (source) PushCompiled(L, *source, path->string());
    return source.has_value();
}

int FindModule(lua_State* L) {
    const auto name = lua::Get<std::string_view>(L, 1);
    // By the loader protocol a function means found, while a text is added to the error of
    // `require`. A file that fails to compile raises at once instead.
    if (!PushChunk(L, name)) lua::Push(L, fmt::format("\n\tno file '{}' in the bundle", FileOf(name)));
    return 1;
}

}  // namespace

void SetSearchPaths(lua::State& state, std::initializer_list<std::string_view> folders) {
    state.Protected([&](lua_State* L) {
        // Stored as one text and split again at ";", so a folder name must not contain that
        // character.
        lua::Push(L, fmt::format("{}", fmt::join(folders, ";")));
        lua_setfield(L, LUA_REGISTRYINDEX, kSearchPaths);

        lua::PushGlobal(L, "package.loaders");
        // The first loader is that of the preloaded modules; the others would read files and native code.
        for (int slot = static_cast<int>(lua_objlen(L, 1)); slot > 1; --slot) {
            lua_pushnil(L);
            lua_rawseti(L, 1, slot);
        }
        // Slot 2 comes right after the preloaded modules, which therefore win over a bundle file
        // of the same name.
        lua_pushcfunction(L, &FindModule);
        lua_rawseti(L, 1, 2);
    });
}

void AddFolder(lua::State& state, std::string_view folder) {
    state.Protected([&](lua_State* L) {
        lua::Push(L, folder);
        // There is one such folder for each state: a second call replaces the first.
        lua_setfield(L, LUA_REGISTRYINDEX, kFolder);
    });
}

void DoFile(lua::State& state, std::string_view name) {
    state.Protected([&](lua_State* L) {
        if (!PushChunk(L, name)) lua::Raise(L, fmt::format("cannot open {0}: No such file or directory", name));
        // Runs the file on every call, since package.loaded is not consulted.
        lua_call(L, 0, 0);
    });
}

}  // namespace qv::LuaLoader
