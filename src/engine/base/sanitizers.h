#pragma once

namespace qv {

/// Whether this build runs under the address sanitizer, which finds a use after free only in the heap's own memory:
/// pools of our own hand their blocks straight to the heap there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

}  // namespace qv
