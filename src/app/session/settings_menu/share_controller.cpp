/*
 * Serves the share page: it shows a QR code, copies the share address and starts a screenshot.
 * Copying runs ShowShareTip, a coroutine that works on the tip's alpha through SetShareTipAlpha.
 * The tip node itself is activated in Start and from then on is visible or not by its alpha alone.
 */
#include "app/session/settings_menu/share_controller.h"

#include "app/import/share_screenshot.h"
#include "app/session/settings_menu/setting_controller.h"
#include "engine/input/clipboard.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

void SetAlpha(ui::Graphic& graphic, float alpha) {
    Color color = graphic.GetColor();
    color.a = alpha;
    graphic.SetColor(color);
}

}  // namespace

void ShareController::OnCreate() {
    const Node& page = GetNode();
    QRCode_img = ui::PartAt<ui::Image>(page, "QRImage_base/QRImage");
    ScreenShot_btn = ui::PartAt<ui::Button>(page, "jietu/Button");
    ShareLink_btn = ui::PartAt<ui::Button>(page, "lianjie/Button");
    CopyTips = page.Find("CopyTips");
}

void ShareController::Start() {
    if (Node* tip = CopyTips.Get()) tip->SetActive(true);
    if (ui::Button* button = ScreenShot_btn.Get()) {
        listening_.push_back(button->onClick.Connect([this] { ScreenShotClick(); }));
    }
    if (ui::Button* button = ShareLink_btn.Get()) {
        listening_.push_back(button->onClick.Connect([this] { CopyShareLink(); }));
    }
    if (ui::Image* image = QRCode_img.Get()) {
        auto code = std::make_shared<render::Texture>(ShareScreenShotService::GenerateQR({}, kQrSide));
        image->SetSprite(ui::Sprite::Make(std::move(code)));
    }
}

void ShareController::OnDisable() {
    // The tip is hidden by alpha, not deactivated, because ShowShareTip does not activate it
    // again.
    SetShareTipAlpha(CopyTips.Get(), 0);
}

void ShareController::ScreenShotClick() {
    if (SettingController* settings = SettingController::InitSign()) settings->CloseClick();
    // The closed panel is gone from the frame that the screenshot draws.
    ShareScreenShotService::ScreenShotByPanel();
}

void ShareController::CopyShareLink() {
    input::SetClipboardText(ShareScreenShotService::GetShareUrl());
    // Ends a tip still running from an earlier click, so that two routines do not set the alpha
    // against each other and the three seconds start anew.
    tip_.Stop();
    tip_ = Tasks().Start(ShowShareTip(CopyTips));
}

void SetShareTipAlpha(Node* tip, float alpha) {
    auto* image = tip ? tip->GetComponent<ui::Image>() : nullptr;
    Node* label = tip ? tip->Find("Text") : nullptr;
    auto* text = label ? label->GetComponent<ui::Text>() : nullptr;
    if (!image || !text) return;
    SetAlpha(*image, alpha);
    SetAlpha(*text, alpha);
}

// Takes a handle by value and reads it anew after each wait, since the node may be destroyed
// meanwhile; SetShareTipAlpha accepts the null that then results.
Task ShowShareTip(Handle<Node> tip) {
    Node* label = tip ? tip->Find("Text") : nullptr;
    if (!tip || !tip->GetComponent<ui::Image>() || !label || !label->GetComponent<ui::Text>()) {
        co_await NextFrame();
        co_return;
    }
    SetShareTipAlpha(tip.Get(), 1);
    co_await WaitSeconds(ShareController::kTipSeconds);
    // After 0.25 of the one second the alpha is 0.75. The last pass can leave a rest above zero,
    // hence the final call with 0.
    for (double faded = 0; faded < ShareController::kFadeSeconds; faded += Clock::DeltaTime()) {
        SetShareTipAlpha(tip.Get(), static_cast<float>(1 - faded / ShareController::kFadeSeconds));
        co_await NextFrame();
    }
    SetShareTipAlpha(tip.Get(), 0);
}

}  // namespace qv
