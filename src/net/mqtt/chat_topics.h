#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The broker's topics (docs/chat.md). Every id that goes into one is a chat id: the broker's access list trusts the
/// levels that name a sender, so an id must not be able to add a level or a wildcard.
namespace qv::ChatTopics {

/// The IM service's name as a sender; no account can have it.
inline constexpr std::string_view kService = "@im";

/// The longest chat id, in bytes.
inline constexpr size_t kLongestId = 64;

/// Letters, digits, "_", "-" and "." only, 1 to kLongestId of them.
bool IsChatId(std::string_view id);

/// What a user receives: "qv/user/<to>/<from>/<kind>".
std::string ToUser(std::string_view to, std::string_view from, std::string_view kind);
/// All that a user receives.
std::string Inbox(std::string_view user);
/// A request to the IM service: "qv/im/<from>/<kind>".
std::string ToService(std::string_view from, std::string_view kind);
/// A message said in a room: "qv/room/<room>/<from>".
std::string InRoom(std::string_view room, std::string_view from);
/// All that is said in a room.
std::string Room(std::string_view room);
/// The retained presence of a user.
std::string Presence(std::string_view user);
/// Every user's presence.
std::string AllPresence();

/// A topic split into its sender and kind, and for a room its room.
struct Parsed {
    enum class Channel { User, Room, Presence, Service } channel;
    std::string to;  ///< The addressee, or the room.
    std::string from;
    std::string kind;
};
std::optional<Parsed> Parse(std::string_view topic);

}  // namespace qv::ChatTopics
