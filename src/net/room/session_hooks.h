#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// What a connection tells and asks the application above it. A hook left alone does nothing.
struct SessionHooks {
    /// Records an analytics point; `extras` are its fields from "ext02" on. Main thread.
    std::function<void(std::string_view point, const std::vector<std::string>& extras)> recordPoint =
        [](std::string_view, const std::vector<std::string>&) {};

    /// Shows the dialogue from which the player leaves a room whose connection was dropped. Main thread.
    std::function<void(std::string_view title, const std::string& description)> quitDialogue =
        [](std::string_view, const std::string&) {};

    /// Before that dialogue, when the server's host has said that nothing listens at its port any more, or a server
    /// that took the port knows nothing of the connection: the server process has ended with its room. Main thread.
    std::function<void()> serverGone = [] {};

    /// The player's GUID, whose hash the handshake carries. An owner that has none makes one up here. Main thread.
    std::function<std::string()> playerGuid = [] { return std::string(); };

    /// A datagram came from the server. Socket thread.
    std::function<void()> onDatagram = [] {};

    /// Heartbeats pause while this is true. Socket thread.
    std::function<bool()> isBackGround = [] { return false; };

    /// Traffic is counted and reported while this is true. Either thread.
    std::function<bool()> isGetFlow = [] { return false; };
};

}  // namespace qv
