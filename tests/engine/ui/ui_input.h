#pragma once

#include "engine/input/inject.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "support/frames.h"

namespace qv::test {

/// Moves the mouse there, then presses and releases the left button, a frame for each.
inline void ClickAt(Vector2 position) {
    input::inject::MouseTo(position);
    StepFrames(1);
    input::inject::Press(input::KeyCode::Mouse0);
    StepFrames(1);
    input::inject::Release(input::KeyCode::Mouse0);
    StepFrames(1);
}

/// The middle of an interface node's rectangle on the screen, once the frame has laid it out.
inline Vector2 ScreenCentreOf(const Node& node) {
    StepFrames(1);
    const ui::RectTransform& rect = *ui::RectTransform::Of(node);
    const Vector3 centre = node.TransformPoint({rect.GetRect().Center().x, rect.GetRect().Center().y, 0});
    return {centre.x, centre.y};
}

/// Presses and releases a key, a frame for each.
inline void TapKey(input::KeyCode key) {
    input::inject::Press(key);
    StepFrames(1);
    input::inject::Release(key);
    StepFrames(1);
}

}  // namespace qv::test
