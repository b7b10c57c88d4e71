#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/view.h"

namespace qv::render {
class Renderer;
}

namespace qv::ui {

/// Runs the interface in the frame loop: its events after the input of the frame and before the world's behaviours,
/// its layout once everything stands, and the screen canvases over the cameras' picture. It joins the frame loop when
/// the first canvas is made.
class UiSystem {
public:
    /// Connects to the frame loop once; later calls do nothing.
    static void Install();
    /// Lays out every active canvas that changed, and brings the glyph atlas up to date.
    static void LayoutAll();
    /// The view that draws screen canvases: pixels from the bottom left of the screen.
    static render::View OverlayView(Vector2Int screen);
    /// The batches of every screen canvas, in drawing order.
    static render::DrawList OverlayList();
    /// Draws the screen canvases onto the screen of a renderer.
    static void DrawOverlays(render::Renderer& renderer);
};

}  // namespace qv::ui
