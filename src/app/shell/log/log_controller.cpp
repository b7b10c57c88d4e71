/*
 * Shows the script log as a list of rows filtered by side and type. Toggles are turned into bit
 * masks, the masks into lists of sides and types, and LogServiceHandler returns the matching
 * lines. ReshContext is the centre: toggles, deletion and the handler's callback lead to it, and
 * it rewrites the counts and reuses rows cloned from a template. OnCreate has to find the nodes
 * first, since the other methods work through the handles it stores and skip the empty ones.
 */
#include "app/shell/log/log_controller.h"

#include <algorithm>

#include "app/shell/log/log_service_handler.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

// Indexed by Tog, so the order must match the enum: client, server, error, warning, info.
constexpr const char* kTogglePaths[] = {"Messagelist/togclient", "Messagelist/togserver", "Messagelist/togError",
                                        "Messagelist/togWarning", "Messagelist/togOutput"};

bool SeesServerLines() {
    return AppConst().isMyGame || QVAppService::sharedInstance().IsStudioAppType();
}

}  // namespace

void LogText::SetData(const LogServiceItem& item) {
    Node& row = GetNode();
    // The first three children are the icons for error, warning and everything else, in that
    // order. All are hidden first because a reused row may still show the icon of its former line.
    for (int icon = 0; icon < 3; ++icon) {
        if (Node* child = row.Children().At(icon)) child->SetActive(false);
    }
    // Inactive nodes are searched too, as ReshContext fills a row while it is still hidden.
    if (auto* text = row.GetComponentInChildren<ui::Text>(Inactive::Include)) text->SetText(item.logstr);
    const int shown = item.logType == LogServiceType::Error ? 0 : item.logType == LogServiceType::Warning ? 1 : 2;
    if (Node* icon = row.Children().At(shown)) icon->SetActive(true);
}

// LogText has no fields of its own, so a fresh component is all that a copied row needs.
void LogText::CloneOnto(Node& copy) const {
    copy.AddComponent<LogText>();
}

void LogController::OnCreate() {
    for (int tog = 0; tog < kTogCount; ++tog) {
        Node* toggle = GetNode().Find(kTogglePaths[tog]);
        if (!toggle) continue;
        toggles_[tog] = toggle->GetComponent<ui::Toggle>();
        marks_[tog] = toggle->Find("Background/Checkmark");
        // Only the type toggles, from kError on, carry counts; the client and server entries of
        // both count arrays stay empty.
        if (tog >= kError) {
            if (Node* label = toggle->Find("Label")) counts_[tog] = label->GetComponent<ui::Text>();
            if (Node* label = toggle->Find("Background/Checkmark/Label")) {
                normalCounts_[tog] = label->GetComponent<ui::Text>();
            }
        }
    }
    if (Node* button = GetNode().Find("Messagelist/btndelete")) delete_ = button->GetComponent<ui::Button>();
    orginalObj_ = GetNode().Find("Scroll View/Viewport/Content/Text");
}

void LogController::OnEnable() {
    // The callback holds a handle instead of a bare pointer, so a call after the view is gone
    // finds nothing and returns.
    listener_ = [self = Handle<LogController>(this)] {
        if (LogController* view = self.Get()) view->ReshContext();
    };
    LogServiceHandler::Instance().AddListener(listener_);
    // Visibility is settled before the marks, because On treats a hidden toggle as off. Server
    // lines are thus left out for a player who may not see them.
    if (ui::Toggle* server = toggles_[kServer].Get()) server->GetNode().SetActive(SeesServerLines());
    if (ui::Toggle* client = toggles_[kClient].Get()) client->GetNode().SetActive(true);
    for (int tog = 0; tog < kTogCount; ++tog) {
        // Set without notifying, so that the handlers do not refresh the list once per toggle; the
        // single refresh comes at the end.
        if (ui::Toggle* toggle = toggles_[tog].Get()) toggle->SetIsOnWithoutNotify(true);
        Mark(static_cast<Tog>(tog), On(static_cast<Tog>(tog)));
    }
    ReshContext();
}

void LogController::OnDisable() {
    LogServiceHandler::Instance().RemoveListener(listener_);
}

void LogController::Start() {
    const auto listen = [this](Tog tog, void (LogController::*handler)(bool)) {
        if (ui::Toggle* toggle = toggles_[tog].Get()) {
            // The lambda captures this, so the subscription is kept in a member and does not
            // outlive the view.
            listening_.push_back(toggle->onValueChanged.Connect([this, handler](bool on) { (this->*handler)(on); }));
        }
    };
    listen(kClient, &LogController::ClientToggle);
    listen(kServer, &LogController::ServerToggle);
    listen(kError, &LogController::ErrorToggle);
    listen(kWarning, &LogController::WarnToggle);
    listen(kInfo, &LogController::InfoToggle);
    if (ui::Button* button = delete_.Get()) listening_.push_back(button->onClick.Connect([this] { ClearLog(); }));
}

void LogController::Mark(Tog tog, bool on) {
    if (Node* mark = marks_[tog].Get()) mark->SetActive(on);
    // The mark carries its own copy of the count; the plain one would print under it.
    if (ui::Text* count = counts_[tog].Get(); count && normalCounts_[tog]) count->GetNode().SetActive(!on);
}

void LogController::ClientToggle(bool on) {
    // Someone else's map shows its player only the client's lines.
    if (!SeesServerLines()) return;
    Mark(kClient, on);
    ReshContext();
}

void LogController::ServerToggle(bool on) {
    Mark(kServer, on);
    ReshContext();
}

void LogController::ErrorToggle(bool on) {
    Mark(kError, on);
    ReshContext();
}

void LogController::WarnToggle(bool on) {
    Mark(kWarning, on);
    ReshContext();
}

void LogController::InfoToggle(bool on) {
    Mark(kInfo, on);
    ReshContext();
}

// A toggle counts only if it exists, is enabled, is visible through all its parents and is
// switched on.
bool LogController::On(Tog tog) const {
    const ui::Toggle* toggle = toggles_[tog].Get();
    return toggle && toggle->IsEnabled() && toggle->GetNode().IsActiveInHierarchy() && toggle->IsOn();
}

int LogController::TerminalMask() const {
    return (On(kClient) ? 1 : 0) | (On(kServer) ? 2 : 0);
}

// TypesOf compares these bits with the numeric values of LogServiceType, so the two must agree.
// Warnings and errors without info give 2 | 4 = 6.
int LogController::TypeMask() const {
    return (On(kInfo) ? 1 : 0) | (On(kWarning) ? 2 : 0) | (On(kError) ? 4 : 0);
}

namespace {

LogServiceHandler::Terminals TerminalsOf(int mask) {
    LogServiceHandler::Terminals terminals;
    if (mask & 1) terminals.push_back(LogTerminalType::Client);
    if (mask & 2) terminals.push_back(LogTerminalType::Server);
    return terminals;
}

std::vector<LogServiceType> TypesOf(int mask) {
    std::vector<LogServiceType> types;
    for (const LogServiceType type : {LogServiceType::Info, LogServiceType::Warning, LogServiceType::Error}) {
        if (mask & static_cast<int>(type)) types.push_back(type);
    }
    return types;
}

}  // namespace

// Rows are a pool that grows and is never shrunk here: with five rows and three lines, rows 0 to 2
// are filled and the other two stay hidden.
void LogController::ReshContext() {
    const LogServiceHandler& log = LogServiceHandler::Instance();
    const LogServiceHandler::Terminals terminals = TerminalsOf(TerminalMask());
    const std::pair<Tog, LogServiceType> counted[] = {
        {kInfo, LogServiceType::Info}, {kWarning, LogServiceType::Warning}, {kError, LogServiceType::Error}};
    for (const auto& [tog, type] : counted) {
        // Counts follow the selected sides but not the type toggles, so a type that is switched
        // off still shows its number. Above 99 the label stays at 99.
        const std::string count = std::to_string(std::min<int32_t>(log.GetLogsCount(type, terminals), 99));
        if (ui::Text* label = counts_[tog].Get()) label->SetText(count);
        if (ui::Text* label = normalCounts_[tog].Get()) label->SetText(count);
    }
    const std::vector<LogServiceItem> items = log.GetLogs(TypesOf(TypeMask()), terminals);
    for (const Handle<LogText>& row : itemlist_) {
        if (LogText* text = row.Get()) text->GetNode().SetActive(false);
    }
    Node* original = orginalObj_.Get();
    for (size_t i = 0; i < items.size(); ++i) {
        // A slot whose row was destroyed is filled again in place, so that row i keeps belonging
        // to line i. Without the template no row can be made and the listing ends.
        if (i >= itemlist_.size() || !itemlist_[i]) {
            if (!original) return;
            Node& copy = original->Clone(original->Parent());
            LogText& row = copy.GetOrAddComponent<LogText>();
            if (i < itemlist_.size()) {
                itemlist_[i] = &row;
            } else {
                itemlist_.emplace_back(&row);
            }
        }
        LogText& row = *itemlist_[i];
        row.SetData(items[i]);
        row.GetNode().SetActive(true);
    }
}

// Removes all stored lines that match the selection, including older ones that GetLogs had cut
// from the view.
void LogController::ClearLog() {
    LogServiceHandler& log = LogServiceHandler::Instance();
    const LogServiceHandler::Terminals terminals = TerminalsOf(TerminalMask());
    for (const LogServiceType type : TypesOf(TypeMask())) log.ClearByType(type, terminals);
    ReshContext();
}

void LogController::Clear() {
    LogServiceHandler::Instance().ClearAll();
    // The list holds clones only, so the template survives and the next refresh can build rows
    // again.
    for (const Handle<LogText>& row : itemlist_) {
        if (LogText* text = row.Get()) text->GetNode().Destroy();
    }
    itemlist_.clear();
}

}  // namespace qv
