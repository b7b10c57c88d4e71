/*
 * Ties the settings panel to one toggle: Escape flips the toggle, and the toggle's change event
 * calls OnButtonClick, which opens or closes the panel and tells the mouse service what the menu
 * needs. Because the key goes through the toggle, the switch shows the same state as after a
 * click.
 */
#include "app/ui_kit/behaviours/ui_settings_button.h"

#include "app/session/settings_menu/setting_controller.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "core/runtime/app_service.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/toggle.h"
#include "world/input/mouse_service.h"

namespace qv {

void UiSettingsButton::Start() {
    // Shared by all buttons: settingButton() returns the one that started last.
    settingButton_ = &GetNode();
    const Node* switchNode = GetNode().Find("SettingButtonPanel/Setting Switch Control");
    openTog_ = switchNode ? switchNode->GetComponent<ui::Toggle>() : nullptr;
    if (ui::Toggle* toggle = openTog_.Get()) {
        // Switched off before listening, so that this does not close a menu that is not there.
        toggle->SetIsOn(false);
        switched_ = toggle->onValueChanged.Connect(&UiSettingsButton::OnButtonClick);
    }
    SettingController::InitUiSetting(openTog_.Get());
}

void UiSettingsButton::Update() {
    using input::KeyCode;
    if (!input::WentDown(KeyCode::Escape)) return;
    const bool shift = input::IsHeld(KeyCode::LeftShift) || input::IsHeld(KeyCode::RightShift);
    // Outside the editor Shift makes no difference.
    if (QVAppService::sharedInstance().IsStudioAppType() && !shift) return;
    if (ui::Toggle* toggle = openTog_.Get()) toggle->SetIsOn(!toggle->IsOn());
}

void UiSettingsButton::OnButtonClick(bool active) {
    MouseService& mouse = MouseService::ShareInstance();
    if (active) {
        // A locked cursor is hidden, even where only the interface's picture of it was drawn.
        if (!input::IsCursorVisible() || mouse.IsMouseLocked()) {
            mouse.MouseVisible = true;
            mouse.ChangeMouseState(MouseService::Requester::SettingsMenu, MouseService::Request::Unlock);
        }
        LoadLocalUIService::openConsole();
    } else {
        // Sent on each close, even if opening asked for nothing, so that no unlock request of the
        // menu stays behind.
        mouse.ChangeMouseState(MouseService::Requester::SettingsMenu, MouseService::Request::NoPreference);
        if (SettingController* menu = SettingController::InitSign()) menu->CloseClick();
    }
}

}  // namespace qv
