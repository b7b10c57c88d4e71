#pragma once

#include <string>

#include "app/ui_kit/pickers/list_item.h"
#include "app/ui_kit/pickers/today.h"
#include "engine/ui/button.h"
#include "engine/ui/clip.h"
#include "engine/ui/snap_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_test.h"

namespace qv::City {

/// A rectangle from `min` of `size` in pixels, under `parent`.
inline ui::RectTransform& PlaceIn(Node& parent, const std::string& name, Vector2 min, Vector2 size) {
    Node& node = Node::Create(name, &parent);
    ui::RectTransform& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(min);
    return rect;
}

/// A wheel of 100 by 200 at (100 `column`, 50) below `panel`: five rows of 40, the snap point on the middle one,
/// rows of dark text on a pale, clipped column. Its row template is named `rowName`.
inline ui::SnapList& MakeWheel(Node& panel, int column, const std::string& rowName, Handle<ListItemUI>& original) {
    ui::RectTransform& view = PlaceIn(panel, "Wheel" + std::to_string(column), {column * 100.0f, 50}, {96, 200});
    view.GetNode().AddComponent<ui::Image>().SetColor({0.92f, 0.93f, 0.95f, 1});
    view.GetNode().AddComponent<ui::RectMask2D>();
    auto& wheel = view.GetNode().AddComponent<ui::SnapList>();
    wheel.rowHeight = 40;
    wheel.inertia = false;
    ui::RectTransform& band = PlaceIn(view.GetNode(), "Band", {0, 80}, {96, 40});
    band.GetNode().AddComponent<ui::Image>().SetColor({0.75f, 0.82f, 0.95f, 1});
    band.GetNode().GetComponent<ui::Image>()->SetRaycastTarget(false);
    ui::RectTransform& row = PlaceIn(view.GetNode(), rowName, {0, 0}, {96, 40});
    auto& item = row.GetNode().AddComponent<ListItemUI>();
    row.GetNode().AddComponent<ui::Image>().SetColor({1, 1, 1, 0});
    row.GetNode().GetComponent<ui::Image>()->SetRaycastTarget(false);
    item.m_buttonUI = &row.GetNode().AddComponent<ui::Button>();
    ui::RectTransform& label = PlaceIn(row.GetNode(), "Text", {0, 0}, {96, 40});
    auto& text = label.GetNode().AddComponent<ui::Text>();
    text.SetRaycastTarget(false);
    text.SetColor({0.1f, 0.1f, 0.15f, 1});
    text.SetFontSize(22);
    text.SetAlignment(ui::TextAlignment::MiddleCenter);
    item.m_textUI = &text;
    original = &item;
    wheel.AddTemplate(row);
    return wheel;
}

/// Drags the wheel in `column` by whole rows with the mouse: up shows later rows. The wheel settles before this
/// returns.
/// The same for a wheel of 200 high whose middle is at `x` and whose bottom is at `bottom`.
inline void TurnWheelAt(float x, float bottom, int rows) {
    while (rows != 0) {
        const int step = std::clamp(rows, -4, 4);
        const float from = bottom + (step > 0 ? 20 : 180);
        const float to = from + step * 40.0f;
        input::inject::MouseTo({x, from});
        test::StepFrames(1);
        input::inject::Press(input::KeyCode::Mouse0);
        test::StepFrames(1);
        for (int k = 1; k <= 8; ++k) {
            input::inject::MouseTo({x, from + (to - from) * k / 8.0f});
            test::StepFrames(1);
        }
        input::inject::Release(input::KeyCode::Mouse0);
        test::StepFrames(1);
        test::StepSeconds(1);
        rows -= step;
    }
}

inline void TurnWheel(int column, int rows) {
    TurnWheelAt(column * 100.0f + 50, 50, rows);
}

/// A fixed today: 10 July 2026.
struct FixedToday {
    FixedToday() {
        SetTodaySource([] { return std::chrono::year{2026} / std::chrono::July / 10; });
    }
    ~FixedToday() { SetTodaySource({}); }
};

/// A screen of 400 by 300 without graphics, for the pickers' wheels.
class PickerTest : public ui::UiEventTest {
protected:
    ui::SnapList& Wheel(Node& panel, int column, const std::string& rowName, Handle<ListItemUI>& original) {
        return MakeWheel(panel, column, rowName, original);
    }
    static void Turn(int column, int rows) { TurnWheel(column, rows); }

    FixedToday today;
};

}  // namespace qv::City
