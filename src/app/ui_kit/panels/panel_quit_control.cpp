/*
 * Fills the quit dialogue and leaves the room when its button is clicked. OnCreate finds the parts
 * by path and shows the default texts, Start connects the button to Close, and the setters may
 * replace the texts at any time after creation. A part that is not found is skipped by its setter.
 */
#include "app/ui_kit/panels/panel_quit_control.h"

#include "app/ui_kit/ui_kit_hooks.h"
#include "core/helpers/language_utils.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

/// The dialogue's own heading and description, for a loss that names none.
constexpr int32_t kLostHeadingText = 270705;
constexpr int32_t kLostDescriptionText = 270706;

}  // namespace

void PanelQuitControl::OnCreate() {
    errorcode_ = ui::PartAt<ui::Text>(GetNode(), "Background/ErrorCode");
    exitBtn_ = ui::PartAt<ui::Button>(GetNode(), "Background/ExitBtn");
    describe_ = ui::PartAt<ui::Text>(GetNode(), "Background/Describe");
    // Looked up before SetDescribe({}), which falls back on this string; in the other order the
    // description would start out blank. The heading below follows the same order.
    m_strDefaultDesc = LanguageUtils::GetLanguage(kLostDescriptionText);
    SetDescribe({});
    heading_ = ui::PartAt<ui::Text>(GetNode(), "Background/Title");
    defaultHeading_ = LanguageUtils::GetLanguage(kLostHeadingText);
    SetHeading({});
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
    // Runs after the hiding, so the dialogue disappears even when no leaveRoom hook is set.
    if (const auto& leave = UiKitHooks::Get().leaveRoom) leave();
}

}  // namespace qv
