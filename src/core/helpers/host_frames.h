#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The frames that the program and a host app exchange over their socket: a four-byte big-endian length, then that
// many bytes of UTF-8 JSON. The program sends {"call": NAME, "args": [...]}; the host sends
// {"to": RECEIVER, "call": NAME, "text": TEXT}, with "text" left out for a message without an argument.
namespace qv::host_frames {

/// A frame above this many bytes is refused, whichever side sends it.
constexpr size_t kLargestFrame = 64 * 1024;

enum class Status {
    Frame,
    /// A frame above `kLargestFrame`: its bytes were read and dropped.
    TooLarge,
    /// The peer closed the socket, or it failed.
    Closed,
};

/// Writes one frame whole. False if the frame is too large or the peer is gone.
[[nodiscard]] bool Write(int socket, std::string_view body);

/// Reads the next frame into `body`, waiting for it.
Status Read(int socket, std::string& body);

}  // namespace qv::host_frames
