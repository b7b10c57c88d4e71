#pragma once

#include "core/object_model/entity.h"

struct lua_State;

namespace qv {

class QVLuaScriptComponent;

namespace lua {
class Binder;
}

/// What scripts hold for a script's variables: the script itself, not a copy of its list, so that they read the list
/// as it is now. Once the script is destroyed every use is an error.
struct LuaValueList {
    Handle<QVEntity> script;
};

/// Gives a state the variables list and its records, which scripts read but do not change.
void BindScriptVariables(lua::Binder& binder);

/// The variables list of the entity's script component, if that is what the component index and key name; empty
/// otherwise. Its values are not passed around, so the row has no script index and FindProperty never gives it.
BoundProperty FindVariables(const QVEntity& entity, int32_t componentIndex, int32_t key);

/// The script component that the row belongs to, if the row is its variables list; null for every other row.
QVLuaScriptComponent* VariablesOf(BoundProperty property);

/// Pushes the component's list, or nil where it has none.
void PushVariables(lua_State* L, const QVLuaScriptComponent& component);

/// Takes the list at `index` as the component's own: another script's list is copied in and marked, even when it holds
/// the same records, and the component's own list, or nil where it has none, changes nothing. False, with nothing
/// changed, for any other value. Throws for the list of a destroyed script.
bool TakeVariables(lua_State* L, int index, QVLuaScriptComponent& component);

}  // namespace qv
