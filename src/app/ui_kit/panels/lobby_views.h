#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv::lua {
class Binder;
}

namespace qv {

class Node;

/// The login page: a name, a password and a button. Signing in is the application's Lua ("Game.SignIn" with the name
/// and the password), which also says over the page what is missing.
class LoginView final : public Behaviour {
public:
    /// Shows the page of the current scene, making it on first use; `name` fills the field.
    static LoginView* Show(const std::string& name);

    /// Hands the name and the password to the Lua login, even when empty.
    void SignIn();

private:
    void Start() override;

    std::vector<Subscription> listening_;
};

/// One map of the lobby's list.
struct LobbyRow {
    std::string mapId;
    std::string name;
    /// How many play it, as the lobby words it.
    std::string players;
};

/// What the lobby says above its list and in place of an empty one.
struct LobbyWords {
    std::string title;
    std::string empty;
    /// Who is signed in, as the top left corner says it.
    std::string account;
};

/// The lobby: the maps that can be played, each entered with a click ("Game.EnterMap" with its id). Its search
/// button opens the Lua search ("Lobby.OpenSearch"); its refresh button asks for the list again ("Lobby.Open") and
/// is held back for a few seconds; its log-out button returns to the login ("Lobby.LogOut"). While it shows, it
/// asks for the list by itself every few seconds ("Lobby.Update"), so that the numbers of players follow those who
/// come and go; such an answer never brings a hidden lobby back.
class LobbyView final : public Behaviour {
public:
    /// Seconds for which the refresh button is held back after a press.
    static constexpr float kRefreshHold = 5;
    /// Seconds between the lists that the lobby asks for by itself.
    static constexpr float kListEvery = 5;

    /// Shows the lobby of the current scene, making it on first use, with these rows in their order.
    static LobbyView* Show(const std::vector<LobbyRow>& rows, const LobbyWords& words = {});
    /// The lobby of the current scene, if it is made.
    static LobbyView* Shown();

    /// The rows shown, below the list's content.
    std::vector<Node*> Rows() const;
    /// Asks for the list again and holds the refresh button back meanwhile.
    void Refresh();

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    Task AskAgainAndAgain();
    void Fill(const std::vector<LobbyRow>& rows, const LobbyWords& words);

    std::vector<Handle<Node>> rows_;
    std::vector<Subscription> listening_, rowClicks_;
};

/// Shows or hides the overlay of that template, below "UIPrefabs/", under the current scene's interface; made on its
/// first showing. The name is letters and digits only.
void ShowOverlay(const std::string& name, bool shown);

/// "AppPanels" for the application's Lua: `ShowOverlay(name)`, `HideOverlay(name)`, `ShowLogin(name)`, `ShowLobby(ids,
/// names, players, title, empty)`, `IsLobbyShown()`, `LobbyList()` (the node of the lobby's list, or nil) and the
/// loading page's `ShowLoading(vertical)`, `SetLoadingMapName`, `SetLoadingProgress(share, text)`, `SetLoadingTip` and
/// `CloseLoading`.
void BindAppPanels(lua::Binder& binder);

}  // namespace qv
