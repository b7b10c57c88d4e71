#pragma once

#include <gmock/gmock.h>

#include "engine/input/inject.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::ui {

/// A screen of 400 by 300 pixels with an empty canvas, driven by injected mouse and keys. No graphics.
class UiEventTest : public test::EngineTest {
protected:
    UiEventTest() {
        Canvas::SetScreenSize({400, 300});
        canvas = &Node::Create("Canvas").AddComponent<Canvas>();
    }

    /// A rectangle from `min` of `size` in pixels, under `parent` or the canvas.
    RectTransform& Place(const std::string& name, Vector2 min, Vector2 size, Node* parent = nullptr) {
        Node& node = Node::Create(name, parent ? parent : &canvas->GetNode());
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(min);
        return rect;
    }

    static void MoveTo(Vector2 position) {
        input::inject::MouseTo(position);
        test::StepFrames(1);
    }

    static void Press() {
        input::inject::Press(input::KeyCode::Mouse0);
        test::StepFrames(1);
    }

    static void Release() {
        input::inject::Release(input::KeyCode::Mouse0);
        test::StepFrames(1);
    }

    static void Click(Vector2 position) { test::ClickAt(position); }

    static void Key(input::KeyCode key) { test::TapKey(key); }

    Canvas* canvas;
};

}  // namespace qv::ui
