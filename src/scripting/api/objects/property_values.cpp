/*
 * Converts Lua values to typed property values and registers the Lua classes for curves,
 * gradients, curve and float lists, and matrices. ToPropertyValue picks a Take helper by the
 * property's kind; the helpers test the Lua type before they read and answer a mismatch with
 * nullopt instead of raising an error. WriteProperty in script_object.cpp turns that nullopt into
 * a message worded by ScriptTypeName, so a new kind concerns both switches. The two list helpers
 * pop whatever they push, on refusal too.
 */
#include "scripting/api/objects/property_values.h"

#include "scripting/host/lua/list.h"

namespace qv {
namespace {

template <class T>
std::optional<PropertyValue> Take(lua_State* L, int index) {
    if (!lua::Stack<T>::Is(L, index)) return std::nullopt;
    return PropertyValue(lua::Get<T>(L, index));
}

/// An object of the field's own type; nil stands for a missing one, which differs from an empty one.
template <class T>
std::optional<PropertyValue> TakeObject(lua_State* L, int index) {
    if (lua_isnil(L, index)) return PropertyValue(std::shared_ptr<T>());
    if (!lua::Stack<T>::Is(L, index)) return std::nullopt;
    // The holder pointer is used without a null test because Is has just accepted the same slot.
    return PropertyValue(*lua::TestHolder<T>(L, index));
}

/// A list or an array table of numbers, each truncated toward zero and saturated; nil stands for a missing list.
std::optional<PropertyValue> TakeWholeNumbers(lua_State* L, int index) {
    // An empty table does not end here: it passes the loop without items and yields a list built
    // from an empty vector.
    if (lua_isnil(L, index)) return PropertyValue(IntListValue());
    if (!lua::IsListOrTable(L, index)) return std::nullopt;
    std::vector<int32_t> items;
    // PushItems leaves the table of items on top of the stack, which is why the loop reads from -1
    // and both exits below pop once more.
    const int count = lua::PushItems(L, index);
    for (int slot = 1; slot <= count; ++slot) {
        lua_rawgeti(L, -1, slot);
        // lua_type is stricter than lua_isnumber: the string "12" is refused here, while the
        // default branch of ToPropertyValue accepts it for a single number.
        const bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
        // 2.9 becomes 2, -2.9 becomes -2 and 1e10 becomes 2147483647. std::get throws unless
        // NumberAs answers Int32 with an int32_t, so the two have to agree.
        if (isNumber) items.push_back(std::get<int32_t>(NumberAs(ValueKind::Int32, lua_tonumber(L, -1))));
        // The element is popped before the verdict is acted on, so that only the table of items is
        // left for either exit to remove.
        lua_pop(L, 1);
        if (!isNumber) {
            lua_pop(L, 1);
            return std::nullopt;
        }
    }
    lua_pop(L, 1);
    return PropertyValue(IntListValue(std::move(items)));
}

/// A list or an array table of strings; anything else in it, nil included, refuses the whole list.
std::optional<PropertyValue> TakeTexts(lua_State* L, int index) {
    // Unlike TakeWholeNumbers this has no branch of its own for nil, which meets the same test as
    // any other value.
    if (!lua::IsListOrTable(L, index)) return std::nullopt;
    TextListValue items;
    const int count = lua::PushItems(L, index);
    for (int slot = 1; slot <= count; ++slot) {
        lua_rawgeti(L, -1, slot);
        // lua_isstring would also let numbers through; comparing the type keeps a list such as
        // {"a", 5} out.
        const bool isText = lua_type(L, -1) == LUA_TSTRING;
        if (isText) items.push_back(lua::Get<std::string>(L, lua_gettop(L)));
        lua_pop(L, 1);
        if (!isText) {
            lua_pop(L, 1);
            return std::nullopt;
        }
    }
    lua_pop(L, 1);
    return PropertyValue(std::move(items));
}

}  // namespace

// New hands out curves and gradients in shared pointers, the form in which TakeObject puts them
// into a property value.
void BindValueObjects(lua::Binder& binder) {
    binder.Class<Curve>("Curve", lua::Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<Curve>(); }, "a curve without keys")
        .Method("Evaluate", [](const Curve& curve, float time) { return curve.Evaluate(time); })
        .Method("AddKey", [](Curve& curve, float time, float value) { return curve.AddKey(time, value); })
        .Property("length", [](const Curve& curve) { return static_cast<int32_t>(curve.Keys().size()); });
    binder.Class<ColorGradient>("ColorGradient", lua::Audience::Maps)
        .Function(
            "New", [] { return std::make_shared<ColorGradient>(); }, "a gradient without keys")
        .Method("Clone", [](const ColorGradient& gradient) { return std::make_shared<ColorGradient>(gradient); })
        .Method("AddColorKey",
                [](ColorGradient& gradient, Color color, float time) {
                    // The key list is optional and comes into being with the first key, so a
                    // gradient that never got one keeps no list at all. Colour and alpha keys do
                    // this independently.
                    if (!gradient.colorKeys) gradient.colorKeys.emplace();
                    // Keys are kept in the order of the calls; nothing is sorted by time here.
                    gradient.colorKeys->push_back({color, time});
                })
        .Method("AddAlphaKey",
                [](ColorGradient& gradient, float alpha, float time) {
                    if (!gradient.alphaKeys) gradient.alphaKeys.emplace();
                    gradient.alphaKeys->push_back({alpha, time});
                })
        .Property("colorKeyCount",
                  [](const ColorGradient& gradient) {
                      // A missing list and an empty one both count as 0.
                      return static_cast<int32_t>(gradient.colorKeys ? gradient.colorKeys->size() : 0);
                  })
        .Property("alphaKeyCount", [](const ColorGradient& gradient) {
            return static_cast<int32_t>(gradient.alphaKeys ? gradient.alphaKeys->size() : 0);
        });
    // Lists count from 0, as every other list that the host hands to scripts. They are taken through their holders,
    // since a vector argument is read as a Lua list.
    using Curves = std::shared_ptr<std::vector<CurveObject>>;
    binder.Class<std::vector<CurveObject>>("CurveList", lua::Audience::Maps)
        .Property("length", [](const Curves& list) { return static_cast<int32_t>(list ? list->size() : 0); })
        .Method("Get", [](const Curves& list, int32_t index) {
            // With three curves, 0 to 2 give an element, while -1, 3 and a null list give an empty
            // CurveObject rather than an error. std::ssize keeps the comparison signed.
            return list && index >= 0 && index < std::ssize(*list) ? (*list)[index] : CurveObject();
        });
    using Floats = std::shared_ptr<std::vector<float>>;
    binder.Class<std::vector<float>>("FloatList", lua::Audience::Maps)
        .Property("length", [](const Floats& list) { return static_cast<int32_t>(list ? list->size() : 0); })
        .Method("Get", [](const Floats& list, int32_t index) {
            // Out of range reads as 0, the same as a stored 0; length tells the two apart.
            return list && index >= 0 && index < std::ssize(*list) ? (*list)[index] : 0.0f;
        });
    // Registered without members: scripts can hold a matrix and assign it as a whole, but not
    // reach into it.
    binder.Class<Matrix4x4>("Matrix4x4", lua::Audience::Maps);
}

std::optional<PropertyValue> ToPropertyValue(lua_State* L, int index, ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return std::nullopt;
        case ValueKind::Bool: return Take<bool>(L, index);
        // Kept out of the default branch because that one goes through a double, which is exact
        // for whole numbers only up to 2^53: 9007199254740993 would arrive as 9007199254740992.
        case ValueKind::Int64: return Take<int64_t>(L, index);
        case ValueKind::Vector2: return Take<Vector2>(L, index);
        case ValueKind::Vector3: return Take<Vector3>(L, index);
        case ValueKind::Vector4: return Take<Vector4>(L, index);
        case ValueKind::Quaternion: return Take<Quaternion>(L, index);
        case ValueKind::Color: return Take<Color>(L, index);
        case ValueKind::Curve: return TakeObject<Curve>(L, index);
        case ValueKind::CurveList: return TakeObject<std::vector<CurveObject>>(L, index);
        case ValueKind::FloatList: return TakeObject<std::vector<float>>(L, index);
        case ValueKind::Gradient: return TakeObject<ColorGradient>(L, index);
        case ValueKind::Matrix: return Take<Matrix4x4>(L, index);
        case ValueKind::IntList: return TakeWholeNumbers(L, index);
        case ValueKind::TextList: return TakeTexts(L, index);
        case ValueKind::String:
            // For a string property nil is a legal value and becomes the default PropertyValue; it
            // is not the nullopt that means refusal.
            if (lua_isnil(L, index)) return PropertyValue();
            return lua_isstring(L, index) ? std::optional<PropertyValue>(lua::Get<std::string>(L, index))
                                          : std::nullopt;
        // Handles the numeric kinds not listed above, such as Byte, Enum and Float, and NumberAs
        // fits the number to the kind. lua_isnumber also accepts text that reads as a number.
        default: return lua_isnumber(L, index) ? std::optional(NumberAs(kind, lua_tonumber(L, index))) : std::nullopt;
    }
}

// The wording completes the sentence "takes a ..." in WriteProperty's error, so each result has to
// read as a singular noun phrase.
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
        case ValueKind::IntList: return "list of whole numbers";
        case ValueKind::TextList: return "list of strings";
        default: return KindName(kind);
    }
}

}  // namespace qv
