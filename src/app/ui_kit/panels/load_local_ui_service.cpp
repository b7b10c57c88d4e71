/*
 * Opens, reuses and destroys the application's own panels through one table of templates and one
 * array of handles with the same indexes. Most openings run through `Open`, which picks a parent,
 * fills or reactivates the slot, runs the panel's own step and then names it. The pop-up window
 * first tries its existing object, and the quit dialogue fills its slot by itself, because it must
 * show even without an interface to hang from. The parent depends on whether the application is a
 * studio and whether that studio is running play.
 */
#include "app/ui_kit/panels/load_local_ui_service.h"

#include <array>

#include <nlohmann/json.hpp>

#include "app/ui_kit/panels/friend_popup_window.h"
#include "app/ui_kit/panels/panel_orientation.h"
#include "app/ui_kit/panels/panel_quit_control.h"
#include "app/ui_kit/panels/player_controller.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/task.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "net/web/record_point_to_server.h"
#include "online/social/friends_state.h"

namespace qv::LoadLocalUIService {
namespace {

// Outside a studio the first three rules all give the handle's own node. In a studio `UiRoot`
// gives the handle's UI root and `NamedRoot` the active "GameUIRoot"; `PlayRoot` gives the latter
// only during play. `None` asks for no parent.
enum class ParentRule { UiRoot, NamedRoot, PlayRoot, None };

/// One panel: where its template lies, the name it is given at each opening (empty for none) and where it hangs.
struct SlotKind {
    // The key that `Slot` compares exactly; it may differ from the object's name, as
    // "delFriendPanel" and "DelFriendPanel" do.
    const char* slot;
    const char* path;
    const char* name;
    ParentRule parent;
    /// The message logged when the template is missing.
    const char* missing;
};

// The order must be that of the rows in `kSlots`: an index picks both the row and the handle, and
// nothing checks that the two agree.
enum SlotIndex {
    kUiSettingPoint,
    kPanelGamesetting,
    kPanelFriendApply,
    kNewFriendApply,
    kDelFriendPanel,
    kPanelShareScreenShot,
    kPanelFriendPopupWindow,
    kPlayerCtrlPanel,
    kPanelQuit,
    kNewFriendApplyWindow,
    kSlotCount,
};

constexpr std::array<SlotKind, kSlotCount> kSlots = {{
    {"UiSettingPoint", kSettings, "", ParentRule::UiRoot, "uiCanvas is null"},
    {"panelGamesetting", kGameSetting, "panelGamesetting", ParentRule::UiRoot, "pfb is null"},
    {"panelFriendApply", kImTips, "panelFriendApply", ParentRule::NamedRoot, "pfa is null -- openFriendApplyPanel"},
    {"newFriendApply", kImTopTips, "newFriendApply", ParentRule::PlayRoot, "pfa is null -- openNewApplyMsgPanel"},
    {"delFriendPanel", kImTips, "DelFriendPanel", ParentRule::PlayRoot, "pfa is null -- openDelFriendPanel"},
    {"panelShareScreenShot", kShareScreenShot, "", ParentRule::UiRoot, "pfb is null -- openScreenShotPanel"},
    {"panelFriendPopupWindow", kPopWindow, "", ParentRule::UiRoot, "pfb is null -- openPopWindowPanel"},
    {"playerCtrlPanel", kPlayerMessage, "playerCtrlPanel", ParentRule::PlayRoot, "pfa is null -- openPlayerCtrlPanel"},
    {"panelQuit", kQuitPanel, "panelQuit", ParentRule::None, "pfa is null -- QuitPanel"},
    {"newFriendApplyWindow", kAddFriendPopup, "IMAddFriendPopup", ParentRule::PlayRoot,
     "pfa is null -- the new friend request window"},
}};

// Handles rather than plain pointers, so that a panel destroyed elsewhere reads as an empty slot.
std::array<Handle<Node>, kSlotCount>& Slots() {
    static std::array<Handle<Node>, kSlotCount> slots;
    return slots;
}

bool IsStudio() {
    return QVAppService::sharedInstance().IsStudioAppType();
}

/// An active object of the shown scenes with that name, as the editor's "GameUIRoot" during play.
Node* FindActive(std::string_view name) {
    Node* found = nullptr;
    for (Node* top : Scene::Active().Roots()) {
        if (!top->IsActiveInHierarchy()) continue;
        // The visit cannot be stopped from the callback, so `found` is tested first to keep the
        // first match.
        top->ForEachInSubtree([&](Node& node) {
            if (!found && node.IsActiveInHierarchy() && node.Name() == name) found = &node;
        });
        if (found) break;
    }
    return found;
}

Node* HandleNode() {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    return handle ? &handle->GetNode() : nullptr;
}

// Null means that the handle or the named root is absent, or that the rule is `None`; callers have
// to tell these apart.
Node* ParentFor(ParentRule rule) {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    switch (rule) {
        case ParentRule::UiRoot: return IsStudio() ? (handle ? handle->UIRoot() : nullptr) : HandleNode();
        case ParentRule::NamedRoot: return IsStudio() ? FindActive("GameUIRoot") : HandleNode();
        case ParentRule::PlayRoot:
            return IsStudio() && QVAppService::sharedInstance().IsRunPlay() ? FindActive("GameUIRoot") : HandleNode();
        case ParentRule::None: return nullptr;
    }
    return nullptr;
}

/// Steps 1, 2 and 4 of every opening around the panel's own step; null when there is no parent or template.
template <class OwnStep>
Node* Open(SlotIndex index, OwnStep&& ownStep) {
    const SlotKind& kind = kSlots[index];
    Node* parent = ParentFor(kind.parent);
    // Only a panel under `None` may go on without a parent; for the others the opening ends here,
    // even when the slot still holds an object.
    if (!parent && kind.parent != ParentRule::None) return nullptr;
    Handle<Node>& slot = Slots()[index];
    if (!slot) {
        if (!ui::HasUiPrefab(kind.path)) {
            LogService::Log(kind.missing);
            return nullptr;
        }
        // The parent matters only at creation: a kept panel stays where it hangs, even if the rule
        // would now choose another.
        slot = ui::LoadUiPrefab(kind.path, parent);
        if (!slot) return nullptr;
    } else {
        slot->SetActive(true);
    }
    Node& panel = *slot;
    // Runs for a new panel and for a kept one, so the step has to bear repetition. The slot is
    // already filled by now.
    ownStep(panel);
    if (*kind.name) panel.SetName(kind.name);
    return &panel;
}

Node* Open(SlotIndex index) {
    return Open(index, [](Node&) {});
}

void ShowChild(Node& panel, int index, bool shown) {
    if (Node* child = panel.Children().At(index)) child->SetActive(shown);
}

/// The delayed openings belong to no scene, so that a scene change does not lose them.
Node& Loader() {
    static Handle<Node> loader;
    if (!loader) loader = &Node::Create("LocalUILoader", Scene::Persistent());
    return *loader;
}

}  // namespace

// Goes past `Open`: the slot is not looked at first, and it takes the newest object. When the
// template does not load, the slot keeps what it held.
void CreateLocalUI() {
    Node* parent = ParentFor(ParentRule::UiRoot);
    if (!parent) {
        LogService::Log("uiCanvas is null");
        return;
    }
    if (Node* settings = ui::LoadUiPrefab(kSettings, parent)) Slots()[kUiSettingPoint] = settings;
}

void DestroyLocalUI() {
    // The friends' panel goes with the game, so the next game does not start with it counted as shown.
    FriendsState::Get().PanelIsShow = false;
    for (const SlotIndex index : {kUiSettingPoint, kPanelGamesetting, kPanelFriendApply, kNewFriendApply,
                                  kDelFriendPanel, kPlayerCtrlPanel, kPanelQuit, kNewFriendApplyWindow}) {
        // The slot is emptied before the object is destroyed, so a lookup made meanwhile no longer
        // finds the dying panel.
        if (Node* panel = std::exchange(Slots()[index], {}).Get()) panel->Destroy();
    }
}

void openConsole() {
    // The step reads the panel from its slot instead of its argument, which works because `Open`
    // fills the slot before running it.
    Open(kPanelGamesetting, [](Node&) { PanelGamesettingAdaptScreen(); });
}

void PanelGamesettingAdaptScreen() {
    Node* panel = Slots()[kPanelGamesetting].Get();
    if (!panel) return;
    const bool horizontal = ShownOrientation() == ScreenOrientationType::HorizontalScreen;
    // Child 0 is hidden in both orientations; child 1 is the horizontal page and child 2 the
    // vertical one.
    ShowChild(*panel, 0, false);
    ShowChild(*panel, 1, horizontal);
    ShowChild(*panel, 2, !horizontal);
    panel->SetName("panelGamesetting");
}

void PanelGamesettingAdaptScreenNoOpenConsole() {
    Node* panel = Slots()[kPanelGamesetting].Get();
    if (!panel) return;
    const auto activeInItself = [&](int index) {
        const Node* page = panel->Children().At(index);
        return page && page->IsActiveSelf();
    };
    // A page keeps its own active flag while the panel around it is hidden, so this also
    // recognises a panel that was opened and then hidden.
    if (activeInItself(1) || activeInItself(2)) PanelGamesettingAdaptScreen();
}

void openFriendApplyPanel() {
    Open(kPanelFriendApply);
}

void openNewApplyMsgPanel() {
    Open(kNewFriendApply);
}

// Uses the same template as the friend-apply panel but a slot of its own, so both can exist at
// once.
void openDelFriendPanel() {
    Open(kDelFriendPanel);
}

void openScreenShotPanel() {
    Open(kPanelShareScreenShot, [](Node& panel) {
        const bool horizontal = ShownOrientation() == ScreenOrientationType::HorizontalScreen;
        ShowChild(panel, 0, horizontal);
        ShowChild(panel, 1, !horizontal);
    });
}

void openPopWindowPanel(const std::string& details) {
    // Set before the window is activated or made, because the window reads it as it becomes
    // active.
    FriendPopupWindowController::Details = details;
    // An existing window is shown without asking for a parent, so it still appears when the rule
    // finds none; `Open` would give up there.
    if (Node* window = Slots()[kPanelFriendPopupWindow].Get()) {
        window->SetActive(true);
        return;
    }
    Open(kPanelFriendPopupWindow);
}

void openPlayerCtrlPanel(int AnchorPos, float Offset_x, float Offset_y) {
    Open(kPlayerCtrlPanel, [&](Node& panel) {
        // The controller is added when the panel has none, and found again at later openings.
        PlayerController* controller = panel.GetComponent<PlayerController>();
        if (!controller) controller = &panel.AddComponent<PlayerController>();
        // Truncating division, so that a negative position keeps the remainder's sign, as stored cards expect.
        const int column = AnchorPos % 3;
        const int row = AnchorPos / 3;
        const Vector2 anchor{0.5f * static_cast<float>(column), 1 - 0.5f * static_cast<float>(row)};
        ui::RectTransform* rect = controller->MainPanelRect();
        if (!rect) return;
        rect->SetAnchorMax(anchor);
        rect->SetAnchorMin(anchor);
        // With the pivot equal to the anchor, a zero offset lays the card's own corner or edge on
        // the matching one of its parent. A pivot left elsewhere would push part of the card
        // outside.
        rect->SetPivot(anchor);
        rect->SetAnchoredPosition({Offset_x, Offset_y});
    });
}

void openNewApplyWindowPanel() {
    // Parent, slot and text are looked up when the second has passed, not at the call, so the
    // window shows the request text stored by then.
    Loader().Tasks().After(1, [] { Open(kNewFriendApplyWindow, [](Node& window) { ShowApplyText(&window); }); });
}

void ShowApplyText(Node* panel) {
    if (auto* text = panel ? ui::PartAt<ui::Text>(*panel, "Text") : nullptr)
        text->SetText(FriendsState::Get().AddMsgStr);
}

// The report is recorded before the dialogue is looked at, so a later reason that the dialogue
// turns away is still reported.
void QuitDialogue(std::string_view titles, const std::string& description, const std::string& heading) {
    RecordPointToServer& recorder = RecordPointToServer::Instance();
    recorder.describeDic.Clear();
    nlohmann::ordered_json point = nlohmann::ordered_json::object();
    point["ext01"] = recorder.CalcTimeDiffFromLastSendPoint("ea_175");
    point["ext02"] = std::string(titles);
    // An empty description becomes a JSON null in the report, while the dictionary below keeps it
    // as an empty string.
    point["ext03"] = description.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(description);
    recorder.describeDic["ext01"] = point["ext01"].get<std::string>();
    recorder.describeDic["ext02"] = std::string(titles);
    recorder.describeDic["ext03"] = description;
    // The description may be a room's text, which need not be valid UTF-8.
    const std::string describe = point.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    recorder.RecordDataForDependent("ea_175", AppConst().UserId, describe, "",
                                    RecordPointToServer::SendType::Collected);

    Handle<Node>& slot = Slots()[kPanelQuit];
    if (slot && slot->IsActiveSelf()) {
        // The first reason is what ended the game; what the dead connection does next (its silence) says less.
        return LogService::Log("The quit dialogue keeps its reason over {0}", titles);
    }
    if (slot) {
        // A dialogue that was hidden is used again, and unlike one on show it takes the new reason
        // below.
        slot->SetActive(true);
    } else {
        if (!ui::HasUiPrefab(kQuitPanel)) {
            LogService::Log(kSlots[kPanelQuit].missing);
            return;
        }
        // At the top of the scene: the dialogue must show whatever became of the game's interface.
        slot = ui::LoadUiPrefab(kQuitPanel);
        if (!slot) return;
        slot->SetName("panelQuit");
    }
    // These run for a new and a reused dialogue alike, so the code, description and heading of an
    // earlier ending are replaced.
    PanelQuitControl& control = slot->GetOrAddComponent<PanelQuitControl>();
    control.SetErrorCode(std::string(titles));
    control.SetDescribe(description);
    control.SetHeading(heading);
}

Node* UiSettingPoint() {
    return Slots()[kUiSettingPoint].Get();
}

// An unknown name and an empty slot both give null, so the result does not tell a misspelt name
// from a panel not made yet.
Node* Slot(std::string_view name) {
    for (size_t i = 0; i < kSlots.size(); ++i) {
        if (name == kSlots[i].slot) return Slots()[i].Get();
    }
    return nullptr;
}

}  // namespace qv::LoadLocalUIService
