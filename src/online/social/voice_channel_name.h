#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::voice {

/// Splits the room id from the channel's number, which may be negative.
constexpr char kChannelSeparator = '.';

/// The voice channel of a room: its id alone for the room's own channel, or the id, a '.' and the number of one of
/// its numbered channels. Each room and number has one name, and a name tells its room exactly.
inline std::string RoomChannelName(uint64_t roomId, std::string_view channel = {}) {
    std::string name = std::to_string(roomId);
    if (!channel.empty()) (name += kChannelSeparator) += channel;
    return name;
}

/// The room whose channel `name` is, as `RoomChannelName` makes it; nothing for any other text.
inline std::optional<uint64_t> RoomOfChannel(std::string_view name) {
    const size_t separator = name.find(kChannelSeparator);
    const std::string_view room = name.substr(0, separator);
    uint64_t roomId = 0;
    const auto parsed = std::from_chars(room.data(), room.data() + room.size(), roomId);
    // Written back the same, so that "09" or "+9" names no room.
    if (parsed.ec != std::errc() || parsed.ptr != room.data() + room.size() || std::to_string(roomId) != room) {
        return std::nullopt;
    }
    if (separator == std::string_view::npos) return roomId;
    const std::string_view channel = name.substr(separator + 1);
    int32_t number = 0;
    const auto read = std::from_chars(channel.data(), channel.data() + channel.size(), number);
    if (read.ec != std::errc() || read.ptr != channel.data() + channel.size() || std::to_string(number) != channel) {
        return std::nullopt;
    }
    return roomId;
}

}  // namespace qv::voice
