#include "scripting/host/events/script_value.h"

#include "scripting/host/lua/stack.h"

namespace qv {
namespace {

void PushHeld(lua_State* L, const auto& value) {
    lua::Push(L, value);
}

void PushHeld(lua_State* L, const ScriptValue::List& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    int count = 0;
    for (const ScriptValue& item : list) {
        item.Push(L);
        lua_rawseti(L, -2, ++count);
    }
    lua::WrapAsList(L, count);
}

void PushHeld(lua_State* L, const ScriptValue::Record& record) {
    lua_createtable(L, 0, static_cast<int>(record.size()));
    for (const auto& [name, field] : record) {
        lua::Push(L, name);
        field.Push(L);
        lua_rawset(L, -3);
    }
}

void PushHeld(lua_State* L, const ScriptValue::Pusher& pusher) {
    pusher(L);
}

}  // namespace

void ScriptValue::Push(lua_State* L) const {
    std::visit([L](const auto& held) { PushHeld(L, held); }, value_);
}

}  // namespace qv
