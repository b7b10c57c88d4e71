#include "ui/widgets/network_tip.h"

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qv {
namespace {

/// Half the room between the two buttons' centres, in the panel's units; alone, the confirming one is centred.
constexpr float kButtonOffset = 96;

/// Hides the panel and runs `action`, which may destroy the panel, and this with it.
void Take(Node& panel, const std::function<void()>& taken) {
    panel.SetActive(false);
    if (const std::function<void()> action = taken) action();
}

}  // namespace

void NetWorkTip::SetContentText(ui::Text* text) {
    contentText_ = text;
}

void NetWorkTip::SetOKBtn(ui::Button* button) {
    okBtn_ = button;
    okClicks_ = button ? button->onClick.Connect([this] { OnOKBtnClick(); }) : Subscription();
}

void NetWorkTip::SetLeaveBtn(ui::Button* button) {
    leaveBtn_ = button;
    leaveClicks_ = button ? button->onClick.Connect([this] { OnLeaveBtnClick(); }) : Subscription();
    if (button) button->GetNode().SetActive(static_cast<bool>(leaveCallBack_));
}

void NetWorkTip::Show(const std::string& content, std::function<void()> okback, std::function<void()> leaveback) {
    if (ui::Text* text = contentText_.Get()) text->SetText(content);
    okCallBack_ = std::move(okback);
    leaveCallBack_ = std::move(leaveback);
    const bool leaving = static_cast<bool>(leaveCallBack_);
    ui::Button* leave = leaveBtn_.Get();
    if (leave) leave->GetNode().SetActive(leaving);
    if (ui::Button* ok = okBtn_.Get()) {
        if (auto* rect = ui::RectTransform::Of(ok->GetNode())) {
            const float x = leaving && leave ? -kButtonOffset : 0;
            rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
        }
    }
}

void NetWorkTip::Update() {
    if (input::WentDown(input::KeyCode::Return) || input::WentDown(input::KeyCode::KeypadEnter)) {
        return OnOKBtnClick();
    }
    if (leaveCallBack_ && input::WentDown(input::KeyCode::Escape)) OnLeaveBtnClick();
}

void NetWorkTip::OnOKBtnClick() {
    Take(GetNode(), okCallBack_);
}

void NetWorkTip::OnLeaveBtnClick() {
    Take(GetNode(), leaveCallBack_);
}

}  // namespace qv
