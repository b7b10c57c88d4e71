#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace qv {

class Node;

/// The in-game settings menu, on each page of the game-settings panel: four tabs, and the buttons to respawn, quit,
/// continue and close. Closing hides the whole panel (the page's parent).
class SettingController final : public Behaviour {
public:
    /// The settings button's toggle, which is on while the menu is open.
    static ui::Toggle* Open_tog() { return openTog_.Get(); }
    /// The menu that exists at the moment, or null.
    static SettingController* InitSign() { return initSign_.Get(); }
    /// Stores the settings button's toggle.
    static void InitUiSetting(ui::Toggle* toggle) { openTog_ = toggle; }
    /// Enables or disables the respawn button, now and in menus made later.
    static void RebornBtnStatus(bool show);
    static bool RebornEnable() { return rebornEnable_; }

    void CloseClick();
    void ContinueClick() { CloseClick(); }
    /// In the client, leaves the game; then closes the menu.
    void QuitClick();
    /// Lets the scripts' mouse lock go and lets the local avatar die.
    void ReverClik();
    void PlayerToggle(bool active);
    void SettingToogle(bool active);
    void HelpToogle(bool active);
    void ShareToggle(bool active);

    ui::Toggle* Tab(int index) const { return tabs_[index].Get(); }
    ui::Button* QuitButton() const { return quit_.Get(); }
    ui::Button* CloseButton() const { return close_.Get(); }
    ui::Button* ReverButton() const { return rever_.Get(); }

private:
    enum TabIndex { kPlayer, kSetting, kHelp, kShare, kTabCount };

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void ShowTab(int index, bool shown);
    /// Fills the player page with the name that the game shows and the user code that friends ask by.
    void ShowPlayer();

    static inline Handle<ui::Toggle> openTog_;
    static inline Handle<SettingController> initSign_;
    /// The respawn button of each page that exists: the panel has one page for each orientation of the screen.
    static inline std::vector<Handle<ui::Button>> reverBtns_;
    static inline bool rebornEnable_ = true;

    Handle<ui::Toggle> tabs_[kTabCount];
    Handle<Node> marks_[kTabCount];
    Handle<Node> views_[kTabCount];
    Handle<ui::Button> rever_, quit_, continue_, close_;
    std::vector<Subscription> listening_;
};

}  // namespace qv
