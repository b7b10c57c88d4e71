#include "scripting/host/states/lua_stack_util.h"

#include <lua.hpp>

#include "core/runtime/app_service.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/script_place.h"

namespace qv {

void LuaStackUtil::AddLuaStackInfoInList(int32_t guid, int32_t line, std::string stack) {
    if (list_.size() > static_cast<size_t>(CacheCount)) list_.clear();
    list_.push_back({.guid = guid, .line = line, .stack = std::move(stack)});
}

std::optional<LuaStackUtil::LuaStackInfo> LuaStackUtil::GetLuaStackInfoByGuid(int32_t guid) {
    for (auto entry = list_.rbegin(); entry != list_.rend(); ++entry) {
        if (entry->guid != guid) continue;
        LuaStackInfo found = std::move(*entry);
        list_.clear();
        return found;
    }
    return std::nullopt;
}

bool LuaStackUtil::GetTranslateCaptureState(int32_t owner) {
    return CoreFunction::IsStudioAppType() && isCapturing && isCapturing(owner);
}

void LuaStackUtil::RecordCaller(lua_State* L, int32_t guid) {
    if (std::optional<ScriptPlace> place = CallingScriptPlace(L)) {
        AddLuaStackInfoInList(guid, place->line, std::move(place->path));
    }
}

namespace {

int PushLuaStackInfoByGuid(lua_State* L) {
    const std::optional<LuaStackUtil::LuaStackInfo> found =
        LuaStackUtil::GetLuaStackInfoByGuid(lua::Get<int32_t>(L, 1));
    if (!found) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, found->guid);
    lua_setfield(L, -2, "guid");
    lua_pushinteger(L, found->line);
    lua_setfield(L, -2, "line");
    lua_pushlstring(L, found->stack.data(), found->stack.size());
    lua_setfield(L, -2, "stack");
    return 1;
}

}  // namespace

void BindLuaStackUtil(lua::Binder& binder) {
    binder.Table("LuaStackUtil", lua::Audience::Maps)
        .Function("AddLuaStackInfoInList", &LuaStackUtil::AddLuaStackInfoInList,
                  "guid, line, stack: records where a script is about to change that object")
        .Function("GetLuaStackInfoByGuid", &PushLuaStackInfoByGuid,
                  "guid: the latest entry of it, {guid, line, stack}, which empties the list; nil without one")
        .Function("GetTranslateCaptureState", &LuaStackUtil::GetTranslateCaptureState,
                  "owner: whether that world's texts are being collected for translation");
}

}  // namespace qv
