#include "ui/widgets/network_tip.h"

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qv {

void NetWorkTip::SetContentText(ui::Text* text) {
    contentText_ = text;
}

void NetWorkTip::SetOKBtn(ui::Button* button) {
    okClicks_ = button ? button->onClick.Connect([this] { OnOKBtnClick(); }) : Subscription();
}

void NetWorkTip::Show(const std::string& content, std::function<void()> okback) {
    if (ui::Text* text = contentText_.Get()) text->SetText(content);
    okCallBack_ = std::move(okback);
}

void NetWorkTip::OnOKBtnClick() {
    GetNode().SetActive(false);
    // The action may destroy the panel, and this with it.
    if (const std::function<void()> action = okCallBack_) action();
}

}  // namespace qv
