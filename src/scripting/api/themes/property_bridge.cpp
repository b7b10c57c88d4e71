#include <fmt/format.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/property_info.h"
#include "core/runtime/log_service.h"
#include "scripting/api/objects/property_values.h"
#include "scripting/api/objects/script_variables.h"
#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"

namespace qv {
namespace {

constexpr int kValueArgument = 4;

/// Calls `access` with the property that the first three arguments name, which is false if the entity has no such
/// one. A wrong count, a missing entity or an exception gives the script no result, and no error.
int Bridge(lua_State* L, int argumentCount, void (*access)(lua_State*, BoundProperty)) {
    if (lua_gettop(L) != argumentCount) {
        LogService::LogError("param count err!!!");
        return 0;
    }
    const auto guid = lua::Get<int32_t>(L, 1);
    const auto componentIndex = lua::Get<int32_t>(L, 2);
    const auto propertyIndex = lua::Get<int32_t>(L, 3);
    const QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, lua::State::From(L).World());
    if (!entity) return 0;
    try {
        const BoundProperty property = entity->FindProperty(componentIndex, propertyIndex);
        access(L, property ? property : FindVariables(*entity, componentIndex, propertyIndex));
        return 1;
    } catch (const std::exception& error) {
        LogService::LogError(error.what());
        return 0;
    }
}

void Read(lua_State* L, BoundProperty property) {
    if (const QVLuaScriptComponent* script = VariablesOf(property)) return PushVariables(L, *script);
    lua::Push(L, property ? property.info->GetScriptValue(*property.component) : PropertyValue());
}

/// The script's value as the script engine itself converts it: a flag takes the value's truth, and a number that is
/// no number (a table, a word) reads as 0. A 64-bit integer is also taken as the object that a read gives, and from
/// its text without a detour through a double. Other kinds must be given as they are.
std::optional<PropertyValue> WrittenValue(lua_State* L, ValueKind kind) {
    if (kind == ValueKind::Bool) return PropertyValue(lua_toboolean(L, kValueArgument) != 0);
    if (kind == ValueKind::Int64 && (lua::Stack<int64_t>::Is(L, kValueArgument) || lua_isnumber(L, kValueArgument))) {
        return PropertyValue(lua::Get<int64_t>(L, kValueArgument));
    }
    const PropertyValue zero = NumberAs(kind, 0);
    if (zero.index() != 0 && !lua_isnumber(L, kValueArgument)) return zero;
    return ToPropertyValue(L, kValueArgument, kind);
}

/// Leaves the value on the stack as the result.
void Write(lua_State* L, BoundProperty property) {
    if (!property) return;
    if (QVLuaScriptComponent* script = VariablesOf(property)) {
        if (!TakeVariables(L, kValueArgument, *script)) {
            throw PropertyTypeError(fmt::format("{} takes a LuaValueList", property.info->name));
        }
        return;
    }
    const ValueKind kind = property.info->ScriptKind();
    const auto value = WrittenValue(L, kind);
    if (!value) throw PropertyTypeError(fmt::format("{} takes a {}", property.info->name, ScriptTypeName(kind)));
    if (!property.info->ScriptsWrite()) return;
    property.info->SetScriptValue(*property.component, *value);
}

}  // namespace

void BindPropertyBridge(ScriptApi& api) {
    api.Helper()
        .Function(
            "GetPropertyFromLua", [](lua_State* L) { return Bridge(L, kValueArgument - 1, Read); },
            "guid, componentIndex, propertyIndex: the value, in the script's own world")
        .Function(
            "SetPropertyFromLua", [](lua_State* L) { return Bridge(L, kValueArgument, Write); },
            "guid, componentIndex, propertyIndex, value")
        .Function(
            "SetNoEntityClassPropertiesForLua", [](int32_t, int32_t, std::monostate) {}, "does nothing");
}

}  // namespace qv
