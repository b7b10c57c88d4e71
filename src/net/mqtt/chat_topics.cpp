/*
 * Builds the MQTT topics of the chat and takes received ones apart again. The builders and Parse
 * must agree on the order and number of levels, so a change to one format needs the matching
 * change in Parse.
 */
#include "net/mqtt/chat_topics.h"

#include <fmt/format.h>

#include <vector>

namespace qv::ChatTopics {
namespace {

// Empty levels are kept: "a//b" gives three and "" gives one. The views point into the topic,
// which must outlive them.
std::vector<std::string_view> Levels(std::string_view topic) {
    std::vector<std::string_view> levels;
    for (size_t start = 0;;) {
        const size_t end = topic.find('/', start);
        // On the last level end is npos, and substr cuts the oversized count at the end of the
        // text.
        levels.push_back(topic.substr(start, end - start));
        if (end == std::string_view::npos) return levels;
        start = end + 1;
    }
}

}  // namespace

// Refusing '/', '+' and '#' keeps an id to one level and free of wildcards; the builders insert
// ids unchecked.
bool IsChatId(std::string_view id) {
    if (id.empty() || id.size() > kLongestId) return false;
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::string ToUser(std::string_view to, std::string_view from, std::string_view kind) {
    return fmt::format("qv/user/{}/{}/{}", to, from, kind);
}

// The addressee precedes the sender in ToUser, so this one filter catches every sender and kind.
std::string Inbox(std::string_view user) {
    return fmt::format("qv/user/{}/#", user);
}

std::string ToService(std::string_view from, std::string_view kind) {
    return fmt::format("qv/im/{}/{}", from, kind);
}

std::string InRoom(std::string_view room, std::string_view from) {
    return fmt::format("qv/room/{}/{}", room, from);
}

std::string Room(std::string_view room) {
    return fmt::format("qv/room/{}/+", room);
}

std::string Presence(std::string_view user) {
    return fmt::format("qv/presence/{}", user);
}

std::string AllPresence() {
    return "qv/presence/+";
}

// The level count must match exactly: "qv/user/bob/ann/text" has five and parses as User with bob,
// ann and text, while a sixth level gives nullopt.
std::optional<Parsed> Parse(std::string_view topic) {
    const std::vector<std::string_view> levels = Levels(topic);
    if (levels.size() < 3 || levels[0] != "qv") return std::nullopt;
    const std::string_view channel = levels[1];
    if (channel == "user" && levels.size() == 5) {
        return Parsed{Parsed::Channel::User, std::string(levels[2]), std::string(levels[3]), std::string(levels[4])};
    }
    if (channel == "room" && levels.size() == 4) {
        return Parsed{Parsed::Channel::Room, std::string(levels[2]), std::string(levels[3]), {}};
    }
    if (channel == "presence" && levels.size() == 3) {
        return Parsed{Parsed::Channel::Presence, {}, std::string(levels[2]), {}};
    }
    if (channel == "im" && levels.size() == 4) {
        return Parsed{Parsed::Channel::Service, {}, std::string(levels[2]), std::string(levels[3])};
    }
    return std::nullopt;
}

}  // namespace qv::ChatTopics
