/*
 * Runs a popup whose two views share one text and one OK callback, and places simple controls at
 * their start. Show and ShowMainTenance switch the view and store the callbacks but do not
 * activate the popup; the click handlers connected in OnCreate run them later. BaseController is
 * independent of the popup: it applies its begin values in Start and hands them on to clones.
 */
#include "app/ui_kit/panels/popup_panel.h"

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace qv {

PopupPanel::PopupPanel(const Parts& parts)
    : contentText_(parts.contentText),
      okBtn_(parts.okBtn),
      canelBtn_(parts.canelBtn),
      maintainOkBtn_(parts.maintainOkBtn),
      one_(parts.one),
      two_(parts.two) {}

void PopupPanel::OnCreate() {
    // Connects a button to a member function and keeps the subscription in clicks_; a button that
    // was not supplied is skipped.
    const auto bind = [this](const Handle<ui::Button>& button, void (PopupPanel::*click)()) {
        if (ui::Button* target = button.Get()) {
            clicks_.push_back(target->onClick.Connect([this, click] { (this->*click)(); }));
        }
    };
    bind(okBtn_, &PopupPanel::OnOKBtnClick);
    bind(canelBtn_, &PopupPanel::OnCanelBtnClick);
    bind(maintainOkBtn_, &PopupPanel::OnMainTenanceClick);
}

void PopupPanel::OnDestroy() {
    clicks_.clear();
}

void PopupPanel::Show(const std::string& content, std::function<void()> okback, std::function<void()> canelback,
                      Node* obj) {
    // The views are switched only when both exist, so a popup with a single view keeps it as it
    // is.
    if (one_ && two_) {
        two_->SetActive(false);
        one_->SetActive(true);
    }
    if (ui::Text* text = contentText_.Get()) text->SetText(content);
    canelCallBack_ = std::move(canelback);
    obj_ = obj;
    okCallBack_ = std::move(okback);
}

void PopupPanel::ShowMainTenance(const std::string& content, std::function<void()> okback) {
    if (one_ && two_) {
        one_->SetActive(false);
        two_->SetActive(true);
    }
    if (ui::Text* text = contentText_.Get()) text->SetText(content);
    okCallBack_ = std::move(okback);
}

void PopupPanel::OnOKBtnClick() {
    // The exchange empties obj_, so a later OK does not reactivate the same node unless Show names
    // it again.
    if (Node* related = std::exchange(obj_, {}).Get()) related->SetActive(true);
    GetNode().SetActive(false);
    // A copy, so that a callback that fills the popup again replaces the next one only.
    if (const std::function<void()> ok = okCallBack_) ok();
}

void PopupPanel::OnCanelBtnClick() {
    GetNode().SetActive(false);
    // Copied before the call as in OnOKBtnClick, since the callback may call Show and so replace
    // canelCallBack_ while it runs.
    if (const std::function<void()> cancel = canelCallBack_) cancel();
}

void PopupPanel::OnMainTenanceClick() {
    if (const std::function<void()> ok = okCallBack_) ok();
}

void BaseController::Start() {
    rectTransform = ui::RectTransform::Of(GetNode());
    ui::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    // The begin values serve as both position and size: BeginX 100 with OffsetBeginX 20 gives an
    // anchored x of 120 and a size delta of 100.
    rect->SetAnchoredPosition({BeginX + OffsetBeginX, BeginY + OffsetBeginY});
    rect->SetSizeDelta({BeginX, BeginY});
    GetNode().SetLocalScale({1, 1, 1});
}

void BaseController::CloneOnto(Node& copy) const {
    CopyPlacementTo(copy.AddComponent<BaseController>());
}

// rectTransform is left out on purpose: the copy's own Start takes the transform of its own node.
void BaseController::CopyPlacementTo(BaseController& control) const {
    control.BeginX = BeginX;
    control.BeginY = BeginY;
    control.OffsetBeginX = OffsetBeginX;
    control.OffsetBeginY = OffsetBeginY;
    control.CallBackEvent = CallBackEvent;
}

}  // namespace qv
