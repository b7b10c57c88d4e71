#include "app/chat/chat_panel.h"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/chat/friends_panel.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/helpers/language_utils.h"
#include "engine/base/unicode.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "online/social/friend_json.h"
#include "online/social/friends.h"
#include "online/social/im_manager.h"
#include "ui/widgets/input_field_focus_listener.h"
#include "ui/widgets/screen_root.h"

namespace qv {
namespace {

constexpr const char* kLineTemplate = "Lines/Content/Line";
constexpr const char* kField = "Say/Input";
constexpr const char* kStatus = "Status";
constexpr const char* kInvitation = "Invitation";
/// An invitation to a map, whose payload is the inviter's `FriendInviteInfo`.
constexpr int32_t kInvitationType = 12;

/// The panel's words, by their rows in the table of the program's texts.
enum Word : int32_t {
    kPlaceholderWord = 260001,
    kSendWord,
    kFriendsWord,
    kJoinWord,
    kLostWord,
    kBackWord,
    kNotSentWord,
    kJoiningWord,
    kToYouWord,
    kInvitesWord,
    kAMapWord,
    // The rows after that are other panels'.
    kRoomGoneWord = 260014,
};

/// In the player's language; in English where the table lacks the row.
std::string InWords(Word word, const char* english) {
    std::string text = LanguageUtils::GetLanguage(word);
    return text.empty() ? english : text;
}

/// The map and room that an invitation names, if it names both.
std::optional<FriendInviteInfo> ReadInvitation(const std::string& content) {
    const nlohmann::json parsed = nlohmann::json::parse(content, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    try {
        FriendInviteInfo invitation = parsed.get<FriendInviteInfo>();
        if (invitation.mapId.empty() || invitation.roomId.empty()) return std::nullopt;
        return invitation;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

/// What the user is invited to: the map by name, where the invitation gives it.
std::string InvitationText(const ChatMessage& message) {
    const auto invitation = ReadInvitation(message.content);
    const bool named = invitation && !invitation->mapName.empty();
    return message.from + " " + InWords(kInvitesWord, "invites you to") + " " +
           (named ? invitation->mapName : InWords(kAMapWord, "a map"));
}

/// The line as far as the log keeps it, cut between code points.
std::string ShownPart(const std::string& line) {
    std::string_view rest = line;
    for (size_t kept = 0; kept < ChatPanel::kLongestLine && !rest.empty(); ++kept) TakeCodePoint(rest);
    if (rest.empty()) return line;
    return line.substr(0, line.size() - rest.size()) + "\u2026";
}

}  // namespace

ChatPanel* ChatPanel::Show() {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    if (!handle) return nullptr;
    if (auto* panel = handle->GetNode().GetComponentInChildren<ChatPanel>(Inactive::Include)) {
        panel->GetNode().SetActive(true);
        return panel;
    }
    Node* node = ui::LoadUiPrefab(kTemplate, &handle->GetNode());
    return node ? node->GetComponent<ChatPanel>() : nullptr;
}

std::string ChatPanel::LineOf(const ChatMessage& message) {
    if (message.type == kInvitationType) return InvitationText(message);
    if (message.room.empty()) return message.from + " " + InWords(kToYouWord, "(to you)") + ": " + message.content;
    return message.from + ": " + message.content;
}

void ChatPanel::Start() {
    for (const auto& [path, text] :
         {std::pair{"Say/Input/Placeholder", InWords(kPlaceholderWord, "Chat with the room")},
          {"Say/Send/Text", InWords(kSendWord, "Send")},
          {"FriendsButton/Text", InWords(kFriendsWord, "Friends")},
          {"Invitation/Join/Text", InWords(kJoinWord, "Join")},
          {"Status/Text", InWords(kLostWord, "Chat lost, trying again")}}) {
        if (auto* shown = ui::PartAt<ui::Text>(GetNode(), path)) shown->SetText(text);
    }
    IMManager& chat = IMManager::Instance();
    listening_.push_back(chat.messageReceived.Connect([this](const ChatMessage& message) {
        AddLine(LineOf(message));
        if (message.type == kInvitationType && message.room.empty()) ShowInvitation(message);
    }));
    if (auto* join = ui::PartAt<ui::Button>(GetNode(), "Invitation/Join")) {
        listening_.push_back(join->onClick.Connect([this] { AcceptInvitation(); }));
    }
    listening_.push_back(chat.connectionChanged.Connect([this](bool online) { SetOnline(online); }));
    if (auto* field = ui::PartAt<ui::InputField>(GetNode(), kField)) {
        // As in any chat, the field keeps the keyboard after a line, so that the next can follow at once.
        field->keepFocusOnSubmit = true;
        listening_.push_back(field->onSubmit.Connect([this](const std::string&) { Say(); }));
        // What is typed is the chat's alone: the map's key bindings and the walk wait until the field lets go.
        InputFieldExtend::HoldKeyBindings(*field);
    }
    if (auto* send = ui::PartAt<ui::Button>(GetNode(), "Say/Send")) {
        listening_.push_back(send->onClick.Connect([this] {
            Say();
            if (auto* field = ui::PartAt<ui::InputField>(GetNode(), kField)) field->ActivateInputField();
        }));
    }
    if (auto* friends = ui::PartAt<ui::Button>(GetNode(), "FriendsButton")) {
        listening_.push_back(friends->onClick.Connect(&FriendsPanel::Toggle));
    }
    // A panel made while the chat is still coming up says nothing until it has come or failed.
    if (Node* status = GetNode().Find(kStatus)) status->SetActive(false);
}

void ChatPanel::OnDisable() {
    if (auto* field = ui::PartAt<ui::InputField>(GetNode(), kField)) InputFieldExtend::ReleaseKeyBindings(*field);
}

void ChatPanel::AddLine(const std::string& line) {
    Node* lineTemplate = GetNode().Find(kLineTemplate);
    if (!lineTemplate) return;
    // Until something is said the panel is only its field and buttons; its lines and their backing come with the
    // first.
    lastLine_ = Clock::UnscaledTime();
    ShowLog(true);
    Node& copy = lineTemplate->Clone(lineTemplate->Parent());
    copy.SetName("Line");
    copy.SetActive(true);
    if (auto* text = copy.GetComponent<ui::Text>()) text->SetText(ShownPart(line));
    lines_.emplace_back(&copy);
    std::erase_if(lines_, [](const Handle<Node>& kept) { return kept.Get() == nullptr; });
    while (lines_.size() > kKeptLines) {
        lines_.front().Get()->DestroyImmediate();
        lines_.erase(lines_.begin());
    }
}

void ChatPanel::Update() {
    const auto* field = ui::PartAt<ui::InputField>(GetNode(), kField);
    const bool typing = field && field->IsFocused();
    if (typing) lastLine_ = Clock::UnscaledTime();
    if (!lines_.empty()) ShowLog(typing || Clock::UnscaledTime() - lastLine_ < kShownSeconds);
    FitLog();
}

bool ChatPanel::IsLogShown() const {
    const Node* log = GetNode().Find("Lines");
    return log && log->IsActiveSelf();
}

void ChatPanel::ShowLog(bool shown) {
    for (const char* part : {"Backdrop", "Lines"}) {
        if (Node* node = GetNode().Find(part); node && node->IsActiveSelf() != shown) node->SetActive(shown);
    }
}

void ChatPanel::FitLog() {
    Node* lines = GetNode().Find("Lines");
    Node* backdrop = GetNode().Find("Backdrop");
    const Node* invitation = GetNode().Find(kInvitation);
    ui::RectTransform* linesRect = lines ? ui::RectTransform::Of(*lines) : nullptr;
    ui::RectTransform* backdropRect = backdrop ? ui::RectTransform::Of(*backdrop) : nullptr;
    const ui::RectTransform* content = lines ? ui::RectTransform::Of(*lines->Find("Content")) : nullptr;
    if (!linesRect || !backdropRect || !content) return;
    constexpr float kBelow = 48, kPadding = 6, kInvitationHeight = 44, kMostHeight = 160, kSpacing = 3;
    const float bottom = kBelow + kPadding + (invitation && invitation->IsActiveSelf() ? kInvitationHeight : 0);
    // Below the window in which the panel stops shrinking the log keeps its share of the window's height, so that
    // the chat leaves the game most of a small window, as two players side by side have.
    constexpr float kReferenceHeight = 720;
    const float smallest = kReferenceHeight * kSmallestInterfaceScale;
    const float most = kMostHeight * std::min(1.0f, static_cast<float>(ui::Canvas::ScreenSize().y) / smallest);
    // Whole lines, the newest first: a line cut by the log's edge would be unreadable.
    float height = 0;
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        const Node* node = line->Get();
        const ui::RectTransform* rect = node ? ui::RectTransform::Of(*node) : nullptr;
        if (!rect) continue;
        const float taller = height + (height > 0 ? kSpacing : 0) + rect->GetRect().height;
        if (taller > most && height > 0) break;
        height = taller;
    }
    height = std::min(height, content->GetRect().height);
    if (linesRect->AnchoredPosition().y != bottom || linesRect->SizeDelta().y != height) {
        linesRect->SetAnchoredPosition({linesRect->AnchoredPosition().x, bottom});
        linesRect->SetSizeDelta({linesRect->SizeDelta().x, height});
    }
    const float backed = bottom + height + kPadding - kBelow;
    if (backdropRect->SizeDelta().y != backed) backdropRect->SetSizeDelta({backdropRect->SizeDelta().x, backed});
}

void ChatPanel::ShowInvitation(const ChatMessage& message) {
    const auto invitation = ReadInvitation(message.content);
    Node* shown = GetNode().Find(kInvitation);
    if (!invitation || !shown) return;
    invitation_ = {invitation->mapId, invitation->roomId};
    if (auto* text = ui::PartAt<ui::Text>(*shown, "Text")) text->SetText(InvitationText(message));
    shown->SetActive(true);
}

void ChatPanel::AcceptInvitation() {
    if (!invitation_) return;
    const auto [mapId, roomId] = *std::exchange(invitation_, std::nullopt);
    if (Node* shown = GetNode().Find(kInvitation)) shown->SetActive(false);
    AddLine(InWords(kJoiningWord, "Joining the room of the invitation"));
    ScriptApiHelper::RequestJoinInRoomID(mapId, roomId);
}

void ChatPanel::SetOnline(bool online) {
    Node* status = GetNode().Find(kStatus);
    if (status) status->SetActive(!online);
    if (!online) {
        wasLost_ = true;
        if (auto* text = status ? ui::PartAt<ui::Text>(*status, "Text") : nullptr)
            text->SetText(InWords(kLostWord, "Chat lost, trying again"));
    } else if (std::exchange(wasLost_, false)) {
        AddLine(InWords(kBackWord, "Chat is back"));
    }
}

void ChatPanel::Say() {
    auto* field = ui::PartAt<ui::InputField>(GetNode(), kField);
    if (!field || field->GetText().empty()) return;
    IMManager& chat = IMManager::Instance();
    // Said while the chat is down, a line waits and goes out when it is back.
    if (chat.ChatRoomRequest(field->GetText()) == 1) {
        AddLine(chat.UserId() + ": " + field->GetText());
    } else if (chat.RoomChatLost()) {
        AddLine(InWords(kRoomGoneWord, "Not sent: the game has ended"));
    } else {
        AddLine(InWords(kNotSentWord, "Not sent: no chat in this game"));
    }
    field->SetText("");
}

std::vector<std::string> ChatPanel::Lines() const {
    std::vector<std::string> shown;
    for (const Handle<Node>& line : lines_) {
        const Node* node = line.Get();
        if (const auto* text = node ? node->GetComponent<ui::Text>() : nullptr) shown.push_back(text->GetText());
    }
    return shown;
}

}  // namespace qv
