#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

struct lua_State;

namespace qv {

/// A value on its way to a script, for code that knows nothing of Lua. It converts from whatever events carry.
class ScriptValue {
public:
    /// Arrives as a zero-based list.
    using List = std::vector<ScriptValue>;
    /// Arrives as a table with these fields.
    using Record = std::vector<std::pair<std::string, ScriptValue>>;
    /// Pushes exactly one value: the way to hand over an object of a bound class.
    using Pusher = std::function<void(lua_State*)>;

    /// Nil.
    ScriptValue() = default;

    /// 64-bit integers keep all their bits; other numbers and enumerations arrive as Lua numbers.
    template <class T>
        requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    ScriptValue(T value) {
        if constexpr (std::same_as<T, bool> || std::same_as<T, int64_t> || std::same_as<T, uint64_t>) {
            value_ = value;
        } else {
            value_ = static_cast<double>(value);
        }
    }

    ScriptValue(const char* text) : value_(std::string(text)) {}
    ScriptValue(std::string_view text) : value_(std::string(text)) {}
    ScriptValue(std::string text) : value_(std::move(text)) {}
    ScriptValue(Vector2 vector) : value_(vector) {}
    ScriptValue(Vector3 vector) : value_(vector) {}
    ScriptValue(Record record) : value_(std::move(record)) {}
    explicit ScriptValue(Pusher pusher) : value_(std::move(pusher)) {}

    template <class T>
    ScriptValue(const std::vector<T>& items) : value_(List(items.begin(), items.end())) {}
    template <class T>
    ScriptValue(const std::optional<T>& value) : ScriptValue(value ? ScriptValue(*value) : ScriptValue()) {}

    void Push(lua_State* L) const;
    /// The number that it holds, if it is one.
    std::optional<double> Number() const {
        const double* number = std::get_if<double>(&value_);
        return number ? std::optional(*number) : std::nullopt;
    }

private:
    std::variant<std::monostate, bool, double, int64_t, uint64_t, std::string, Vector2, Vector3, List, Record, Pusher>
        value_;
};

}  // namespace qv
