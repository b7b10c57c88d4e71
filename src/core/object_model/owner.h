#pragma once

#include <cstdint>

namespace qv {

// An owner names a world. A room server has only the first, a networked client only the second; Studio and local games
// run both.
inline constexpr int32_t SERVER_OWNER = 1;
inline constexpr int32_t CLIENT_OWNER = 2;
/// No world; to the event service, both.
inline constexpr int32_t NONE_OWNER = -1;

/// One T for each world. Every owner but the server's counts as the client's.
template <class T>
struct PerWorld {
    T& operator[](int32_t owner) { return owner == SERVER_OWNER ? server : client; }
    const T& operator[](int32_t owner) const { return owner == SERVER_OWNER ? server : client; }

    T server{};
    T client{};
};

}  // namespace qv
