#include "app/ui_kit/panels/panel_quit_control.h"

#include "app/ui_kit/ui_kit_hooks.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
void PanelQuitControl::OnCreate() {
    errorcode_ = ui::PartAt<ui::Text>(GetNode(), "Background/ErrorCode");
    exitBtn_ = ui::PartAt<ui::Button>(GetNode(), "Background/ExitBtn");
    describe_ = ui::PartAt<ui::Text>(GetNode(), "Background/Describe");
    if (ui::Text* describe = describe_.Get()) m_strDefaultDesc = describe->GetText();
    heading_ = ui::PartAt<ui::Text>(GetNode(), "Background/Title");
    if (ui::Text* heading = heading_.Get()) defaultHeading_ = heading->GetText();
}

void PanelQuitControl::Start() {
    if (ui::Button* exit = exitBtn_.Get()) exitClicked_ = exit->onClick.Connect([this] { Close(); });
}

void PanelQuitControl::SetErrorCode(const std::string& text) {
    if (ui::Text* code = errorcode_.Get()) code->SetText(text);
}

void PanelQuitControl::SetDescribe(const std::string& text) {
    if (ui::Text* describe = describe_.Get()) describe->SetText(text.empty() ? m_strDefaultDesc : text);
}

void PanelQuitControl::SetHeading(const std::string& text) {
    if (ui::Text* heading = heading_.Get()) heading->SetText(text.empty() ? defaultHeading_ : text);
}

void PanelQuitControl::Close() {
    GetNode().SetActive(false);
    if (const auto& leave = UiKitHooks::Get().leaveRoom) leave();
}

}  // namespace qv
