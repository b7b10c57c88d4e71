/*
 * Ties the interface kit to the rest of the program in one pass. Templates get a factory for each
 * component name, which adds the component to the node and, where the component has settings,
 * copies them from the template's fields. Hook objects of other modules are filled with functions
 * of the panels, and signals from the web, friend, room and settings code are connected to the
 * calls that open, hide or resize panels. The handlers capture nothing: they look up their panel,
 * button or slot when they run, so they hold no pointer to a node that may since have gone.
 */
#include "app/ui_kit/ui_kit_module.h"

#include <utility>

#include "app/import/resource_startup.h"
#include "app/session/settings_menu/game_setting_controller.h"
#include "app/session/settings_menu/setting_controller.h"
#include "app/session/settings_menu/share_controller.h"
#include "app/ui_kit/behaviours/pointer_behaviours.h"
#include "app/ui_kit/behaviours/screen_behaviours.h"
#include "app/ui_kit/behaviours/ui_settings_button.h"
#include "app/ui_kit/panels/friend_popup_window.h"
#include "app/ui_kit/panels/friend_request_notice.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/loading_view.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/notice_banner.h"
#include "app/ui_kit/panels/panel_quit_control.h"
#include "app/ui_kit/panels/player_controller.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "app/ui_kit/panels/share_screenshot_panel.h"
#include "app/ui_kit/text/loading_labels.h"
#include "app/ui_kit/text/name_rules.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/owner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab.h"
#include "net/web/web_hooks.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "online/social/text_filter.h"
#include "online/sync/client/client_room_hooks.h"
#include "ui/containers/game_ui.h"
#include "ui/widgets/network_tip.h"
#include "world/settings/game_setting_component.h"
#include "world/settings/settings_panel_hooks.h"

namespace qv {
namespace {

/// The network tip's buttons, in the language table.

template <class T>
void RegisterPlain(const char* type) {
    // The name is the key by which templates ask for the component, so it has to match their
    // spelling exactly. The factory ignores the template's fields; a component with something to
    // set needs its own registration.
    ui::RegisterPrefabComponent(type, [](Node& node, const ui::PrefabFields&) { node.AddComponent<T>(); });
}

/// The begin position, its offset and the Lua event of a placed control, as its template sets them.
void SetUpPlacement(BaseController& control, const ui::PrefabFields& fields) {
    // A field that the template leaves out keeps the value the control was constructed with. If
    // the template sets only BeginX to 20, BeginX becomes 20 while BeginY and both offsets stay as
    // they were.
    control.BeginX = fields.Number("BeginX").value_or(control.BeginX);
    control.BeginY = fields.Number("BeginY").value_or(control.BeginY);
    control.OffsetBeginX = fields.Number("OffsetBeginX").value_or(control.OffsetBeginX);
    control.OffsetBeginY = fields.Number("OffsetBeginY").value_or(control.OffsetBeginY);
    // Unlike the numbers above, a missing event name doesn't keep the earlier value but becomes
    // empty.
    control.CallBackEvent = fields.String("CallBackEvent").value_or("");
}

/// The small behaviours of single controls, with the fields that their templates set.
void RegisterControlBehaviours() {
    RegisterPlain<CancelUIClickEvent>("CancelUIClickEvent");
    RegisterPlain<UIClosePanel>("UIClosePanel");
    RegisterPlain<UIRotation>("UIRotation");
    RegisterPlain<GameUIResizer>("GameUIResizer");
    RegisterPlain<ChangeScreenOrientation>("ChangeScreenOrientation");
    ui::RegisterPrefabComponent("MouseEnterColorChange", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<MouseEnterColorChange>().owner = fields.Integer("owner").value_or(0);
    });
    ui::RegisterPrefabComponent("BaseController", [](Node& node, const ui::PrefabFields& fields) {
        // The component is added first and filled in afterwards, so its constructor can't see the
        // template's values. The same holds for the other factories here that assign to members.
        SetUpPlacement(node.AddComponent<BaseController>(), fields);
    });
    ui::RegisterPrefabComponent("ButtonController", [](Node& node, const ui::PrefabFields& fields) {
        // Shares the placement fields with BaseController, whose reference SetUpPlacement takes; a
        // field added there reaches both.
        SetUpPlacement(node.AddComponent<ButtonController>(), fields);
    });
    ui::RegisterPrefabComponent("FriendRequestNotice", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<FriendRequestNotice>().isWindow = fields.Flag("window").value_or(false);
    });
    ui::RegisterPrefabComponent("ImTipsController",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<ImTipsController>(); });
    ui::RegisterPrefabComponent("FriendPopupWindowController", [](Node& node, const ui::PrefabFields&) {
        node.AddComponent<FriendPopupWindowController>();
    });
    ui::RegisterPrefabComponent("CountDown", [](Node& node, const ui::PrefabFields& fields) {
        // The template names another node's button here. The result is a pointer that may be null,
        // so the component has to cope with a template that names none.
        node.AddComponent<CountDown>().sendCodeBtn = fields.ComponentAt<ui::Button>("sendCodeBtn");
    });
    ui::RegisterPrefabComponent("LoadGameCellSprite", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<LoadGameCellSprite>().bar = fields.ComponentAt<ui::Scrollbar>("bar");
    });
    ui::RegisterPrefabComponent("ChangeAnchoredPosition", [](Node& node, const ui::PrefabFields& fields) {
        auto& strip = node.AddComponent<ChangeAnchoredPosition>();
        // The fallback is written here, not taken from the member's own initial value, so a change
        // of that initial value has no effect on strips built from templates.
        strip.sliderTime = fields.Number("sliderTime").value_or(0.5f);
        strip._rect = fields.RectAt("_rect");
        strip._viewPort = fields.RectAt("_viewPort");
    });
    ui::RegisterPrefabComponent("SoundAndProgressUiCtrl", [](Node& node, const ui::PrefabFields& fields) {
        auto& overlay = node.AddComponent<SoundAndProgressUiCtrl>();
        overlay._CloseButton = fields.NodeAt("_CloseButton");
        overlay._SoundPanel = fields.NodeAt("_SoundPanel");
        overlay._ProgressPanel = fields.NodeAt("_ProgressPanel");
        overlay._closeBtnGroup = fields.ComponentAt<ui::CanvasGroup>("_closeBtnGroup");
        overlay._soundpanelGroup = fields.ComponentAt<ui::CanvasGroup>("_soundpanelGroup");
        overlay._progresspanelGroup = fields.ComponentAt<ui::CanvasGroup>("_progresspanelGroup");
        overlay.isDown = fields.Flag("isDown").value_or(false);
    });
}

}  // namespace

void ConnectUiKit() {
    static bool connected = false;
    // The exchange returns the old flag and sets it in the same step: the first call reads false
    // and goes on, a second reads true and leaves. Without it the signals below would be connected
    // twice, and one notice would be accepted two times.
    if (std::exchange(connected, true)) return;
    RegisterPlain<PanelQuitControl>("PanelQuitControl");
    RegisterPlain<SettingController>("SettingController");
    RegisterPlain<ShareController>("ShareController");
    RegisterPlain<ShareScreenShotController>("ShareScreenShotController");
    ImportHooks::Get().showShareScreenShot = [](const std::filesystem::path& picture) {
        // Opening comes before the lookup, so that a panel which only comes into being by being
        // opened is found. If there is still no instance, the picture is not shown and nothing
        // fails.
        LoadLocalUIService::openScreenShotPanel();
        if (ShareScreenShotController* panel = ShareScreenShotController::Instance()) panel->ShowPicture(picture);
    };
    RegisterPlain<GameSettingController>("GameSettingController");
    RegisterPlain<UiSettingsButton>("UiSettingsButton");
    RegisterPlain<LoginView>("LoginView");
    RegisterPlain<LobbyView>("LobbyView");
    RegisterPlain<UINoticeMessage>("UINoticeMessage");
    RegisterPlain<LoadingView>("LoadingView");
    RegisterPlain<PlayerController>("PlayerController");
    RegisterControlBehaviours();
    ScriptApiHelper::TextFilterHooks& filter = ScriptApiHelper::TextFilterHooks::Get();
    // These are the functions themselves, not their results: the filter calls them whenever it
    // needs an answer.
    filter.editorEnv = NameRuleUtils::EditorEnv;
    filter.nameRulesAnswer = NameRuleUtils::CheckFilterTextCallBack;
    SettingsPanelHooks& settings = SettingsPanelHooks::Get();
    settings.showButton = [](bool show) {
        // With no settings button in the scene, the request is dropped and not remembered for a
        // button made later.
        if (Node* button = UiSettingsButton::settingButton()) button->SetActive(show);
    };
    settings.showPanel = [](bool show) {
        // Goes through the button's own click handler, so that opening from outside and by a press
        // take the same path. Without a button the panel is left as it is.
        if (UiSettingsButton::settingButton()) UiSettingsButton::OnButtonClick(show);
    };
    settings.rebornVisible = SettingController::RebornBtnStatus;
    ui::RegisterPrefabComponent("PopupPanel", [](Node& node, const ui::PrefabFields& fields) {
        // The parts go in through the constructor, so they are present from the component's first
        // moment. The designated names must keep the order in which Parts declares them, or this
        // won't compile.
        node.AddComponent<PopupPanel>(
            PopupPanel::Parts{.contentText = fields.ComponentAt<ui::Text>("ContentText"),
                              .okBtn = fields.ComponentAt<ui::Button>("OKBtn"),
                              .canelBtn = fields.ComponentAt<ui::Button>("CanelBtn"),
                              .maintainOkBtn = fields.ComponentAt<ui::Button>("MaintainOkBtn"),
                              .one = fields.NodeAt("One"),
                              .two = fields.NodeAt("Two")});
    });
    ui::RegisterPrefabComponent("NetWorkTip", [](Node& node, const ui::PrefabFields& fields) {
        auto& tip = node.AddComponent<NetWorkTip>();
        tip.SetContentText(fields.ComponentAt<ui::Text>("ContentText"));
        ui::Button* ok = fields.ComponentAt<ui::Button>("OKBtn");
        ui::Button* leave = fields.ComponentAt<ui::Button>("LeaveBtn");
        tip.SetOKBtn(ok);
        tip.SetLeaveBtn(leave);
    });
    ui::RegisterPrefabComponent("MapNameUtil", [](Node& node, const ui::PrefabFields& fields) {
        // A template without a size gets 36, as for the tips below.
        node.AddComponent<MapNameUtil>().fontSize = fields.Number("fontSize").value_or(36);
    });
    ui::RegisterPrefabComponent("TipsUtil", [](Node& node, const ui::PrefabFields& fields) {
        auto& tips = node.AddComponent<TipsUtil>();
        tips.fontSize = fields.Number("fontSize").value_or(36);
        tips.isVertical = fields.Flag("isVertical").value_or(false);
    });
    ui::RegisterPrefabComponent("UINotice", [](Node& node, const ui::PrefabFields& fields) {
        // The message object is handed to the constructor, not assigned later as with most
        // components here.
        node.AddComponent<UINotice>(fields.NodeAt("MessageGob"));
    });
    WebHooks& web = WebHooks::Get();
    // The connection is detached at once, as are those below: nothing here keeps a handle to
    // disconnect it later. That suits handlers without captures, which have no owner to outlive.
    web.publicity
        .Connect([](const std::string& text, int32_t loops) { QVNoticeHelper::Instance().AcceptMessage(text, loops); })
        .Detach();
    // The signal carries a number from the language table, and the text is looked up when it
    // arrives, not when this is connected.
    web.popUp.Connect([](int32_t text) { LoadLocalUIService::openPopWindowPanel(LanguageUtils::GetLanguage(text)); })
        .Detach();
    FriendPanelHooks& friends = FriendPanelHooks::Get();
    friends.openPlayerCard
        .Connect(
            [](int32_t anchor, Vector2 offset) { LoadLocalUIService::openPlayerCtrlPanel(anchor, offset.x, offset.y); })
        .Detach();
    friends.openDelFriendTip.Connect(LoadLocalUIService::openDelFriendPanel).Detach();
    friends.closeFriendApply
        .Connect([] {
            // Closing only deactivates the panel in its slot; an empty slot means there is nothing
            // to hide.
            if (Node* panel = LoadLocalUIService::Slot("panelFriendApply")) panel->SetActive(false);
        })
        .Detach();
    // A new friend request: its tip at once, its window a second later, both with the request's text.
    friends.openNewApplyTip
        .Connect([] {
            // The tip is opened first because the next line writes the request's text into the
            // node that the slot then holds.
            LoadLocalUIService::openNewApplyMsgPanel();
            LoadLocalUIService::ShowApplyText(LoadLocalUIService::Slot("newFriendApply"));
        })
        .Detach();
    friends.openNewApplyWindow.Connect(LoadLocalUIService::openNewApplyWindowPanel).Detach();
    friends.setApplyWindowVisible
        .Connect([](bool visible) {
            // Only switches a window that already exists; showing it with an empty slot doesn't
            // create one.
            if (Node* window = LoadLocalUIService::Slot("newFriendApplyWindow")) window->SetActive(visible);
        })
        .Detach();
    ClientRoomHooks& room = ClientRoomHooks::Get();
    room.mapReceived.Connect(LoadLocalUIService::CreateLocalUI).Detach();
    room.minorLimitReached
        .Connect([] {
            // The limit notice reuses the panel of the friend deletion tip, and this cause tells
            // the two uses apart. It is set before the panel opens, so that anything read during
            // opening already sees 1.
            FriendsState::Get().ShowIMTipsCause = 1;
            LoadLocalUIService::openDelFriendPanel();
        })
        .Detach();
    // Runs on each orientation written, so that the settings panel is fitted to the new screen
    // shape.
    QVGameUIActivateComponent::OrientationWritten()
        .Connect(LoadLocalUIService::PanelGamesettingAdaptScreenNoOpenConsole)
        .Detach();
    // Closes through the same click handler as the panel hook above, but without first checking
    // that a button exists.
    QVGameSettingComponent::SettingsMenuClosing().Connect([] { UiSettingsButton::OnButtonClick(false); }).Detach();
}

}  // namespace qv
