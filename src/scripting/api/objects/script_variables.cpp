/*
 * Lets scripts read a script component's variables through a live view, and lets that list be
 * found, pushed and assigned as a property. The view holds only a handle to the script's entity;
 * Current resolves it anew on each access, so changes to the list show at once and a destroyed
 * script raises an error. FindVariables and VariablesOf recognise the one schema row concerned,
 * while PushVariables and TakeVariables carry its value to and from Lua.
 */
#include "scripting/api/objects/script_variables.h"

#include <stdexcept>

#include "core/object_model/component_index.h"
#include "core/object_model/properties/component_schema.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/stack.h"
#include "scripting/host/scripts/script_component.h"

namespace qv {
namespace {

using Variables = OptionalList<std::optional<LuaValueBaseData>>;
using Record = std::shared_ptr<LuaValueBaseData>;

// Null for a null entity, and also when the component found at that index is of another type.
QVLuaScriptComponent* ComponentOf(const QVEntity* script) {
    return script ? dynamic_cast<QVLuaScriptComponent*>(script->FindComponent(LuaScriptComponentIndex)) : nullptr;
}

/// The list that the object stands for, as it is now.
const Variables& Current(const LuaValueList& list) {
    // The returned reference points into the component, so it must not be kept beyond the current
    // call.
    const QVLuaScriptComponent* component = ComponentOf(list.script.Get());
    if (!component) throw std::runtime_error("cannot reach the variables of a script that has been destroyed");
    return component->LuaValue();
}

}  // namespace

void BindScriptVariables(lua::Binder& binder) {
    // Counted from 0, as every other list that the host hands to scripts. A record is a copy, read as it was then.
    binder.Class<LuaValueList>("LuaValueList", lua::Audience::Maps)
        .Property("Count",
                  [](const LuaValueList& list) {
                      const Variables& variables = Current(list);
                      return static_cast<int32_t>(variables ? variables->size() : 0);
                  })
        .Method(
            "Get",
            [](const LuaValueList& list, int32_t index) {
                const Variables& variables = Current(list);
                // Three cases give nil: no list, an index outside 0 to size - 1, and a slot inside
                // the range that holds no record.
                if (!variables || index < 0 || index >= std::ssize(*variables) || !(*variables)[index]) return Record();
                // The copy gives the script a record that outlives the list and cannot alter it.
                return std::make_shared<LuaValueBaseData>(*(*variables)[index]);
            },
            "index: the record there, or nil");
    binder.Class<LuaValueBaseData>("LuaValueBaseData", lua::Audience::Maps)
        .Property("DataType", [](const LuaValueBaseData& record) { return static_cast<int32_t>(record.DataType); })
        .Property("DataName", [](const LuaValueBaseData& record) { return record.DataName; })
        .Property("DataValue", [](const LuaValueBaseData& record) { return record.DataValue; })
        .Property("EnumList", [](const LuaValueBaseData& record) { return record.EnumList; });
}

BoundProperty FindVariables(const QVEntity& entity, int32_t componentIndex, int32_t key) {
    if (componentIndex != LuaScriptComponentIndex) return {};
    QVComponent* component = entity.FindComponent(componentIndex);
    const PropertyInfo* row = component ? component->GetSchema().FindByKey(key) : nullptr;
    const BoundProperty found{component, row};
    // A component may have other rows under other keys, so the match is confirmed before it is
    // returned.
    return VariablesOf(found) ? found : BoundProperty();
}

QVLuaScriptComponent* VariablesOf(BoundProperty property) {
    auto* component = dynamic_cast<QVLuaScriptComponent*>(property.component);
    // Rows are compared by address, so only the info object from this component's own schema
    // counts, not an equal row from elsewhere.
    return component && property.info == component->GetSchema().FindByName("LuaValue") ? component : nullptr;
}

void PushVariables(lua_State* L, const QVLuaScriptComponent& component) {
    if (!component.LuaValue()) return lua_pushnil(L);
    lua::PushHolder<LuaValueList>(L, LuaValueList{.script = &component.Entity()});
}

bool TakeVariables(lua_State* L, int index, QVLuaScriptComponent& component) {
    // Stays empty when nil is given, so that nil clears a list that the component does have.
    Variables taken;
    if (const LuaValueList* list = lua::TestHolder<LuaValueList>(L, index)) {
        // Must come before the copy: storing the component's own list again would mark a change
        // where there is none.
        if (list->script == &component.Entity()) return true;
        // Copies the records. If the other script is gone this throws before anything has been
        // stored.
        taken = Current(*list);
    } else if (!lua_isnil(L, index)) {
        return false;
    } else if (!component.LuaValue()) {
        return true;
    }
    // Lists are compared by identity: another script's is a change whatever it holds.
    component.LuaValue.Store(std::move(taken));
    component.LuaValue.Mark();
    return true;
}

}  // namespace qv
