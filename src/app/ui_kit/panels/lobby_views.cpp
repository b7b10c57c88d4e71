#include "app/ui_kit/panels/lobby_views.h"

#include "app/session/game_session_hooks.h"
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
constexpr const char* kRowTemplate = "List/Viewport/Content/Row";

/// The panel of that kind under the current scene's interface, made from its template the first time.
template <class View>
View* FindOrMake(const char* path) {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    if (!handle) {
        LogService::Log("uiCanvas is null");
        return nullptr;
    }
    if (View* view = handle->GetNode().GetComponentInChildren<View>(Inactive::Include)) {
        view->GetNode().SetActive(true);
        return view;
    }
    Node* panel = ui::LoadUiPrefab(path, &handle->GetNode());
    return panel ? panel->GetComponent<View>() : nullptr;
}

template <class T>
T* Part(const Node& root, std::string_view path) {
    const Node* node = root.Find(path);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

LoginView* LoginView::Show(const std::string& name) {
    LoginView* view = FindOrMake<LoginView>(kLoginPanel);
    if (!view) return nullptr;
    if (ui::InputField* field = Part<ui::InputField>(view->GetNode(), kNameField)) field->SetTextWithoutNotify(name);
    return view;
}

void LoginView::Start() {
    if (ui::Button* enter = Part<ui::Button>(GetNode(), "Body/Enter")) {
        listening_.push_back(enter->onClick.Connect([this] { SignIn(); }));
    }
    if (ui::InputField* field = Part<ui::InputField>(GetNode(), kNameField)) {
        listening_.push_back(field->onSubmit.Connect([this](const std::string&) { SignIn(); }));
    }
}

void LoginView::SignIn() {
    const ui::InputField* field = Part<ui::InputField>(GetNode(), kNameField);
    if (!field || field->GetText().empty()) return;
    CallApplicationLua("Game", "SignIn", {field->GetText()});
}

LobbyView* LobbyView::Show(const std::vector<LobbyRow>& rows) {
    LobbyView* view = FindOrMake<LobbyView>(kLobbyPanel);
    if (view) view->Fill(rows);
    return view;
}

std::vector<Node*> LobbyView::Rows() const {
    std::vector<Node*> rows;
    for (const Handle<Node>& row : rows_) {
        if (Node* node = row.Get()) rows.push_back(node);
    }
    return rows;
}

void LobbyView::Fill(const std::vector<LobbyRow>& rows) {
    listening_.clear();
    for (const Handle<Node>& row : rows_) {
        if (Node* node = row.Get()) node->DestroyImmediate();
    }
    rows_.clear();
    Node* rowTemplate = GetNode().Find(kRowTemplate);
    if (!rowTemplate) return;
    for (const LobbyRow& row : rows) {
        Node& copy = rowTemplate->Clone(rowTemplate->Parent());
        copy.SetName("Row " + row.mapId);
        copy.SetActive(true);
        if (ui::Text* name = Part<ui::Text>(copy, "Name")) name->SetText(row.name);
        if (ui::Text* players = Part<ui::Text>(copy, "Players")) players->SetText(row.players);
        if (ui::Button* enter = copy.GetComponent<ui::Button>()) {
            listening_.push_back(
                enter->onClick.Connect([mapId = row.mapId] { CallApplicationLua("Game", "EnterMap", {mapId}); }));
        }
        rows_.emplace_back(&copy);
    }
}

void BindAppPanels(lua::Binder& binder) {
    using Words = std::vector<std::string>;
    binder.Table("AppPanels", lua::Audience::Application)
        .Function("ShowLogin", [](const std::string& name) { LoginView::Show(name); })
        .Function("ShowLobby", [](const Words& ids, const Words& names, const Words& players) {
            std::vector<LobbyRow> rows;
            for (size_t i = 0; i < ids.size(); ++i) {
                rows.push_back({ids[i], i < names.size() ? names[i] : "", i < players.size() ? players[i] : ""});
            }
            LobbyView::Show(rows);
        });
}

}  // namespace qv
