#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/helpers/type_name.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"

namespace qv {

namespace detail {

/// A value as users and logs see it.
template <class T>
std::string ValueText(const T& value) {
    if constexpr (std::same_as<T, bool>) {
        return std::string(BoolText(value));
    } else {
        return fmt::to_string(value);
    }
}

/// Why ConvertValue gave nothing.
template <class To, class From>
std::string ConversionError() {
    if constexpr (std::is_arithmetic_v<From>) {
        return fmt::format("the value is outside the range of {}", TypeName<To>());
    } else {
        return fmt::format("the text is not a {}", TypeName<To>());
    }
}

}  // namespace detail

/// Converts between numbers, booleans and texts; nothing if the value has no counterpart. Fractions round to even.
template <class To, class From>
std::optional<To> ConvertValue(const From& value) {
    if constexpr (std::same_as<To, From>) {
        return value;
    } else if constexpr (std::same_as<To, std::string>) {
        return detail::ValueText(value);
    } else if constexpr (!std::is_arithmetic_v<From> && std::same_as<To, bool>) {
        return ParseBool(value);
    } else if constexpr (!std::is_arithmetic_v<From>) {
        return ParseNumber<To>(value);
    } else if constexpr (std::floating_point<To> || std::same_as<To, bool>) {
        return static_cast<To>(value);
    } else {
        const long double whole = std::nearbyint(static_cast<long double>(value));  // Holds any 64-bit integer.
        const bool fits = whole >= std::numeric_limits<To>::min() && whole <= std::numeric_limits<To>::max();
        return fits ? std::optional{static_cast<To>(whole)} : std::nullopt;
    }
}

/// What the standard algorithms leave to say about lists and maps. Misuse is logged and changes nothing.
namespace plexo_ExtensionsList {

/// Copies, for walks during which the source may change.
template <class Range>
auto ToList(const Range& source) {
    return std::vector(std::begin(source), std::end(source));
}

template <class Map>
auto ToKeyList(const Map& map) {
    std::vector<std::remove_const_t<decltype(map.begin()->first)>> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

template <class Map>
auto ToValueList(const Map& map) {
    std::vector<std::remove_cvref_t<decltype(map.begin()->second)>> values;
    for (const auto& entry : map) values.push_back(entry.second);
    return values;
}

/// A vector is our array, so these copy as the lists do.
template <class Range>
auto ToArray(const Range& source) {
    return ToList(source);
}
template <class Map>
auto ToKeyArray(const Map& map) {
    return ToKeyList(map);
}
template <class Map>
auto ToValueArray(const Map& map) {
    return ToValueList(map);
}

/// Each object as a `To`, which must be a pointer type. Null stays null; an object of another type throws
/// std::bad_cast.
template <class To, class From>
    requires std::is_pointer_v<To>
std::vector<To> ToArray(const std::vector<From*>& source) {
    std::vector<To> cast;
    cast.reserve(source.size());
    for (From* object : source) {
        To target = dynamic_cast<To>(object);
        if (object && !target) {
            throw std::bad_cast();
        }
        cast.push_back(target);
    }
    return cast;
}

/// One slot for each element, empty where ConvertValue fails.
template <class To, class From>
std::vector<std::optional<To>> ToArrayConvert(const std::vector<From>& source, bool printError) {
    std::vector<std::optional<To>> slots;
    for (const From& value : source) {
        if (!slots.emplace_back(ConvertValue<To>(value)) && printError) {
            LogService::Log("ToArrayConvert error: can't convert type [{0}] To [{1}] value={2}]\n{3}", TypeName<From>(),
                            TypeName<To>(), detail::ValueText(value), detail::ConversionError<To, From>());
        }
    }
    return slots;
}

/// As the list form, for an array; its log line has no "]" after the value.
template <class To, class From, size_t N>
std::array<std::optional<To>, N> ToArrayConvert(const std::array<From, N>& source, bool printError) {
    std::array<std::optional<To>, N> slots;
    for (size_t i = 0; i < N; ++i) {
        slots[i] = ConvertValue<To>(source[i]);
        if (!slots[i] && printError) {
            LogService::Log("ToArrayConvert error: can't convert type [{0}] To [{1}] value={2}\n{3}", TypeName<From>(),
                            TypeName<To>(), detail::ValueText(source[i]), detail::ConversionError<To, From>());
        }
    }
    return slots;
}

/// Only the elements that ConvertValue can convert.
template <class To, class From>
std::vector<To> ToListConvert(const std::vector<From>& source, bool printError) {
    std::vector<To> converted;
    for (auto& slot : ToArrayConvert<To>(source, printError)) {
        if (slot) converted.push_back(std::move(*slot));
    }
    return converted;
}

/// For a pointer to a container, or an optional one.
template <class Nullable>
bool IsNullOrEmpty(const Nullable& container) {
    return !container || container->begin() == container->end();
}

/// An empty list is also logged, if there is a `prefix` to start the line with.
template <class T>
bool IsOutOfRange(const std::vector<T>& list, int index, std::string_view prefix = {}) {
    if (list.empty() && !prefix.empty()) {
        LogService::Log("{0}: list is empty, index={1}", prefix, index);
    }
    return index < 0 || index >= std::ssize(list);
}

template <class Map>
bool IsOutOfRange(const Map& map, const typename Map::key_type& key, std::string_view prefix = {}) {
    if (map.empty() && !prefix.empty()) {
        LogService::Log("{0}: dictionary is empty, key={1}", prefix, key);
    }
    return !map.contains(key);
}

/// -1 if there is no equal element.
template <class Range, class T>
int IndexOf(const Range& range, const T& find) {
    const auto found = std::find(std::begin(range), std::end(range), find);
    return found == std::end(range) ? -1 : static_cast<int>(std::distance(std::begin(range), found));
}

/// The first match, or a default value.
template <class T, class Predicate>
T Find(const std::vector<T>& list, Predicate match) {
    const auto found = std::ranges::find_if(list, match);
    return found == list.end() ? T{} : *found;
}

template <class T, class Predicate>
void RemoveOne(std::vector<T>& list, Predicate match) {
    if (const auto found = std::ranges::find_if(list, match); found != list.end()) {
        list.erase(found);
    }
}

/// An array keeps its length, so the first match becomes a default value instead.
template <class T, size_t N, class Predicate>
void RemoveOne(std::array<T, N>& array, Predicate match) {
    if (const auto found = std::ranges::find_if(array, match); found != array.end()) {
        *found = T{};
    }
}

/// Makes `list` a copy of `other`, a list or an array.
template <class T>
void CopyFrom(std::vector<T>& list, std::span<const std::type_identity_t<T>> other) {
    list.assign(other.begin(), other.end());
}

/// Removes every element equal to `tag`.
template <class T>
void Trim(std::vector<T>& list, const std::type_identity_t<T>& tag) {
    std::erase(list, tag);
}

/// Rotates by one place: toward the front for a positive offset, otherwise toward the back.
template <class T>
void MoveValues(std::vector<T>& list, int moveOffset) {
    if (list.size() > 1) {
        std::rotate(list.begin(), moveOffset > 0 ? list.begin() + 1 : list.end() - 1, list.end());
    }
}

template <class T>
void SwapValue(std::vector<T>& list, int sourceIndex, int destinationIndex) {
    if (list.size() < 2) {
        return;
    }
    if (sourceIndex == destinationIndex) {
        LogService::Log("Exchange error: sourceIndex == destinationIndex");
    } else if (IsOutOfRange(list, sourceIndex) || IsOutOfRange(list, destinationIndex)) {
        LogService::Log("Exchange error: out of range sourceIndex={0} destinationIndex={1} Count={2}", sourceIndex,
                        destinationIndex, list.size());
    } else {
        std::iter_swap(list.begin() + sourceIndex, list.begin() + destinationIndex);
    }
}

/// A dump for logs, four items a line.
template <class T>
std::string ToSerializeString(const std::vector<T>& list, int maxLogItemLength) {
    std::string text;
    for (int i = 0; i < std::ssize(list) && i < maxLogItemLength; ++i) {
        text += fmt::format("[{}]{}{}", i, detail::ValueText<T>(list[i]), i % 4 == 3 ? '\n' : '\t');
    }
    return text;
}

/// A dump for logs, three items a line. Of anything but numbers and booleans it shows only the type.
template <class Map, class Value = typename Map::mapped_type>
std::string ToSerializeString(const Map& map, int maxLogItemLength) {
    std::string text;
    int count = 0;
    for (auto entry = map.begin(); entry != map.end() && count < maxLogItemLength; ++entry) {
        text += fmt::format("[{}]", entry->first);
        if constexpr (std::is_arithmetic_v<Value>) {
            text += detail::ValueText(entry->second);
        } else {
            text += TypeName<Value>();
        }
        text += ++count % 3 == 0 ? '\n' : '\t';
    }
    return text;
}

template <class Range>
std::string ToContactString(const Range& range, std::string_view contactFlag) {
    std::vector<std::string> texts;
    for (const auto& value : range) texts.push_back(detail::ValueText(value));
    return fmt::format("{}", fmt::join(texts, contactFlag));
}

}  // namespace plexo_ExtensionsList

namespace plexo_ExtensionsUtility {

/// Stores `me` in `other` and answers what `other` held: `a = SwapValue(a, b)` exchanges two variables.
template <class T>
T SwapValue(T me, T& other) {
    return std::exchange(other, std::move(me));
}

/// Keys that `map` already holds keep their values. No `other` is logged.
template <class Map>
void AddRange(Map& map, const Map* other) {
    if (!other) {
        LogService::Log("Dictionary AddRange error: invalid param");
        return;
    }
    for (const auto& entry : *other) {
        if (!map.insert(entry).second) {
            LogService::Log("Dictionary AddRange error: duplicate key={0}", entry.first);
        }
    }
}
template <class Map>
void AddRange(Map& map, const Map& other) {
    AddRange(map, &other);
}

template <class Map>
void RemoveRange(Map& map, const std::vector<typename Map::key_type>* keys) {
    if (!keys) {
        LogService::Log("Dictionary RemoveRange[List] error: invalid param");
        return;
    }
    for (const auto& key : *keys) {
        if (map.erase(key) == 0) {
            LogService::Log("Dictionary RemoveRange[List] error: not found key={0}", key);
        }
    }
}
template <class Map>
void RemoveRange(Map& map, const std::vector<typename Map::key_type>& keys) {
    RemoveRange(map, &keys);
}

}  // namespace plexo_ExtensionsUtility

namespace ExtendHelper {

/// The value under `key`, made by default and stored first if there is none; null without a map. Any map whose
/// `operator[]` makes a missing value will do.
template <class Map, class Key>
auto* GetOrCreate(Map* map, const Key& key) {
    return map ? &(*map)[key] : nullptr;
}

}  // namespace ExtendHelper

}  // namespace qv
