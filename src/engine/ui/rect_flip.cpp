/*
 * Rewrites the stored layout values of a rectangle and the rectangles below it through the setters
 * of RectTransform, so each step places the elements again. A change of direction is built from
 * two operations, a swap of x and y and a mirroring along one axis. Both treat the children before
 * the rectangle itself.
 */
#include "engine/ui/rect_flip.h"

#include <utility>

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

Vector2 Swapped(Vector2 v) {
    return {v.y, v.x};
}

}  // namespace

void FlipLayoutAxes(RectTransform& rect, bool keepPositioning, bool recursive) {
    if (recursive) {
        for (Node* child : rect.GetNode().Children()) {
            if (RectTransform* childRect = RectTransform::Of(*child)) {
                // Children are always repositioned, whatever the caller chose for the top
                // rectangle, because their places inside it must turn with it.
                FlipLayoutAxes(*childRect, false, true);
            }
        }
    }
    rect.SetPivot(Swapped(rect.Pivot()));
    rect.SetSizeDelta(Swapped(rect.SizeDelta()));
    if (keepPositioning) {
        return;
    }
    const Vector2 anchorMin = rect.AnchorMin();
    const Vector2 anchorMax = rect.AnchorMax();
    rect.SetAnchoredPosition(Swapped(rect.AnchoredPosition()));
    rect.SetAnchorMin(Swapped(anchorMin));
    rect.SetAnchorMax(Swapped(anchorMax));
}

void FlipLayoutOnAxis(RectTransform& rect, int axis, bool keepPositioning, bool recursive) {
    if (axis != 0 && axis != 1) {
        return;
    }
    if (recursive) {
        for (Node* child : rect.GetNode().Children()) {
            if (RectTransform* childRect = RectTransform::Of(*child)) {
                FlipLayoutOnAxis(*childRect, axis, false, true);
            }
        }
    }
    Vector2 pivot = rect.Pivot();
    pivot[axis] = 1 - pivot[axis];
    rect.SetPivot(pivot);
    if (keepPositioning) {
        return;
    }
    Vector2 position = rect.AnchoredPosition();
    position[axis] = -position[axis];
    Vector2 anchorMin = rect.AnchorMin();
    Vector2 anchorMax = rect.AnchorMax();
    const float oldMin = anchorMin[axis];
    // Lower and upper anchor trade roles, so their order survives: 0.2 and 0.5 become 0.5 and 0.8.
    anchorMin[axis] = 1 - anchorMax[axis];
    anchorMax[axis] = 1 - oldMin;
    rect.SetAnchoredPosition(position);
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
}

void FlipLayoutForDirection(RectTransform& rect, Direction from, Direction to) {
    if (AxisOf(from) != AxisOf(to)) {
        FlipLayoutAxes(rect, true, true);
    }
    if (IsReversed(from) != IsReversed(to)) {
        // The mirroring follows the swap and so uses the new axis: LeftToRight to TopToBottom
        // swaps x and y, then mirrors y.
        FlipLayoutOnAxis(rect, AxisOf(to), true, true);
    }
}

}  // namespace qv::ui
