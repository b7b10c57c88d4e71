#include "scripting/api/objects/property_values.h"

namespace qv {
namespace {

template <class T>
std::optional<PropertyValue> Take(lua_State* L, int index) {
    if (!lua::Stack<T>::Is(L, index)) return std::nullopt;
    return PropertyValue(lua::Get<T>(L, index));
}

}  // namespace

std::optional<PropertyValue> ToPropertyValue(lua_State* L, int index, ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return std::nullopt;
        case ValueKind::Bool: return Take<bool>(L, index);
        case ValueKind::Int64: return Take<int64_t>(L, index);
        case ValueKind::Vector2: return Take<Vector2>(L, index);
        case ValueKind::Vector3: return Take<Vector3>(L, index);
        case ValueKind::Vector4: return Take<Vector4>(L, index);
        case ValueKind::Quaternion: return Take<Quaternion>(L, index);
        case ValueKind::Color: return Take<Color>(L, index);
        case ValueKind::String:
            if (lua_isnil(L, index)) return PropertyValue();
            return lua_isstring(L, index) ? std::optional<PropertyValue>(lua::Get<std::string>(L, index))
                                          : std::nullopt;
        default: return lua_isnumber(L, index) ? std::optional(NumberAs(kind, lua_tonumber(L, index))) : std::nullopt;
    }
}

std::string_view ScriptTypeName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "boolean";
        case ValueKind::Byte:
        case ValueKind::Int16:
        case ValueKind::Int32:
        case ValueKind::Enum: return "whole number";
        case ValueKind::Int64: return "64-bit integer";
        case ValueKind::Float:
        case ValueKind::Double: return "number";
        case ValueKind::String: return "string";
        default: return KindName(kind);
    }
}

}  // namespace qv
