#pragma once

#include <optional>
#include <string_view>

#include "core/object_model/properties/property_value.h"
#include "core/scene_format/records/effect_values.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/stack.h"

namespace qv {

/// With this a PropertyValue can be pushed.
template <>
struct lua::Stack<EnumValue> {
    static void Push(lua_State* L, EnumValue member) { lua::Push(L, member.value); }
};

/// The Lua value at `index` as a value of that kind; nothing if it is of another type.
std::optional<PropertyValue> ToPropertyValue(lua_State* L, int index, ValueKind kind);

/// Gives a state the objects that curve, gradient, list and matrix properties pass to scripts.
void BindValueObjects(lua::Binder& binder);

/// Gives a state the stored forms of the effects' widths, switches, curves and gradients: their containers, a stream
/// for the current form, the shared buffer that the older forms are decoded through, and the readers and writers.
void BindStoredEffectValues(lua::Binder& binder);

/// What scripts call the values of that kind.
std::string_view ScriptTypeName(ValueKind kind);

}  // namespace qv
