#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

/// Orders field names as the web services do when they check a signature: letters without regard to case first,
/// then lower case before upper case.
bool ComesBeforeInSignature(std::string_view a, std::string_view b);

/// What a request's signature covers: its fields but "sign", in that order, each written "name=value&", followed
/// directly by the session's key. Values are taken as they are, before any encoding for the wire.
std::string SigningText(std::vector<std::pair<std::string, std::string>> fields, std::string_view key);

/// The 32 lower-case hexadecimal digits of the MD5 of `SigningText`.
std::string RequestSignature(std::vector<std::pair<std::string, std::string>> fields, std::string_view key);

}  // namespace qv
