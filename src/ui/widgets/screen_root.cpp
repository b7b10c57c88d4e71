#include "ui/widgets/screen_root.h"

#include <map>

#include "core/object_model/entity_manager.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace qv {

void ScaleAsScreenInterface(ui::Canvas& canvas, SmallScreen small) {
    // Below 960 by 540 a game's panels stop shrinking, so that their 16-pixel texts keep 12 pixels: a window of two
    // players side by side shows less of the world behind them instead. Screens that need all 720 units go on.
    canvas.SetScaler({.mode = ui::CanvasScaler::Mode::ScaleWithScreenSize,
                      .referenceResolution = {1280, 720},
                      .matchWidthOrHeight = 1,
                      .minScaleFactor = small == SmallScreen::KeepTextsReadable ? kSmallestInterfaceScale : 0});
}

void ScreenPixels::Fit() {
    ui::RectTransform* rect = ui::RectTransform::Of(GetNode());
    const ui::Canvas* canvas = rect ? rect->FindCanvas() : nullptr;
    if (!canvas) return;
    const float scale = canvas->ScaleFactor();
    // The pixels of the canvas's own part of the screen, which in the editor is the imitated device's.
    const Vector2 pixels = canvas->AreaPixels();
    const Vector2 middle{0.5f, 0.5f};
    if (rect->AnchorMin() != middle) rect->SetAnchorMin(middle);
    if (rect->AnchorMax() != middle) rect->SetAnchorMax(middle);
    if (rect->Pivot() != middle) rect->SetPivot(middle);
    if (rect->AnchoredPosition() != Vector2{}) rect->SetAnchoredPosition({});
    if (rect->SizeDelta() != pixels) rect->SetSizeDelta(pixels);
    const Vector3 unscaled = Vector3::One() * (scale > 0 ? 1 / scale : 1);
    if (GetNode().LocalScale() != unscaled) GetNode().SetLocalScale(unscaled);
}

Node& UiScreenRoot(int32_t owner) {
    static std::map<int32_t, Handle<Node>> roots;
    Handle<Node>& root = roots[owner];
    Scene& scene = QVEntityManager::GetScene(owner);
    if (!root) {
        // A scene that shows a game brings its own interface object, which the application's panels share.
        for (Node* top : scene.Roots()) {
            if (top->Name() == "UIRoot" && !top->IsDestroyed() && (root = top->Find("GameUIRoot"))) break;
        }
    }
    if (!root) {
        // The screen's interface is a canvas at the root of the world's scene, since only a root canvas follows the
        // screen; the map's widgets fill its child, which the starter interface can hide on its own.
        Node& screen = Node::Create("UIRoot", scene);
        ui::Canvas& canvas = screen.AddComponent<ui::Canvas>();
        canvas.SetRenderMode(ui::RenderMode::ScreenOverlay);
        ScaleAsScreenInterface(canvas);
        Node& node = Node::Create("GameUIRoot", &screen);
        auto& rect = node.AddComponent<ui::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
        node.AddComponent<ScreenPixels>();
        root = &node;
    }
    return *root;
}

}  // namespace qv
