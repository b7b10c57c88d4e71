/*
 * Turns pointer movement into single steps of a three-row wheel and draws its labels. Once Start
 * has run, two writers share `first` and `second`: pointer events note positions, and the
 * repeating timer closes the gap between them, so OnDrag compares only recent movement. The steps
 * and redraws themselves go through the derived wheel's overrides.
 */
#include "app/ui_kit/pickers/drag_wheel.h"

#include "engine/ui/gui_events.h"
#include "engine/ui/text.h"

namespace qv::City {

void DragWheel::Start() {
    if (ui::Text* text = text1.Get()) text->SetColor(mohu);
    if (ui::Text* text = text3.Get()) text->SetColor(mohu);
    if (ui::Text* text = text2.Get()) text->SetColor(black);
    Show();
    Begin();
    gui_ = ui::GuiEvents::Stream().Connect([this](const ui::GuiEvent& event) {
        if (event.type == ui::GuiEvent::Type::MouseDown) first = event.mousePosition;
        if (event.type == ui::GuiEvent::Type::MouseDrag) second = event.mousePosition;
    });
    ui::InvokeRepeating(
        *this, [this] { Func(); }, 0, TimerInterval());
}

void DragWheel::OnDrag(ui::PointerEventData& /*data*/) {
    // With y down, a drag from 300 to 294 gives 6, enough for a threshold of 5, and steps up.
    if (first.y - second.y >= Threshold()) {
        StepUp();
        if (!TestsBoth()) {
            Show();
            FollowUp();
            return;
        }
    }
    if (second.y - first.y >= Threshold()) StepDown();
    Show();
    FollowUp();
}

void DragWheel::ShiftUp() {
    Set(t2, t3, t3 + 1);
}

void DragWheel::ShiftDown() {
    Set(t1 - 1, t1, t2);
}

void DragWheel::Set(int a, int b, int c) {
    t1 = a;
    t2 = b;
    t3 = c;
}

void DragWheel::Write(const std::string& a, const std::string& b, const std::string& c) const {
    if (ui::Text* text = text1.Get()) text->SetText(a);
    if (ui::Text* text = text2.Get()) text->SetText(b);
    if (ui::Text* text = text3.Get()) text->SetText(c);
}

}  // namespace qv::City
