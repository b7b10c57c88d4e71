#pragma once

#include <cstdint>

namespace qv::ui {

class RectTransform;

/// The way in which a slider or a scrollbar grows. The numbers are the stored ones.
enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// 0 for the horizontal directions, 1 for the vertical ones.
constexpr int AxisOf(Direction direction) {
    return direction == Direction::BottomToTop || direction == Direction::TopToBottom ? 1 : 0;
}
constexpr bool IsReversed(Direction direction) {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}
/// Changes the layout of a control and its children from one direction to another: the axes swap between horizontal
/// and vertical, and the layout mirrors along its axis when the sense reverses. The control keeps its own anchors.
void FlipLayoutForDirection(RectTransform& rect, Direction from, Direction to);

/// Swaps the horizontal and vertical layout of a rectangle: its pivot and size and, unless `keepPositioning`, its
/// anchors and anchored position. `recursive` does the same to every rectangle below it, positioning included.
void FlipLayoutAxes(RectTransform& rect, bool keepPositioning, bool recursive);
/// Mirrors a rectangle's layout along one axis (0 x, 1 y) in the same way.
void FlipLayoutOnAxis(RectTransform& rect, int axis, bool keepPositioning, bool recursive);

}  // namespace qv::ui
