#pragma once

#include "engine/render/settings.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "fixtures/render/stage.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::ui {

using test::IsColor;

/// A black screen of 480 by 420 pixels with an empty screen canvas. Any OpenGL error fails the test.
class UiPictureTest : public test::EngineTest {
protected:
    static constexpr Vector2Int kScreen{480, 420};

    UiPictureTest() {
        stage.Camera().backgroundColor = Color::Black();
        render::GetEnvironment().ambientIntensity = 0;
        canvas = &Node::Create("Canvas").AddComponent<Canvas>();
    }
    ~UiPictureTest() override { EXPECT_EQ(console.Text(), ""); }

    /// An element under `parent` (the canvas by default) with its lower left corner at `min` and its size.
    RectTransform& Place(Vector2 min, Vector2 size, Node* parent = nullptr) {
        Node& node = Node::Create("Element", parent ? parent : &canvas->GetNode());
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(min);
        return rect;
    }

    Image& AddImage(Vector2 min, Vector2 size, Color color, Node* parent = nullptr) {
        Image& image = Place(min, size, parent).GetNode().AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    /// Lays out, draws a frame and returns its picture.
    const render::Image& Shoot() {
        test::StepFrames(1);
        return stage.Shoot();
    }

public:
    /// A pixel of the last picture, from the bottom left.
    Color32 At(int x, int y) const { return test::ScreenPixel(picture(), Vector2(x, y)); }

protected:
    const render::Image& picture() const { return lastPicture_; }
    const render::Image& ShootAndKeep() { return lastPicture_ = Shoot(); }

    test::ConsoleCapture console;
    test::Stage stage{kScreen};
    Canvas* canvas = nullptr;

private:
    render::Image lastPicture_;
};

}  // namespace qv::ui
