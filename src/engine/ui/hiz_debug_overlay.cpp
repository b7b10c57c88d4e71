/*
 * Shows a generator's depth texture on a screen canvas. The nodes are built on the first call, and
 * later calls only bring the image's size and sprite up to date. The generator holds the
 * references to both, so no state is kept here.
 */
#include "engine/ui/hiz_debug_overlay.h"

#include "engine/render/instancing/hiz_generator.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

constexpr int kOverlayOrder = 10000;

}  // namespace

void ShowHiZDebugOverlay(render::GPUDrivenHiZGenerator& generator) {
    if (!generator.mHiZDebuggerGUI) {
        Node& overlay = Node::Create("HiZ Debugger");
        Canvas& canvas = overlay.AddComponent<Canvas>();
        canvas.SetRenderMode(RenderMode::ScreenOverlay);
        canvas.SetSortingOrder(kOverlayOrder);
        Node& shown = Node::Create("HiZ Depth Texture", &overlay);
        RectTransform& rect = shown.AddComponent<RectTransform>();
        // Both anchors and the pivot sit on one corner, so the size delta set below is the image's
        // whole size.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({0, 0});
        generator.mHiZDebuggerGUI = &overlay;
        generator.mHiZDebugTextureGUIImage = &shown.AddComponent<Image>();
    }
    // The cast gives null when the image is gone, and the debug texture may not be there yet.
    // Either way the overlay stays as it is.
    auto* image = dynamic_cast<Image*>(generator.mHiZDebugTextureGUIImage.Get());
    if (!image || !generator.mHiZDebugTexture) {
        return;
    }
    image->GetNode().GetComponent<RectTransform>()->SetSizeDelta(generator.mHiZTextureSize);
    // A new sprite has the image build its quads again, so one is made only when the generator's
    // texture has been replaced.
    if (!image->GetSprite() || image->GetSprite()->texture != generator.mHiZDebugTexture) {
        image->SetSprite(Sprite::Make(generator.mHiZDebugTexture));
    }
}

}  // namespace qv::ui
