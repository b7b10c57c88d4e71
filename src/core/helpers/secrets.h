#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

/// `bytes` bytes from the system's cryptographic generator, as twice as many lower-case hexadecimal digits: keys,
/// tokens and passwords that nobody may guess. Throws std::runtime_error if the generator has nothing to give.
std::string RandomSecret(size_t bytes);

/// Whether `given` is `secret`, in a time that tells nothing of how much of it was right. An empty secret matches
/// nothing, so that a key left unset opens no door.
bool IsSameSecret(std::string_view given, std::string_view secret);

}  // namespace qv
