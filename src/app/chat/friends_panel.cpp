/*
 * Polls the shared `FriendsState` and mirrors it in rows: `Update` takes a snapshot, compares it
 * with the last one shown, and rebuilds the rows when they differ. The row buttons never touch the
 * rows; they call the script functions, and what the user sees changes once the state has. Askings
 * take another path: `Apply` sends a code and remembers it in `asked_`, until a refusal signal or
 * the code's appearance among the friends takes it out and changes the line of text.
 */
#include "app/chat/friends_panel.h"

#include <algorithm>

#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "app/ui_kit/text/ui_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "net/mqtt/chat_topics.h"
#include "net/web/network_manager.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"
#include "ui/widgets/input_field_focus_listener.h"

namespace qv {
namespace {

constexpr const char* kCodeField = "Add/Code";
constexpr const char* kApplicationRow = "List/Viewport/Content/Applications/Row";
constexpr const char* kFriendRow = "List/Viewport/Content/Friends/Row";
constexpr int32_t kAgree = 1;
constexpr int32_t kRefuse = 0;
constexpr const char* kEllipsis = "\u2026";
/// What the panel says, in the interface's language; "{0}" stands for a user code or a name.
constexpr int32_t kIgnoreText = 270504;
constexpr int32_t kUnignoreText = 270505;
constexpr int32_t kTypeCodeText = 270506;
constexpr int32_t kNoSuchCodeText = 270507;
constexpr int32_t kOwnCodeText = 270508;
constexpr int32_t kNotConnectedText = 270509;
constexpr int32_t kAskedText = 270510;
constexpr int32_t kYourCodeText = 270511;
constexpr int32_t kAcceptedText = 270512;
constexpr int32_t kFriendAlreadyText = 270513;

std::string Words(int32_t text, const std::string& name = {}) {
    std::string words = LanguageUtils::GetLanguage(text);
    // Only the first "{0}" is replaced: "{0} accepted" with "Ann" reads "Ann accepted". A text
    // without it stays as it is, and an empty name just removes it.
    if (const size_t at = words.find("{0}"); at != std::string::npos) words.replace(at, 3, name);
    return words;
}

// Hidden panels are found too, so that `Toggle` shows a closed one again instead of loading a
// second.
FriendsPanel* Find() {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    return handle ? handle->GetNode().GetComponentInChildren<FriendsPanel>(Inactive::Include) : nullptr;
}

/// A friend or applicant by the name the IM service gave, or by the id until it gave one.
template <class Item>
std::string NameOf(const Item& item) {
    // When the name comes later, the entry no longer equals the listed one, so the next `Update`
    // rebuilds the rows with it.
    return item.PlayerName.empty() ? item.IMUserId : item.PlayerName;
}

}  // namespace

void FriendsPanel::Toggle() {
    if (FriendsPanel* panel = Find()) {
        panel->GetNode().SetActive(!panel->GetNode().IsActiveInHierarchy());
        return;
    }
    if (UIGameObjectHandle* handle = UIGameObjectHandle::Instance()) {
        ui::LoadUiPrefab(kTemplate, &handle->GetNode());
    }
}

FriendsPanel* FriendsPanel::Shown() {
    FriendsPanel* panel = Find();
    return panel && panel->GetNode().IsActiveInHierarchy() ? panel : nullptr;
}

// The first check that applies decides the answer. The local ones come before the request, so an
// empty, malformed, own or befriended code is never sent.
void FriendsPanel::Apply(const std::string& userCode) {
    IMManager& chat = IMManager::Instance();
    const auto isFriend = [&](const FriendListItem& item) { return item.IMUserId == userCode; };
    if (userCode.empty()) {
        Say(Words(kTypeCodeText));
    } else if (!ChatTopics::IsChatId(userCode)) {
        Say(Words(kNoSuchCodeText, userCode));
    } else if (userCode == chat.UserId()) {
        Say(Words(kOwnCodeText));
    } else if (std::ranges::any_of(FriendsState::Get().IMFriendList, isFriend)) {
        // Only a result of 1 counts as sent; after any other the code is not remembered.
        Say(Words(kFriendAlreadyText, userCode));
    } else if (chat.FriendApplyRequest(userCode, "") != 1) {
        Say(Words(kNotConnectedText));
    } else {
        Say(Words(kAskedText, userCode));
        // Asking the same code twice sends two requests but lists it once.
        if (std::ranges::find(asked_, userCode) == asked_.end()) asked_.push_back(userCode);
    }
}

std::string FriendsPanel::Said() const {
    const auto* said = ui::PartAt<ui::Text>(GetNode(), "Said");
    return said ? said->GetText() : "";
}

void FriendsPanel::Say(const std::string& text) {
    if (auto* said = ui::PartAt<ui::Text>(GetNode(), "Said")) said->SetText(text);
}

void FriendsPanel::Start() {
    auto* field = ui::PartAt<ui::InputField>(GetNode(), kCodeField);
    if (auto* send = ui::PartAt<ui::Button>(GetNode(), "Add/Send"); send && field) {
        listening_.push_back(send->onClick.Connect([this, field] {
            // The text must be read before the field is emptied, which happens whatever came of
            // the asking.
            Apply(field->GetText());
            field->SetText("");
        }));
    }
    if (field) {
        InputFieldExtend::HoldKeyBindings(*field);
        listening_.push_back(field->onSubmit.Connect([this, field](const std::string& code) {
            Apply(code);
            field->SetText("");
        }));
    }
    listening_.push_back(IMManager::Instance().applicationRefused.Connect([this](const std::string& code) {
        // A refusal of a code that this panel is not waiting for changes nothing. A refused code
        // is forgotten, so it can be asked again.
        if (std::erase(asked_, code) > 0) Say(Words(kNoSuchCodeText, code));
    }));
    if (auto* close = ui::PartAt<ui::Button>(GetNode(), "Close")) {
        listening_.push_back(close->onClick.Connect([this] { GetNode().SetActive(false); }));
    }
}

// While an asking is open the last answer stays on the line; once none is, the next showing
// replaces it with the user's own code.
void FriendsPanel::OnEnable() {
    // Until something is asked the line tells the user the code that others ask them by.
    if (asked_.empty() && !IMManager::Instance().UserId().empty()) {
        Say(Words(kYourCodeText, IMManager::Instance().UserId()));
    }
    // What was listed while the panel was hidden may be old.
    ScriptApiHelper::FriendList(true);
    ScriptApiHelper::FriendListApplyed("0", true);
}

void FriendsPanel::OnDisable() {
    // A panel hidden in the middle of typing must not leave the map's key bindings held.
    if (auto* field = ui::PartAt<ui::InputField>(GetNode(), kCodeField)) InputFieldExtend::ReleaseKeyBindings(*field);
}

void FriendsPanel::Update() {
    // This comes before the early return because rows get their width after they are built, in
    // frames where the lists themselves have not changed.
    FitNames();
    Listed now = FromState();
    if (now == listed_) return;
    for (const Entry& entry : now.friends) {
        // Erasing the code makes the news appear once. If two players accept between two updates,
        // the line keeps the later one in the list.
        if (std::erase(asked_, entry.id) > 0) Say(Words(kAcceptedText, entry.name));
    }
    Fill(now);
    listed_ = std::move(now);
}

FriendsPanel::Listed FriendsPanel::FromState() {
    const FriendsState& state = FriendsState::Get();
    Listed listed;
    for (const FriendApplyListItem& item : state.IMFriendApplyList) {
        listed.applications.push_back({item.IMUserId, NameOf(item)});
    }
    for (const FriendListItem& item : state.IMFriendList) listed.friends.push_back({item.IMUserId, NameOf(item)});
    // Being part of the snapshot, a changed ignore list also rebuilds the rows, which renews each
    // Ignore button's word and action.
    listed.ignored = state.IgnorePlayerList;
    return listed;
}

void FriendsPanel::FitNames() {
    for (Row& row : rows_) {
        Node* node = row.node.Get();
        auto* name = node ? ui::PartAt<ui::Text>(*node, "Name") : nullptr;
        const ui::RectTransform* rect = name ? ui::RectTransform::Of(name->GetNode()) : nullptr;
        const float width = rect ? rect->Size().x : 0;
        // No width means that the row is not laid out yet, so it is tried again next frame. An
        // unchanged width needs no new measuring.
        if (width <= 0 || width == row.fitted) continue;
        row.fitted = width;
        // A guest's generated name is one long word, which would otherwise break in its middle onto a second line.
        const float room = width - UIUtils::GetStringLen(*name, kEllipsis) - name->FontSize();
        // Measured from the whole name, so a widened row gets its letters back. With a width of
        // 200, a font size of 20 and an ellipsis 15 wide, a name of 190 stays whole, while one of
        // 210 is cut with a room of 165.
        name->SetText(UIUtils::GetStringLen(*name, row.name) <= width
                          ? row.name
                          : UIUtils::FitWidth(*name, row.name, kEllipsis, room));
    }
}

void FriendsPanel::Fill(const Listed& listed) {
    // The old rows' subscriptions go before the buttons they listen to. As only `Update` calls
    // this, no row is destroyed from within its own button's click.
    rowListening_.clear();
    for (const Row& row : rows_) {
        if (Node* node = row.node.Get()) node->DestroyImmediate();
    }
    rows_.clear();
    const auto addRow = [this](const char* templatePath, const Entry& entry) -> Node* {
        Node* rowTemplate = GetNode().Find(templatePath);
        if (!rowTemplate) return nullptr;
        Node& row = rowTemplate->Clone(rowTemplate->Parent());
        row.SetName("Row " + entry.id);
        row.SetActive(true);
        if (auto* name = ui::PartAt<ui::Text>(row, "Name")) name->SetText(entry.name);
        rows_.push_back({&row, entry.name});
        return &row;
    };
    const auto onClick = [this](Node& row, const char* button, std::function<void()> action) {
        if (auto* found = ui::PartAt<ui::Button>(row, button)) rowListening_.push_back(found->onClick.Connect(action));
    };
    for (const Entry& entry : listed.applications) {
        Node* row = addRow(kApplicationRow, entry);
        if (!row) break;
        // The actions below capture `id` by value, which copies the string: the entry belongs to a
        // snapshot that does not outlive the row's buttons in place.
        const std::string& id = entry.id;
        onClick(*row, "Accept", [id] { ScriptApiHelper::FriendAgreed(id, kAgree); });
        onClick(*row, "Refuse", [id] { ScriptApiHelper::FriendAgreed(id, kRefuse); });
    }
    for (const Entry& entry : listed.friends) {
        Node* row = addRow(kFriendRow, entry);
        if (!row) break;
        const std::string& id = entry.id;
        onClick(*row, "Delete", [id] { ScriptApiHelper::DelFriendByClient(id, true); });
        const bool ignored = std::ranges::find(listed.ignored, id) != listed.ignored.end();
        if (auto* word = ui::PartAt<ui::Text>(*row, "Ignore/Text"))
            word->SetText(Words(ignored ? kUnignoreText : kIgnoreText));
        // The choice is fixed when the row is built. The save comes last because it passes on the
        // ignore list as it stands after the call.
        onClick(*row, "Ignore", [id, ignored] {
            if (ignored) {
                ScriptApiHelper::DeleteIgnorePlayerList(id);
            } else {
                ScriptApiHelper::AddIgnorePlayerList(id);
            }
            // The presence service keeps the list, which the next game loads again.
            NetworkManager::SaveIgnorePlayers(AppConst().UserId, FriendsState::Get().IgnorePlayerList);
        });
    }
}

}  // namespace qv
