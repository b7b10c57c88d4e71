#pragma once

#include <string>
#include <string_view>

namespace qv {

class Node;

/// The application's own panels of a game: each is made from its template on first use, kept in a slot and shown
/// again later. A slot whose object has gone counts as empty, so that panel is made again. Main thread only.
namespace LoadLocalUIService {

/// The template paths of the panels, below the built-in content.
inline constexpr const char* kSettings = "UIPrefabs/Settings";
inline constexpr const char* kGameSetting = "UIPrefabs/panelGamesetting";
inline constexpr const char* kImTips = "UIPrefabs/IMTips";
inline constexpr const char* kImTopTips = "UIPrefabs/IMTopTips";
inline constexpr const char* kShareScreenShot = "UIPrefabs/panelSharescreenshot";
inline constexpr const char* kPopWindow = "UIPrefabs/PanelPopWindowPanel";
inline constexpr const char* kPlayerMessage = "UIPrefabs/PlayerMessage";
inline constexpr const char* kQuitPanel = "UIPrefabs/QuitPanel";
inline constexpr const char* kAddFriendPopup = "UIPrefabs/IMAddFriendPopup";

/// Makes the settings button of a game once all the map's entities have arrived. Each call makes another.
void CreateLocalUI();
/// Destroys the panels of the game that is ending, but for the screenshot panel and the pop-up window.
void DestroyLocalUI();

/// Shows the game-settings panel, with the page for the game's orientation.
void openConsole();
/// Shows the page of the game-settings panel that the orientation asks for, and names the panel.
void PanelGamesettingAdaptScreen();
/// After an orientation change: switches the page of a panel that was opened before, without showing it.
void PanelGamesettingAdaptScreenNoOpenConsole();

void openFriendApplyPanel();
void openNewApplyMsgPanel();
void openDelFriendPanel();
void openScreenShotPanel();
/// Stores the text that the window shows each time it becomes active.
void openPopWindowPanel(const std::string& details);
/// Places the card at one of the nine anchor points (0 top left to 8 bottom right), moved by the offset.
void openPlayerCtrlPanel(int AnchorPos, float Offset_x, float Offset_y);
/// Opens the new-friend-request window a second later, with the request's text.
void openNewApplyWindowPanel();
/// Writes the text of the last friend request (`FriendsState::AddMsgStr`) into the "Text" of its tip or window.
void ShowApplyText(Node* panel);

/// Tells the player why the room is gone; the dialogue's button leaves it. An empty description or heading shows the
/// template's own. While the dialogue shows, it keeps the first reason.
void QuitDialogue(std::string_view titles, const std::string& description, const std::string& heading = {});

/// The object of each slot, or null: for the screenshot feature, which hides the settings UI, and for tests.
Node* UiSettingPoint();
Node* Slot(std::string_view name);

}  // namespace LoadLocalUIService

}  // namespace qv
