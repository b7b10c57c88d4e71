#pragma once

struct lua_State;

/// The list that host functions return: indexed from zero, with `Count` (or `Length`), `ToTable`, `Add`, `Insert`,
/// `Remove`, `RemoveAt`, `IndexOf`, `Contains` and `Clear`. Its items live in Lua, under the state's memory cap.
namespace qv::lua {

/// Replaces the table on top of the stack, which holds `count` items from index 1, with a list of them.
void WrapAsList(lua_State* L, int count);

/// The same, but every call with one `name` refills and gives the same list.
void WrapAsSharedList(lua_State* L, int count, const char* name);

bool IsListOrTable(lua_State* L, int index);

/// Pushes the table that holds the items of the list or array table at `index`, from 1, and returns their count.
int PushItems(lua_State* L, int index);

}  // namespace qv::lua
