/*
 * Backs the lists that scripts get with a userdata holding an item count, whose environment table
 * holds the items from slot 1, while scripts count from 0. The wrap functions make such an object
 * out of a table, and its metatable, built when a state first needs it, routes indexing,
 * assignment and method calls here. Edits change the table and the stored count separately, so
 * both must be kept in step.
 */
#include "scripting/host/lua/list.h"

#include <string_view>

#include "scripting/host/lua/function.h"
#include "scripting/host/lua/stack.h"

namespace qv::lua {
namespace {

/// The object holds the count; the items are its environment table.
const ClassInfo kList{"list"};

// The reference points into the userdata, so writing through it changes the list. A plain table as
// argument 1 raises here, though PushItems would accept it.
int& CountOf(lua_State* L) {
    void* count = TestObject(L, 1, kList);
    if (!count) RaiseTypeError(L, 1, kList.name);
    return *static_cast<int*>(count);
}

/// The table slot of the zero-based position in argument 2, which must be below `end`.
int CheckSlot(lua_State* L, int end) {
    const int position = Get<int>(L, 2);
    if (position < 0 || position >= end) Raise(L, "index out of range");
    return position + 1;
}

void CopyItem(lua_State* L, int from, int to) {
    lua_rawgeti(L, -1, from);
    lua_rawseti(L, -2, to);
}

void InsertAt(lua_State* L, int slot, int value) {
    luaL_checkany(L, value);
    const int count = PushItems(L, 1);
    // Items move from the last one down, so none is overwritten before it is copied: inserting at
    // slot 2 of 3 copies 3 to 4, then 2 to 3.
    for (int i = count; i >= slot; --i) CopyItem(L, i, i + 1);
    lua_pushvalue(L, value);
    lua_rawseti(L, -2, slot);
    ++CountOf(L);
}

void EraseAt(lua_State* L, int slot) {
    const int count = PushItems(L, 1);
    // The last step reads one slot past the items, whose nil clears the old end: erasing slot 2 of
    // 3 copies 3 to 2, then 4 to 3.
    for (int i = slot; i <= count; ++i) CopyItem(L, i + 1, i);
    --CountOf(L);
}

/// The slot of the first item equal to argument 2, or 0.
int FindSlot(lua_State* L) {
    // Puts the items table at index 3 whatever was passed, and turns a missing argument 2 into a
    // search for nil.
    lua_settop(L, 2);
    const int count = CountOf(L);
    PushItems(L, 1);
    for (int slot = 1; slot <= count; ++slot) {
        lua_rawgeti(L, 3, slot);
        if (lua_equal(L, 2, -1)) return slot <= CountOf(L) ? slot : 0;  // An __eq handler may have shortened the list.
        lua_pop(L, 1);
    }
    return 0;
}

int Add(lua_State* L) {
    InsertAt(L, CountOf(L) + 1, 2);
    return 0;
}

int Insert(lua_State* L) {
    // The end is one past the count, so with 3 items position 3 is accepted and appends at slot 4.
    InsertAt(L, CheckSlot(L, CountOf(L) + 1), 3);
    return 0;
}

int RemoveAt(lua_State* L) {
    EraseAt(L, CheckSlot(L, CountOf(L)));
    return 0;
}

int Remove(lua_State* L) {
    const int slot = FindSlot(L);
    if (slot != 0) EraseAt(L, slot);
    return Return(L, slot != 0);
}

int Clear(lua_State* L) {
    CountOf(L) = 0;
    lua_newtable(L);
    lua_setfenv(L, 1);
    return 0;
}

int ToTable(lua_State* L) {
    const int count = CountOf(L);
    PushItems(L, 1);
    lua_createtable(L, count, 0);
    for (int slot = 1; slot <= count; ++slot) {
        lua_rawgeti(L, -2, slot);
        lua_rawseti(L, -2, slot);
    }
    return 1;
}

int Index(lua_State* L) {
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const int slot = CheckSlot(L, CountOf(L));
        PushItems(L, 1);
        lua_rawgeti(L, -1, slot);
        return 1;
    }
    const auto name = Get<std::string_view>(L, 2);
    if (name == "Count" || name == "Length") return Return(L, CountOf(L));
    // The name is still on top and serves as the key into the method table; an unknown name gives
    // nil.
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

int Assign(lua_State* L) {
    const int slot = CheckSlot(L, CountOf(L));
    PushItems(L, 1);
    lua_pushvalue(L, 3);
    lua_rawseti(L, -2, slot);
    return 0;
}

void DefineList(lua_State* L) {
    static const luaL_Reg kMethods[] = {
        {"Add", &Add},
        {"Clear", &Clear},
        {"Contains", [](lua_State* L) { return Return(L, FindSlot(L) != 0); }},
        {"IndexOf", [](lua_State* L) { return Return(L, FindSlot(L) - 1); }},
        {"Insert", &Insert},
        {"Remove", &Remove},
        {"RemoveAt", &RemoveAt},
        {"ToTable", &ToTable},
        {},
    };
    static const luaL_Reg kOperators[] = {
        {"__index", &Index},
        {"__newindex", &Assign},
        {"__len", [](lua_State* L) { return Return(L, CountOf(L)); }},
        {},
    };
    NewMetatable(L, kList);
    // This table becomes the operators' upvalue: the second luaL_setfuncs pops it, which leaves
    // the metatable on top, as PushMetatable does.
    lua_newtable(L);
    luaL_setfuncs(L, kMethods, 0);
    luaL_setfuncs(L, kOperators, 1);
}

}  // namespace

void WrapAsList(lua_State* L, int count) {
    if (!PushMetatable(L, kList)) DefineList(L);
    lua_pop(L, 1);
    new (NewObject(L, kList, sizeof(count))) int(count);
    // The object goes below the items table, which lua_setfenv then pops, so the list ends up
    // where the table was.
    lua_insert(L, -2);
    lua_setfenv(L, -2);
}

void WrapAsSharedList(lua_State* L, int count, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    // A list already given out under this name is refilled in place, so a script that kept it sees
    // the new items.
    if (void* sharedCount = TestObject(L, lua_gettop(L), kList)) {
        *static_cast<int*>(sharedCount) = count;
        lua_insert(L, -2);
        lua_setfenv(L, -2);
        return;
    }
    lua_pop(L, 1);
    WrapAsList(L, count);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
}

bool IsListOrTable(lua_State* L, int index) {
    return lua_istable(L, index) || TestObject(L, index, kList);
}

int PushItems(lua_State* L, int index) {
    if (const void* count = TestObject(L, index, kList)) {
        lua_getfenv(L, index);
        return *static_cast<const int*>(count);
    }
    if (!lua_istable(L, index)) RaiseTypeError(L, index, kList.name);
    lua_pushvalue(L, index);

    // The length operator can give billions for a sparse table, so count up to the first hole.
    int count = 0;
    for (lua_rawgeti(L, -1, 1); !lua_isnil(L, -1); lua_rawgeti(L, -1, count + 1)) {
        lua_pop(L, 1);
        ++count;
    }
    lua_pop(L, 1);
    return count;
}

}  // namespace qv::lua
