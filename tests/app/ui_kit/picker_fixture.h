#pragma once

#include <string>

#include "app/ui_kit/pickers/list_item.h"
#include "app/ui_kit/pickers/today.h"
#include "engine/ui/button.h"
#include "engine/ui/snap_list.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_test.h"

namespace qv::City {

/// Wheels of 100 by 200 side by side from (0, 50), five rows of 40 each, with the snap point on the middle row, and
/// a fixed today: 10 July 2026.
class PickerTest : public ui::UiEventTest {
protected:
    PickerTest() {
        SetTodaySource([] { return std::chrono::year{2026} / std::chrono::July / 10; });
        ui::Canvas::SetScreenSize({400, 300});
    }
    ~PickerTest() override { SetTodaySource({}); }

    /// A wheel whose row template is named `rowName`, at `column` (0 to 3).
    ui::SnapList& Wheel(Node& panel, int column, const std::string& rowName, Handle<ListItemUI>& original) {
        ui::RectTransform& view = Place("Wheel" + std::to_string(column), {column * 100.0f, 50}, {100, 200}, &panel);
        view.GetNode().AddComponent<ui::Image>().SetColor({1, 1, 1, 0.1f});
        auto& wheel = view.GetNode().AddComponent<ui::SnapList>();
        wheel.rowHeight = 40;
        wheel.inertia = false;
        ui::RectTransform& row = Place(rowName, {0, 0}, {100, 40}, &view.GetNode());
        auto& item = row.GetNode().AddComponent<ListItemUI>();
        row.GetNode().AddComponent<ui::Image>().SetRaycastTarget(false);
        item.m_buttonUI = &row.GetNode().AddComponent<ui::Button>();
        ui::RectTransform& label = Place("Text", {0, 0}, {100, 40}, &row.GetNode());
        auto& text = label.GetNode().AddComponent<ui::Text>();
        text.SetRaycastTarget(false);
        text.SetColor({0, 0, 0, 1});
        item.m_textUI = &text;
        original = &item;
        wheel.AddTemplate(row);
        return wheel;
    }

    /// Drags the wheel in `column` by whole rows: up shows later rows. The wheel settles before this returns.
    void Turn(int column, int rows) {
        const float x = column * 100.0f + 50;
        while (rows != 0) {
            const int step = std::clamp(rows, -4, 4);
            const float from = step > 0 ? 70 : 230;
            const float to = from + step * 40.0f;
            MoveTo({x, from});
            Press();
            for (int k = 1; k <= 8; ++k) MoveTo({x, from + (to - from) * k / 8.0f});
            Release();
            test::StepSeconds(1);
            rows -= step;
        }
    }
};

}  // namespace qv::City
