#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

/// What the application's panels ask of the shell above them, which fills these in at start-up.
struct UiKitHooks {
    static UiKitHooks& Get();

    /// Ends the player's stay in the room: back to the lobby, or out of the program when a launcher started it.
    std::function<void()> leaveRoom;
    /// The loading page's quit: leaves the game while its map loads, once the room has let the player in.
    std::function<void()> quitLoading;
    /// The loading tips of the configuration, in the language of the process.
    std::function<std::vector<std::string>()> loadingTips;
    /// Collects the garbage of the application state and lets unused assets go.
    std::function<void()> clearMemory;
    /// Asks the host app to turn the screen to portrait.
    std::function<void()> turnToPortrait;
};

}  // namespace qv
