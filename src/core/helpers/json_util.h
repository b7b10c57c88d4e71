#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/decode_error.h"

/// JSON text for whatever nlohmann::json converts: records that declare their members to it, and lists of them.
/// This header is slow to compile: include it only from source files.
namespace qv::JsonUtil {

/// Compact; bytes that are not UTF-8 are replaced.
template <class T>
std::string toJson(const T& value) {
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
std::string toJson(const std::optional<T>& value) {
    return value ? toJson(*value) : "null";
}

/// Nothing for "null". Throws DecodeError if the text is not JSON or does not fit the type.
template <class T>
std::optional<T> fromJson(std::string_view text) {
    try {
        const auto json = nlohmann::json::parse(text);
        return json.is_null() ? std::nullopt : std::optional{json.get<T>()};
    } catch (const nlohmann::json::exception& error) {
        throw DecodeError(error.what());
    }
}

}  // namespace qv::JsonUtil
