#include "scripting/host/lua/ref.h"

#include "engine/base/text.h"

namespace qv::lua {
namespace {

constexpr const char* kCallbackAdapter = "callback adapter";

}  // namespace

void PushGlobal(lua_State* L, std::string_view dottedName) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const std::string_view name : SplitText(dottedName, ".")) {
        if (lua_istable(L, -1)) {
            lua::Push(L, name);
            lua_gettable(L, -2);
        } else {
            lua_pushnil(L);
        }
        lua_remove(L, -2);
    }
}

struct Ref::Slot {
    Slot(lua_State* L, int index) : state(State::From(L)), isFunction(lua_isfunction(L, index)) {
        lua_pushvalue(L, index);
        id = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Slot() {
        if (state) luaL_unref(state->MainThread(), LUA_REGISTRYINDEX, id);
    }

    Handle<State> state;
    bool isFunction;
    int id;
};

Ref::Ref(lua_State* L, int index) {
    if (!lua_isnoneornil(L, index)) slot_ = std::make_shared<Slot>(L, index);
}

Ref Ref::Global(State& state, std::string_view dottedName) {
    Ref found;
    state.Protected([&](lua_State* L) {
        PushGlobal(L, dottedName);
        found = Ref(L, -1);
    });
    return found;
}

Ref Ref::Callback(lua_State* L, int index) {
    lua_getfield(L, LUA_REGISTRYINDEX, kCallbackAdapter);
    const bool adapts = lua_isfunction(L, -1);
    if (!adapts) lua_pop(L, 1);
    lua_pushvalue(L, index);
    if (adapts) lua_call(L, 1, 1);
    Ref callback(L, -1);
    lua_pop(L, 1);
    return callback;
}

int Ref::SetCallbackAdapter(lua_State* L) {
    lua_settop(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kCallbackAdapter);
    return 0;
}

bool Ref::IsFunction() const {
    return *this && slot_->isFunction;
}

State* Ref::GetState() const {
    return slot_ ? slot_->state.Get() : nullptr;
}

void Ref::Push(lua_State* L) const {
    if (GetState() == &State::From(L)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->id);
    } else {
        lua_pushnil(L);
    }
}

void Ref::CallWith(const std::function<void(lua_State*)>& pushArguments,
                   const std::function<void(lua_State*)>& readResults) const {
    State* state = GetState();
    if (!state) return;
    state->Protected([&](lua_State* L) {
        Push(L);
        pushArguments(L);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        if (readResults) readResults(L);
    });
}

}  // namespace qv::lua
