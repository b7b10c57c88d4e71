#include "app/ui_kit/panels/panel_quit_control.h"

#include "app/ui_kit/ui_kit_hooks.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qv {
namespace {

template <class T>
T* Part(const Node& root, std::string_view path) {
    const Node* node = root.Find(path);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

void PanelQuitControl::OnCreate() {
    errorcode_ = Part<ui::Text>(GetNode(), "Background/ErrorCode");
    exitBtn_ = Part<ui::Button>(GetNode(), "Background/ExitBtn");
    describe_ = Part<ui::Text>(GetNode(), "Background/Describe");
    if (ui::Text* describe = describe_.Get()) m_strDefaultDesc = describe->GetText();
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

void PanelQuitControl::Close() {
    GetNode().SetActive(false);
    if (const auto& leave = UiKitHooks::Get().leaveRoom) leave();
}

}  // namespace qv
