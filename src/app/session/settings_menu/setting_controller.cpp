/*
 * Drives the pages of the settings menu. OnCreate finds the parts by path and leaves a handle
 * empty where one is missing, OnEnable resets the page to its setting tab, and Start connects the
 * toggles and buttons. Tab changes pass through ShowTab, which shows or hides one view with its
 * checkmark. The pages share static state: the toggle that opens the menu, the page enabled last,
 * the respawn buttons and whether these may be pressed.
 */
#include "app/session/settings_menu/setting_controller.h"

#include <fmt/format.h>

#include "app/session/game_session_hooks.h"
#include "characters/avatar/avatar.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"
#include "world/input/mouse_service.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

// Indexed by TabIndex, as kViewPaths is, so a new tab or a changed order must be carried through
// both lists and the enum.
constexpr const char* kTabPaths[] = {"body/settinglife/togplayer", "body/settinglife/togsetting",
                                     "body/settinglife/toghelp", "body/settinglife/togshare"};
constexpr const char* kViewPaths[] = {"body/Scroll Viewplayer", "body/Scroll Viewsetting", "body/Scroll Viewhelp",
                                      "body/SharePanel"};

/// The player page's text, with the name and the user code, in the language table.
constexpr int32_t kPlayerText = 260019;

void Show(const Handle<Node>& node, bool shown) {
    if (Node* target = node.Get()) target->SetActive(shown);
}

}  // namespace

// Drops the handles of buttons that are gone before the loop, which dereferences each one
// unchecked. The state is kept as well, so that Start can apply it to a page made later.
void SettingController::RebornBtnStatus(bool show) {
    std::erase_if(reverBtns_, [](const Handle<ui::Button>& button) { return !button; });
    for (const Handle<ui::Button>& button : reverBtns_) button.Get()->SetInteractable(show);
    rebornEnable_ = show;
}

void SettingController::OnCreate() {
    const Node& menu = GetNode();
    for (int tab = 0; tab < kTabCount; ++tab) {
        tabs_[tab] = ui::PartAt<ui::Toggle>(menu, kTabPaths[tab]);
        if (const Node* toggle = menu.Find(kTabPaths[tab])) marks_[tab] = toggle->Find("Background/Checkmark");
        views_[tab] = menu.Find(kViewPaths[tab]);
    }
    rever_ = ui::PartAt<ui::Button>(menu, "down/btnrever");
    quit_ = ui::PartAt<ui::Button>(menu, "down/btnquit");
    continue_ = ui::PartAt<ui::Button>(menu, "down/btncontinue");
    close_ = ui::PartAt<ui::Button>(menu, "title/btnclose");
    // The list is shared by the pages, and an entry whose button is gone stays until
    // RebornBtnStatus sweeps it out.
    if (rever_) reverBtns_.push_back(rever_);
}

void SettingController::OnEnable() {
    initSign_ = this;
    for (int tab = 0; tab < kTabCount; ++tab) Show(marks_[tab], false);
    for (int tab : {kPlayer, kSetting, kHelp}) Show(views_[tab], false);
    if (ui::Toggle* setting = tabs_[kSetting].Get()) setting->SetIsOn(true);
    // Called directly, so that the view is right even if the toggle has no listener yet or was
    // already on.
    ShowTab(kSetting, true);
    if (ui::Toggle* share = tabs_[kShare].Get()) {
        share->SetIsOn(false);
        share->GetNode().SetActive(!QVAppService::sharedInstance().IsStudioAppType());
    }
    ShowTab(kShare, false);
    QVGameSettingService::map.isShowSetting = true;
}

void SettingController::Start() {
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (ui::Toggle* toggle = tabs_[tab].Get()) {
            listening_.push_back(toggle->onValueChanged.Connect([this, tab](bool on) { ShowTab(tab, on); }));
        }
    }
    const auto bind = [this](const Handle<ui::Button>& button, void (SettingController::*click)()) {
        if (ui::Button* target = button.Get())
            listening_.push_back(target->onClick.Connect([this, click] { (this->*click)(); }));
    };
    bind(rever_, &SettingController::ReverClik);
    bind(quit_, &SettingController::QuitClick);
    bind(continue_, &SettingController::CloseClick);
    bind(close_, &SettingController::CloseClick);
    // RebornBtnStatus may have run before this page existed, so the stored state is applied here.
    if (ui::Button* rever = rever_.Get()) rever->SetInteractable(rebornEnable_);
}

// Touches one tab only: the previous view goes away when its own toggle reports off, not because
// another is shown.
void SettingController::ShowTab(int index, bool shown) {
    Show(marks_[index], shown);
    Show(views_[index], shown);
    if (index == kPlayer && shown) ShowPlayer();
}

void SettingController::ShowPlayer() {
    Node* view = views_[kPlayer].Get();
    auto* text = view ? ui::PartAt<ui::Text>(*view, "Text") : nullptr;
    if (!text) return;
    const AppConstants& player = AppConst();
    // A player without a nickname is shown by user id, so the text then gives the same id twice.
    const std::string& name = player.NickName.empty() ? player.UserId : player.NickName;
    std::string shown = LanguageUtils::GetLanguage(kPlayerText, name, player.UserId);
    if (shown.empty())
        shown = fmt::format("You play as {}. Friends ask for you by your user code, {}.", name, player.UserId);
    text->SetText(std::move(shown));
}

void SettingController::PlayerToggle(bool active) {
    ShowTab(kPlayer, active);
}

void SettingController::SettingToogle(bool active) {
    ShowTab(kSetting, active);
}

void SettingController::HelpToogle(bool active) {
    ShowTab(kHelp, active);
}

void SettingController::ShareToggle(bool active) {
    ShowTab(kShare, active);
}

// Hiding the parent hides the pages of both orientations. The open toggle and the shared flag are
// cleared as well; otherwise they would still say that the menu is open.
void SettingController::CloseClick() {
    if (Node* panel = GetNode().Parent()) panel->SetActive(false);
    if (ui::Toggle* open = openTog_.Get()) open->SetIsOn(false);
    QVGameSettingService::map.isShowSetting = false;
}

// Other application types skip the hook, and the button then just closes the menu.
void SettingController::QuitClick() {
    if (QVAppService::sharedInstance().AppType == ApplicationType::Client) {
        GameSessionHooks::Call(GameSessionHooks::Get().quitFromSettings);
    }
    CloseClick();
}

void SettingController::ReverClik() {
    MouseService::ShareInstance().ChangeMouseState(MouseService::Requester::Scripts, MouseService::Request::Unlock);
    const int32_t guid = QVGameMainPlayerService::sharedInstance().EntityGuid;
    // Without a local avatar in the current scene the click only releases the mouse.
    if (auto* avatar = QVEntityManager::GetQVEntityByGuid<QVAvatar>(guid, QVEntityManager::CurSceneType())) {
        avatar->Humanoid.Health.Set(0);
    }
}

}  // namespace qv
