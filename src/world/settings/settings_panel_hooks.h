#pragma once

#include <functional>

namespace qv {

/// What the maps' scripts may ask of the in-game settings button and its panel, which the application's interface
/// fills in. Each does nothing until then, as on the room server.
struct SettingsPanelHooks {
    static SettingsPanelHooks& Get();

    /// Shows or hides the settings button, when there is one.
    std::function<void(bool show)> showButton;
    /// Opens or closes the settings panel, when there is a settings button.
    std::function<void(bool show)> showPanel;
    /// Lets the menu's respawn button be used or not, now and in menus opened later.
    std::function<void(bool show)> rebornVisible;
};

}  // namespace qv
