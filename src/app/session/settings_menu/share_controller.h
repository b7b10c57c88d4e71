#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class Node;

namespace ui {
class Button;
class Image;
}  // namespace ui

/// The share page of the in-game settings: a QR code of the map's share address, a button that copies the address
/// and one that takes a screenshot to share.
class ShareController final : public Behaviour {
public:
    /// Seconds that the copy tip stays opaque, and then takes to fade.
    static constexpr double kTipSeconds = 3;
    static constexpr double kFadeSeconds = 1;
    /// The side of the QR code, in pixels.
    static constexpr int kQrSide = 256;

    /// Closes the settings and takes a screenshot with the QR code cut in.
    void ScreenShotClick();
    /// Puts the share address on the clipboard and shows the tip.
    void CopyShareLink();

    /// Found under the page when it is made; each may be missing.
    Handle<ui::Image> QRCode_img;
    Handle<ui::Button> ScreenShot_btn;
    Handle<ui::Button> ShareLink_btn;
    /// An image with a child text named "Text".
    Handle<Node> CopyTips;

private:
    void OnCreate() override;
    void Start() override;
    void OnDisable() override;
    RunningTask tip_;
    std::vector<Subscription> listening_;
};

/// The tip routine of the share features: a tip (an image with a child text named "Text") opaque for three seconds,
/// then fading out over one. A tip without both parts waits a frame and ends.
Task ShowShareTip(Handle<Node> tip);
/// Sets the alpha of a tip's image and its text, when both are there.
void SetShareTipAlpha(Node* tip, float alpha);

}  // namespace qv
