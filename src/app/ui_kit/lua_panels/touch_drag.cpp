#include "app/ui_kit/lua_panels/touch_drag.h"

#include "engine/input/input.h"

namespace qv {

void TouchDrag::OnPointerClick(ui::PointerEventData& event) {
    Began(event);
}

void TouchDrag::OnBeginDrag(ui::PointerEventData& event) {
    Began(event);
}

void TouchDrag::Began(const ui::PointerEventData& event) {
    Drop = true;
    if (luaBeganDragFunction) luaBeganDragFunction.Call(event.position.x, event.position.y);
}

void TouchDrag::OnDrag(ui::PointerEventData& event) {
    if (luaDragFunction) luaDragFunction.Call(event.delta.x, event.delta.y);
}

void TouchDrag::OnEndDrag(ui::PointerEventData&) {
    if (luaEndDragFunction) luaEndDragFunction.Call();
}

void TouchDrag::Update() {
    if (!Drop) return;
    // A release of the mouse, or of the only finger on the screen; the merged touches would count the mouse twice.
    const auto& touches = input::Touches();
    const bool released = input::WentUp(input::KeyCode::Mouse0) ||
                          (touches.size() == 1 && touches.front().phase == input::TouchPhase::Ended);
    if (!released || !luaDropClickFunction) return;
    Drop = false;
    luaDropClickFunction.Call();
}

}  // namespace qv
