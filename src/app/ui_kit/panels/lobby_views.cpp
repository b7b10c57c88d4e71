/*
 * Links the login page, the lobby, the loading page and simple overlays with the application's Lua
 * side in both directions. Buttons and the lobby's timer call Lua functions, and Lua drives the
 * panels through the `AppPanels` table. Login, lobby and popup are looked up under the current
 * scene's interface and made only when absent, so they need that interface to exist. While
 * enabled, the lobby keeps asking for its list; a list with the same maps in the same order only
 * updates the texts of its rows, and another one rebuilds them.
 */
#include "app/ui_kit/panels/lobby_views.h"

#include "app/session/game_session_hooks.h"
#include "app/ui_kit/behaviours/pointer_behaviours.h"
#include "app/ui_kit/panels/loading_view.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

constexpr const char* kLoginPanel = "UIPrefabs/LoginPanel";
constexpr const char* kLobbyPanel = "UIPrefabs/LobbyPanel";
constexpr const char* kNameField = "Body/Name";
constexpr const char* kPasswordField = "Body/Password";
constexpr const char* kRowTemplate = "List/Viewport/Content/Row";
/// The smallest size, in units, to which a map's long name shrinks in its row.
constexpr float kSmallestNameSize = 16;

/// The panel of that kind under the current scene's interface, made from its template the first time.
template <class View>
View* FindOrMake(const char* path) {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    if (!handle) {
        LogService::Log("uiCanvas is null");
        return nullptr;
    }
    // Hidden panels are searched too; otherwise each showing after a hiding would add another
    // copy.
    if (View* view = handle->GetNode().GetComponentInChildren<View>(Inactive::Include)) {
        view->GetNode().SetActive(true);
        return view;
    }
    Node* panel = ui::LoadUiPrefab(path, &handle->GetNode());
    return panel ? panel->GetComponent<View>() : nullptr;
}

}  // namespace

LoginView* LoginView::Show(const std::string& name) {
    LoginView* view = FindOrMake<LoginView>(kLoginPanel);
    if (!view) return nullptr;
    // The field is overwritten at every showing, also by an empty name.
    if (ui::InputField* field = ui::PartAt<ui::InputField>(view->GetNode(), kNameField))
        field->SetTextWithoutNotify(name);
    return view;
}

// The Enter button and a submit in either field lead to the same sign-in, so the player need not
// reach for the button.
void LoginView::Start() {
    if (ui::Button* enter = ui::PartAt<ui::Button>(GetNode(), "Body/Enter")) {
        listening_.push_back(enter->onClick.Connect([this] { SignIn(); }));
    }
    for (const char* path : {kNameField, kPasswordField}) {
        if (ui::InputField* field = ui::PartAt<ui::InputField>(GetNode(), path)) {
            listening_.push_back(field->onSubmit.Connect([this](const std::string&) { SignIn(); }));
        }
    }
}

void LoginView::SignIn() {
    const ui::InputField* field = ui::PartAt<ui::InputField>(GetNode(), kNameField);
    if (!field) return;
    const ui::InputField* password = ui::PartAt<ui::InputField>(GetNode(), kPasswordField);
    // Lua receives two arguments in every case: a missing password field sends an empty string,
    // whereas a missing name field has already ended the call.
    CallApplicationLua({"Game", "SignIn"}, {field->GetText(), password ? password->GetText() : std::string()});
}

// Finds a hidden lobby as well and never makes one, so a caller who means visible has to test the
// node's activity, as `IsLobbyShown` does.
LobbyView* LobbyView::Shown() {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    return handle ? handle->GetNode().GetComponentInChildren<LobbyView>(Inactive::Include) : nullptr;
}

void LobbyView::Start() {
    if (ui::Button* search = ui::PartAt<ui::Button>(GetNode(), "Search")) {
        listening_.push_back(search->onClick.Connect([] { CallApplicationLua({"Lobby", "OpenSearch"}); }));
    }
    if (ui::Button* refresh = ui::PartAt<ui::Button>(GetNode(), "Refresh")) {
        listening_.push_back(refresh->onClick.Connect([this] { Refresh(); }));
    }
    if (ui::Button* logOut = ui::PartAt<ui::Button>(GetNode(), "LogOut")) {
        listening_.push_back(logOut->onClick.Connect([] { CallApplicationLua({"Lobby", "LogOut"}); }));
    }
}

void LobbyView::OnEnable() {
    // Clears the tasks first, so that enabling the lobby again cannot leave two loops asking side
    // by side.
    Tasks().StopAll();
    Tasks().Start([this] { return AskAgainAndAgain(); });
}

// A hidden lobby asks no more: the answer would show it again, over the page that hid it.
void LobbyView::OnDisable() {
    Tasks().StopAll();
}

Task LobbyView::AskAgainAndAgain() {
    for (;;) {
        // The wait comes before the request, so a lobby just shown with fresh rows does not ask
        // again at once. The loop has no end of its own and relies on `OnDisable` to stop it.
        co_await WaitSeconds(kListEvery);
        CallApplicationLua({"Lobby", "Update"});
    }
}

void LobbyView::Refresh() {
    Node* wait = GetNode().Find("Refresh/Wait");
    CountDown* countDown = wait ? wait->GetComponent<CountDown>() : nullptr;
    // The button is held only when there is a countdown that knows it; without one the request
    // below still goes out, just with no hold.
    if (countDown && countDown->sendCodeBtn) {
        countDown->sendCodeBtn->SetInteractable(false);
        wait->SetActive(true);
        countDown->Times = kRefreshHold;
    }
    CallApplicationLua({"Lobby", "Update"});
}

LobbyView* LobbyView::Show(const std::vector<LobbyRow>& rows, const LobbyWords& words) {
    // This also activates a hidden lobby, which starts its regular asking again; a lobby already
    // active merely gets the new content.
    LobbyView* view = FindOrMake<LobbyView>(kLobbyPanel);
    if (view) view->Fill(rows, words);
    return view;
}

std::vector<Node*> LobbyView::Rows() const {
    std::vector<Node*> rows;
    for (const Handle<Node>& row : rows_) {
        // Rows whose node has gone are left out. The count then differs from the rows filled in,
        // which makes `Fill` rebuild the list when the same maps arrive again.
        if (Node* node = row.Get()) rows.push_back(node);
    }
    return rows;
}

void LobbyView::Fill(const std::vector<LobbyRow>& rows, const LobbyWords& words) {
    // An empty title leaves the present one in place, whereas the account and the text for an
    // empty list are overwritten even with nothing.
    if (auto* title = ui::PartAt<ui::Text>(GetNode(), "Title"); title && !words.title.empty()) {
        title->SetText(words.title);
    }
    if (auto* account = ui::PartAt<ui::Text>(GetNode(), "Account")) {
        account->SetTruncate(true);
        account->SetText(words.account);
    }
    if (Node* empty = GetNode().Find("List/Empty")) {
        empty->SetActive(rows.empty());
        if (auto* text = empty->GetComponent<ui::Text>()) text->SetText(words.empty);
    }
    // The same maps in the same order keep their rows, so that a list asked for by itself never takes a row from
    // under the pointer.
    const std::vector<Node*> shown = Rows();
    // Rows are matched by node name: map "42" is the row "Row 42". The prefix must stay the same
    // as in the `SetName` call below, or each answer would rebuild the list.
    const bool same =
        shown.size() == rows.size() && std::ranges::equal(shown, rows, [](Node* row, const LobbyRow& map) {
            return row->Name() == "Row " + map.mapId;
        });
    if (same) {
        for (size_t i = 0; i < rows.size(); ++i) {
            // Only the texts can have changed here. The click handlers hold map ids, which are the
            // same, so they stay connected.
            if (ui::Text* name = ui::PartAt<ui::Text>(*shown[i], "Name")) name->SetText(rows[i].name);
            if (ui::Text* players = ui::PartAt<ui::Text>(*shown[i], "Players")) players->SetText(rows[i].players);
        }
        return;
    }
    // The click connections go before the nodes whose buttons they listen to.
    rowClicks_.clear();
    for (const Handle<Node>& row : rows_) {
        // Destroyed at once rather than later, so that old rows do not stand in the list beside
        // the new copies.
        if (Node* node = row.Get()) node->DestroyImmediate();
    }
    rows_.clear();
    // Copies become siblings of this template, but their longer names keep the path "Row" for the
    // template alone.
    Node* rowTemplate = GetNode().Find(kRowTemplate);
    if (!rowTemplate) return;
    // A name too long for two lines of its row shrinks, and past the smallest size drops the lines that do not fit,
    // rather than reach into the rows beside it.
    if (ui::Text* name = ui::PartAt<ui::Text>(*rowTemplate, "Name"); name && !name->AutoSize()) {
        // The template's own font size becomes the upper bound, so short names look as before. The
        // settings stay on the template and pass to each copy, and the `AutoSize` test skips this
        // at later fills.
        name->SetAutoSizeBounds(kSmallestNameSize, name->FontSize());
        name->SetAutoSize(true);
        name->SetTruncate(true);
    }
    for (const LobbyRow& row : rows) {
        Node& copy = rowTemplate->Clone(rowTemplate->Parent());
        copy.SetName("Row " + row.mapId);
        copy.SetActive(true);
        if (ui::Text* name = ui::PartAt<ui::Text>(copy, "Name")) name->SetText(row.name);
        if (ui::Text* players = ui::PartAt<ui::Text>(copy, "Players")) players->SetText(row.players);
        if (ui::Button* enter = copy.GetComponent<ui::Button>()) {
            // The id is captured by value, because `rows` belongs to the caller and may be gone by
            // the time of the click.
            rowClicks_.push_back(enter->onClick.Connect([mapId = row.mapId] {
                CallApplicationLua({"Game", "EnterMap"}, {mapId});
            }));
        }
        rows_.emplace_back(&copy);
    }
}

// The name "Shop" leads to "UIPrefabs/Shop", while "Shop/Row", "../Shop" and an empty name end
// with a warning.
void ShowOverlay(const std::string& name, bool shown) {
    // Only a plain name, so that the Lua side reaches the templates of the interface folder and nothing else.
    if (name.empty() ||
        !std::ranges::all_of(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
        LogService::LogWarning("No overlay {0}", name);
        return;
    }
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    if (!handle) return;
    // Later calls find the overlay by this name, so the root of the loaded template has to carry
    // it.
    Node* overlay = handle->GetNode().Find(name);
    // Hiding an overlay that was never made loads nothing.
    if (!overlay && shown) overlay = ui::LoadUiPrefab("UIPrefabs/" + name, &handle->GetNode());
    if (overlay) overlay->SetActive(shown);
}

void BindAppPanels(lua::Binder& binder) {
    using Words = std::vector<std::string>;
    binder.Table("AppPanels", lua::Audience::Application)
        .Function("ShowLogin", [](const std::string& name) { LoginView::Show(name); })
        .Function(
            "ShowLobby",
            [](const Words& ids, const Words& names, const Words& players, const std::string& title,
               const std::string& empty, const std::string& account) {
                std::vector<LobbyRow> rows;
                // The ids decide the number of rows. With three ids and two names the third row
                // gets an empty name, and names or player texts beyond the ids are ignored.
                for (size_t i = 0; i < ids.size(); ++i) {
                    rows.push_back({ids[i], i < names.size() ? names[i] : "", i < players.size() ? players[i] : ""});
                }
                LobbyView::Show(rows, {title, empty, account});
            })
        .Function(
            "IsLobbyShown",
            [] {
                const LobbyView* lobby = LobbyView::Shown();
                return lobby && lobby->GetNode().IsActiveInHierarchy();
            },
            "whether the lobby is on show")
        .Function(
            "LobbyList",
            []() -> Node* {
                LobbyView* lobby = LobbyView::Shown();
                return lobby ? lobby->GetNode().Find("List") : nullptr;
            },
            "the node of the lobby's list, or nil")
        .Function("ShowLoading", &LoadingView::Show)
        .Function("CloseLoading", &LoadingView::Close)
        .Function("SetLoadingMapName",
                  [](const std::string& name) {
                      // The loading setters make the page when there is none but leave it hidden,
                      // so Lua has to call `ShowLoading` for it to be seen.
                      if (LoadingView* view = LoadingView::Instance()) view->SetMapName(name);
                  })
        .Function("SetLoadingProgress",
                  [](float share, const std::string& text) {
                      if (LoadingView* view = LoadingView::Instance()) view->SetProgress(share, text);
                  })
        .Function(
            "ShowPopup",
            [](const std::string& text) {
                // Uses the popup already under this interface, hidden or not, so repeated messages
                // do not pile up panels.
                if (PopupPanel* popup = FindOrMake<PopupPanel>("UIPrefabs/PopupPanel")) popup->Show(text, {}, {});
            },
            "text: a message with its OK and cancel buttons, over the current scene")
        .Function("ShowOverlay", [](const std::string& name) { ShowOverlay(name, true); })
        .Function("HideOverlay", [](const std::string& name) { ShowOverlay(name, false); })
        .Function("SetLoadingTip", [](const std::string& tip) {
            if (LoadingView* view = LoadingView::Instance()) view->SetTip(tip);
        });
}

}  // namespace qv
