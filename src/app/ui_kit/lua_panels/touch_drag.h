#pragma once

#include "engine/scene/behaviour.h"
#include "engine/ui/pointer_events.h"
#include "scripting/host/lua/ref.h"

namespace qv {

/// Hands the clicks, drags and final drop on an interface object of the application's own screens to Lua functions
/// that its modules set. The program adds it to nothing itself: the modules add it where they want it.
class TouchDrag final : public Behaviour,
                        public ui::PointerClickHandler,
                        public ui::BeginDragHandler,
                        public ui::DragHandler,
                        public ui::EndDragHandler {
public:
    /// (x, y): the pointer's screen position in pixels, on a click or the start of a drag.
    lua::Ref luaBeganDragFunction;
    /// (dx, dy): the pointer's movement since its last event, in pixels.
    lua::Ref luaDragFunction;
    /// (): the drag has ended.
    lua::Ref luaEndDragFunction;
    /// Kept for the modules; the behaviour never calls it.
    lua::Ref luaEndClickFunction;
    /// (): the press or drag has been released.
    lua::Ref luaDropClickFunction;
    /// A press or drag waits for its release. Without a drop function it stays set.
    bool Drop = false;

    void OnPointerClick(ui::PointerEventData& event) override;
    void OnBeginDrag(ui::PointerEventData& event) override;
    void OnDrag(ui::PointerEventData& event) override;
    void OnEndDrag(ui::PointerEventData& event) override;

private:
    void Update() override;
    void Began(const ui::PointerEventData& event);
};

}  // namespace qv
