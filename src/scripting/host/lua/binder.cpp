#include "scripting/host/lua/binder.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/base/registrants.h"

namespace qv::lua::detail {
namespace {

using Kind = Function::Kind;

// The metatable of a class, and that of a table with properties, holds its members in these three tables.
constexpr const char* kMethods = "methods";
constexpr const char* kGetters = "getters";
constexpr const char* kSetters = "setters";

constexpr int kMethodsUpvalue = lua_upvalueindex(1);
constexpr int kGettersUpvalue = lua_upvalueindex(2);
constexpr int kSettersUpvalue = lua_upvalueindex(3);
constexpr int kOwnerUpvalue = lua_upvalueindex(4);

/// The getter or setter for the key in argument 2.
const Function* FindAccessor(lua_State* L, int table) {
    lua_pushvalue(L, 2);
    lua_rawget(L, table);
    const void* accessor = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return static_cast<const Function*>(accessor);
}

/// Accessors get the object, if there is one, and the assigned value, but not the key.
int CallAccessor(lua_State* L, const Function& accessor) {
    lua_remove(L, 2);
    if (lua_istable(L, 1)) lua_remove(L, 1);
    return accessor.Call(L);
}

[[noreturn]] void RaiseMemberError(lua_State* L, const char* problem) {
    const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : luaL_typename(L, 2);
    Raise(L, fmt::format("{}.{} {}", lua_tostring(L, kOwnerUpvalue), key, problem));
}

int Index(lua_State* L) {
    if (const Function* getter = FindAccessor(L, kGettersUpvalue)) return CallAccessor(L, *getter);
    lua_pushvalue(L, 2);
    lua_rawget(L, kMethodsUpvalue);
    if (lua_isnil(L, -1) && !lua_istable(L, 1)) RaiseMemberError(L, "does not exist");
    return 1;
}

int Assign(lua_State* L) {
    if (const Function* setter = FindAccessor(L, kSettersUpvalue)) return CallAccessor(L, *setter);
    if (FindAccessor(L, kGettersUpvalue)) RaiseMemberError(L, "is read-only");
    if (!lua_istable(L, 1)) RaiseMemberError(L, "does not exist");
    lua_rawset(L, 1);
    return 0;
}

/// `Vector3(1, 2, 3)` is `Vector3.New(1, 2, 3)`.
int Construct(lua_State* L) {
    lua_remove(L, 1);
    return static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1)))->Call(L);
}

/// Gives the metatable on top of the stack its member tables and the handlers that read them.
void AddMemberTables(lua_State* L, const char* owner) {
    static const luaL_Reg kHandlers[] = {{"__index", &Index}, {"__newindex", &Assign}, {}};
    const int metatable = lua_gettop(L);
    for (const char* table : {kMethods, kGetters, kSetters}) luaL_findtable(L, metatable, table, 0);
    lua_pushstring(L, owner);
    luaL_setfuncs(L, kHandlers, 4);
}

void PushGlobalTable(lua_State* L, const std::string& name) {
    if (name.empty()) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    } else if (luaL_findtable(L, LUA_GLOBALSINDEX, name.c_str(), 0)) {
        Raise(L, fmt::format("the global {} is not a table", name));
    }
}

void PushTableMetatable(lua_State* L, const std::string& name) {
    PushGlobalTable(L, name);
    if (lua_getmetatable(L, -1)) return;
    lua_newtable(L);
    AddMemberTables(L, name.c_str());
    Push(L, name);
    lua_setfield(L, -2, "__metatable");
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -3);
}

/// Pushes the table in which a member of this kind is stored under its name.
void PushHome(lua_State* L, const ClassInfo* info, const Function& member) {
    switch (member.kind) {
        case Kind::Static: return PushGlobalTable(L, member.owner);
        case Kind::StaticGetter:
        case Kind::StaticSetter: PushTableMetatable(L, member.owner); break;
        case Kind::Method:
        case Kind::Getter:
        case Kind::Setter: PushMetatable(L, *info); break;
    }
    if (member.kind != Kind::Method) {
        lua_getfield(L, -1, member.kind == Kind::Getter || member.kind == Kind::StaticGetter ? kGetters : kSetters);
    } else if (!member.name.starts_with("__")) {
        lua_getfield(L, -1, kMethods);
    }
}

void Install(lua_State* L, const ClassInfo* info, Function& member) {
    PushHome(L, info, member);
    if (member.kind == Kind::Static || member.kind == Kind::Method) {
        PushFunction(L, member);
    } else {
        lua_pushlightuserdata(L, &member);
    }
    lua_setfield(L, -2, member.name.c_str());

    if (member.kind == Kind::Static && member.name == "New") {
        PushTableMetatable(L, member.owner);
        lua_pushlightuserdata(L, &member);
        lua_pushcclosure(L, &Construct, 1);
        lua_setfield(L, -2, "__call");
    }
}

}  // namespace

void AddMember(State& state, const ClassInfo* info, Function member) {
    std::deque<Function>& functions = state.Functions();
    const auto existing = std::ranges::find_if(functions, [&](const Function& function) {
        return function.kind == member.kind && function.name == member.name && function.owner == member.owner;
    });
    member.registrant = Registrants::Current();
    if (existing != functions.end()) {
        // Forms of one function come from the module that binds it; another module's is a clash of names.
        if (!existing->registrant.empty() && !member.registrant.empty() && existing->registrant != member.registrant) {
            throw std::logic_error(fmt::format("The script function {}{}{} is bound twice: by {} and by {}",
                                               member.owner, member.owner.empty() ? "" : ".", member.name,
                                               existing->registrant, member.registrant));
        }
        existing->overloads.push_back(std::move(member.overloads.front()));
        return;
    }
    functions.push_back(std::move(member));
    state.Protected([&](lua_State* L) { Install(L, info, functions.back()); });
}

void AddHandler(State& state, const ClassInfo& info, const char* name, lua_CFunction handler,
                std::shared_ptr<const void> context) {
    state.Protected([&](lua_State* L) {
        PushMetatable(L, info);
        lua_pushlightuserdata(L, const_cast<void*>(context.get()));
        lua_pushcclosure(L, handler, 1);
        lua_setfield(L, -2, name);
    });
    state.KeepClassContext(info.row, context.get());
    state.Keep(std::move(context));
}

void DefineClass(State& state, const ClassInfo& info, lua_CFunction release) {
    state.Protected([&](lua_State* L) {
        if (PushMetatable(L, info)) return;
        NewMetatable(L, info, release);
        AddMemberTables(L, info.name);
    });
}

void DefineEnum(State& state, const ClassInfo& info, std::vector<std::pair<std::string, int32_t>> members) {
    DefineClass(state, info, nullptr);
    state.Protected([&](lua_State* L) {
        PushGlobalTable(L, info.name);
        for (const auto& [name, value] : members) {
            PushEnum(L, value, info);
            lua_setfield(L, -2, name.c_str());
        }
    });

    auto add = [&](Kind kind, const char* name, auto body) {
        AddMember(state, &info, {info.name, name, kind, {MakeOverload(std::move(body))}});
    };
    add(Kind::Static, "IntToEnum", [&info](lua_State* L) {
        PushEnum(L, Get<int32_t>(L, 1), info);
        return 1;
    });
    add(Kind::Method, "ToInt", [&info](lua_State* L) { return Return(L, GetEnum(L, 1, info)); });
    add(Kind::Method, "__tostring", [&info, members = std::move(members)](lua_State* L) {
        const int32_t value = GetEnum(L, 1, info);
        const auto member = std::ranges::find(members, value, &std::pair<std::string, int32_t>::second);
        return Return(L, member != members.end() ? member->first : std::to_string(value));
    });
}

}  // namespace qv::lua::detail
