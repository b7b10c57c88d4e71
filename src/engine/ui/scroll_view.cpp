/*
 * Turns drags, wheel notches and scrollbar values into the anchored position of a content
 * rectangle, and reports the result to the scrollbars and listeners. The pointer handlers move the
 * content at once, while LateUpdate does what takes time: it springs back, glides, measures the
 * drag's speed, then compares view, content and position with those of the last frame to see what
 * changed. The limits come from viewBounds_ and contentBounds_, which UpdateBounds fills in the
 * view's space, so it has to run before CalculateOffset. Axis 0 is x and axis 1 is y in the arrays
 * and loops.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

/// Pixels that one notch of the wheel moves at a sensitivity of 1.
constexpr float kPixelsPerNotch = 20;
/// Slower than this, in pixels a second, a content stands still.
constexpr float kRestingSpeed = 1;

/// How far a content dragged past its edge by `overStretching` goes: less and less, never a whole view.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The share grows from 0 towards 1 without reaching it. In a view of 100 pixels, a pull of 100
    // gives 1 - 1 / 1.55, about 0.355, so the content goes 35.5 pixels past its edge.
    const float pulled = 1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1);
    return pulled * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

ScrollView::Movement ScrollView::MovementKind() const {
    return movementType == 1 || movementType == 2 ? static_cast<Movement>(movementType) : Movement::Unrestricted;
}

void ScrollView::SetContent(RectTransform* content) {
    content_ = content;
    // Without a previous frame, LateUpdate brings the scrollbars up to date but emits nothing, and
    // a running drag does not take the jump between two contents for speed.
    hasPrevious_ = false;
}

void ScrollView::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
    hasPrevious_ = false;
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* scrollbar) {
    horizontalBar_ = scrollbar;
    ConnectScrollbar(scrollbar, 0);
}

void ScrollView::SetVerticalScrollbar(Scrollbar* scrollbar) {
    verticalBar_ = scrollbar;
    ConnectScrollbar(scrollbar, 1);
}

void ScrollView::ConnectScrollbar(Scrollbar* scrollbar, int axis) {
    // The slot is emptied first, so a null scrollbar leaves its axis with no subscription.
    barListeners_[axis] = {};
    hasPrevious_ = false;
    if (!scrollbar) return;
    // This is the way from bar to content. The way back, in UpdateScrollbars, sets the value
    // without notifying, so the two do not chase each other.
    barListeners_[axis] =
        scrollbar->onValueChanged.Connect([this, axis](float value) { SetNormalizedPosition(value, axis); });
}

void ScrollView::SetHorizontalScrollbarVisibility(int visibility) {
    visibility_[0] = visibility;
}

void ScrollView::SetVerticalScrollbarVisibility(int visibility) {
    visibility_[1] = visibility;
}

RectTransform& ScrollView::ViewRect() const {
    if (RectTransform* view = viewport_.Get()) return *view;
    // Adds a rectangle to the scroll view's own node if it has none, so callers always get one.
    return GetNode().GetOrAddComponent<RectTransform>();
}

void ScrollView::UpdateBounds() {
    RectTransform& view = ViewRect();
    viewBounds_ = view.GetRect();
    RectTransform* content = content_.Get();
    if (!content) {
        contentBounds_ = {};
        return;
    }
    // Starts inside out, so that the first corner replaces both ends. Going through all the
    // corners keeps the bounds right for a content that is rotated or scaled against the view.
    Vector2 min{kInfinity, kInfinity};
    Vector2 max = -min;
    for (const Vector3& corner : content->WorldCorners()) {
        const Vector3 local = view.GetNode().InverseTransformPoint(corner);
        min = Vector2::Min(min, {local.x, local.y});
        max = Vector2::Max(max, {local.x, local.y});
    }
    // A content smaller than the view is taken as large as the view, about the content's pivot.
    Vector2 size = max - min;
    Vector2 centre = (min + max) * 0.5f;
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewBounds_.Size()[axis] - size[axis];
        if (excess > 0) {
            // Keeps the pivot's point in place while the size grows. A content from 40 to 100 with
            // pivot 1 in a view from 0 to 100 has an excess of 40: its centre goes from 70 to 50,
            // and it then spans 0 to 100 with its upper edge unmoved.
            centre[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = viewBounds_.Size()[axis];
        }
    }
    contentBounds_ = Rect::FromMinMax(centre - size * 0.5f, centre + size * 0.5f);
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (MovementKind() == Movement::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!Moves(axis)) continue;
        const float min = contentBounds_.Min()[axis] + delta[axis];
        const float max = contentBounds_.Max()[axis] + delta[axis];
        const float toMin = viewBounds_.Min()[axis] - min;
        const float toMax = viewBounds_.Max()[axis] - max;
        // A gap at the low edge. With the view from 0 to 100 and the content moved to 20 to 220,
        // toMin is -20 and the content must go back by 20. As UpdateBounds makes a content at
        // least as large as the view, there cannot be a gap at both edges.
        if (toMin < -0.001f) {
            offset[axis] = toMin;
        } else if (toMax > 0.001f) {
            offset[axis] = toMax;
        }
    }
    return offset;
}

Vector2 ScrollView::NormalizedPosition() {
    // The bounds are measured afresh, so reading the position also changes the cached ones.
    UpdateBounds();
    Vector2 position;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
        if (hidden <= 0.001f) {
            // With nothing to scroll there is no range to divide by, so the answer is one end or
            // the other.
            position[axis] = viewBounds_.Min()[axis] > contentBounds_.Min()[axis] + 0.001f ? 1.0f : 0.0f;
        } else {
            // With the view from 0 to 100 and the content from -50 to 150, 100 pixels are hidden
            // and the position is 50 / 100 = 0.5. It is not clamped: a content pulled past its
            // edge reads below 0 or above 1.
            position[axis] = (viewBounds_.Min()[axis] - contentBounds_.Min()[axis]) / hidden;
            // A scaled canvas leaves float noise in the bounds: an end that was set reads back as that end.
            constexpr float kNoise = 1e-5f;
            if (std::abs(position[axis]) < kNoise) position[axis] = 0;
            if (std::abs(position[axis] - 1) < kNoise) position[axis] = 1;
        }
    }
    return position;
}

void ScrollView::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content || !std::isfinite(value)) return;
    // A waiting layout may still change the content's size, and the hidden length would then be
    // out of date.
    if (LayoutRebuilder::HasPending()) LayoutRebuilder::RebuildPending();
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    // Where the content's low edge has to be: with 200 pixels hidden and a value of 0.25, it lies
    // 50 below the view's.
    const float wantedMin = viewBounds_.Min()[axis] - value * hidden;
    Vector2 anchored = content->AnchoredPosition();
    const float moved = anchored[axis] + wantedMin - contentBounds_.Min()[axis];
    if (std::abs(anchored[axis] - moved) > 0.01f) {
        anchored[axis] = moved;
        // Set directly and not through SetContentAnchoredPosition, so this also works along an
        // axis that the user may not scroll.
        content->SetAnchoredPosition(anchored);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.Get();
    if (!content) return;
    const Vector2 current = content->AnchoredPosition();
    // An axis that is switched off keeps its coordinate, whatever the caller worked out for it.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current && std::isfinite(position.x) && std::isfinite(position.y)) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) velocity_ = {};
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left || !IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    // From where the press was, so that the content stays under the finger over the drag threshold too.
    const std::optional<Vector2> local = ScreenPointToLocal(ViewRect().GetNode(), data.pressPosition);
    // Without a point in the view's plane no drag starts, and OnDrag ignores the moves that
    // follow.
    if (!local) return;
    pointerStart_ = *local;
    contentStart_ = content_->AnchoredPosition();
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != PointerEventData::Button::Left || !IsActiveAndEnabled() || !content_) return;
    const std::optional<Vector2> local = ScreenPointToLocal(ViewRect().GetNode(), data.position);
    if (!local) return;
    UpdateBounds();
    // Counted from the start of the drag and not from the last move, so that what the limits take
    // away does not add up and the content meets the pointer again on the way back.
    Vector2 position = contentStart_ + (*local - pointerStart_);
    const Vector2 offset = CalculateOffset(position - content_->AnchoredPosition());
    // Puts the content right at its edge. A clamped one stays there; an elastic one gets part of
    // the way back below, so a pull 100 past the edge of a 100 pixel view ends 35.5 past it.
    position += offset;
    if (MovementKind() == Movement::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], viewBounds_.Size()[axis]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) dragging_ = false;
}

void ScrollView::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !content_) return;
    if (LayoutRebuilder::HasPending()) LayoutRebuilder::RebuildPending();
    UpdateBounds();
    // A notch away from the user shows what lies above, so the content moves down.
    Vector2 delta{data.scrollDelta.x, -data.scrollDelta.y};
    // A view that scrolls one way takes the stronger of the two wheel axes, so an ordinary wheel
    // also moves a view that is only horizontal.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->AnchoredPosition() + delta * (scrollSensitivity * kPixelsPerNotch);
    // An elastic content may go past its edge here; LateUpdate brings it back, more slowly in a
    // frame with scrolling_ set.
    if (MovementKind() == Movement::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
    scrolling_ = true;
    SetContentAnchoredPosition(position);
    data.used = true;
}

void ScrollView::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    // Layout comes first and bounds second, as everything below measures against them.
    if (LayoutRebuilder::HasPending()) LayoutRebuilder::RebuildPending();
    UpdateBounds();
    const float dt = Clock::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (dt > 0 && !dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (MovementKind() == Movement::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // The spring is three times slower in a frame with a wheel move, and the lower
                // bound keeps an elasticity of 0 from giving a smoothing time of 0.
                const float smoothTime = std::max(scrolling_ ? elasticity * 3 : elasticity, 0.0001f);
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime, dt);
                velocity_[axis] = std::abs(speed) < kRestingSpeed ? 0 : speed;
            } else if (inertia) {
                // The power makes the slowing independent of the frame rate: at a rate of 0.135, a
                // speed of 1000 falls to about 367 after half a second and to 135 after a whole
                // one, in however many frames.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < kRestingSpeed) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (MovementKind() == Movement::Clamped) {
            offset = CalculateOffset(position - content->AnchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        const Vector2 speed = (content->AnchoredPosition() - previousPosition_) / dt;
        // Moves the speed only part of the way to the newest measurement, a fifth at a dt of 0.02,
        // so that one jerky frame does not decide the glide after release.
        velocity_ = Vector2::Lerp(velocity_, speed, dt * 10);
    }
    if (!hasPrevious_ || viewBounds_ != previousView_ || contentBounds_ != previousContent_ ||
        content->AnchoredPosition() != previousPosition_) {
        UpdateScrollbars(offset);
        const bool first = !hasPrevious_;
        previousView_ = viewBounds_;
        previousContent_ = contentBounds_;
        // Stored before the signal goes out, so that a listener that moves the content is noticed
        // as a change in the next frame.
        previousPosition_ = content->AnchoredPosition();
        hasPrevious_ = true;
        if (!first) onValueChanged.Emit(NormalizedPosition());
    }
    // Runs even when nothing moved, so a changed visibility mode takes effect without a scroll.
    UpdateScrollbarVisibility();
    scrolling_ = false;
}

void ScrollView::UpdateScrollbars(Vector2 offset) {
    const Vector2 position = NormalizedPosition();
    Scrollbar* bars[2] = {horizontalBar_.Get(), verticalBar_.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float content = contentBounds_.Size()[axis];
        // The handle is the visible share of the content: a view of 100 over 400 gives 0.25, and
        // 0.2 while the content is 20 past its edge.
        bar->SetSize(content > 0 ? Clamp01((viewBounds_.Size()[axis] - std::abs(offset[axis])) / content) : 1);
        // A notification would reach SetNormalizedPosition, which stops the glide when it moves
        // the content.
        bar->SetValueWithoutNotify(position[axis]);
    }
}

void ScrollView::UpdateScrollbarVisibility() {
    Scrollbar* bars[2] = {horizontalBar_.Get(), verticalBar_.Get()};
    bool hidden[2] = {false, false};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const bool needed = contentBounds_.Size()[axis] > viewBounds_.Size()[axis] + 0.01f;
        const int mode = visibility_[axis];
        const bool autoHides = mode == static_cast<int>(Visibility::AutoHide) ||
                               mode == static_cast<int>(Visibility::AutoHideAndExpandViewport);
        const bool shown = !autoHides || needed;
        if (bar->GetNode().IsActiveSelf() != shown) bar->GetNode().SetActive(shown);
        hidden[axis] = !shown && mode == static_cast<int>(Visibility::AutoHideAndExpandViewport);
    }
    // A view port that is a child stretched over the scroll view gives up the room of the bars that show.
    RectTransform* view = viewport_.Get();
    if (!view || view->GetNode().Parent() != &GetNode()) return;
    Vector2 size = view->SizeDelta();
    for (int axis = 0; axis < 2; ++axis) {
        const int crossing = 1 - axis;  // the vertical bar takes width, the horizontal bar height
        Scrollbar* bar = bars[crossing];
        // Only an axis whose anchors span the whole parent is resized; any other keeps the size it
        // was given.
        const bool stretched = view->AnchorMin()[axis] == 0 && view->AnchorMax()[axis] == 1;
        if (!bar || !stretched || visibility_[crossing] != static_cast<int>(Visibility::AutoHideAndExpandViewport)) {
            continue;
        }
        const RectTransform* barRect = RectTransform::Of(bar->GetNode());
        const float room = barRect ? barRect->Size()[axis] : 0;
        // A shown bar 20 wide gives a size delta of -20, and a hidden one gives the room back.
        // LateUpdate sees the new view size in the next frame and updates the scrollbars.
        size[axis] = hidden[crossing] ? 0 : -room;
    }
    if (size != view->SizeDelta()) view->SetSizeDelta(size);
}

void ScrollView::OnDisable() {
    // A drag cut off here does not resume on enabling; it takes a new OnBeginDrag.
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::CloneOnto(Node& copy) const {
    // Copies the settings alone. The content, view port and scrollbars, the signal's listeners and
    // any motion under way are not carried over here.
    auto& clone = copy.AddComponent<ScrollView>();
    clone.horizontal = horizontal;
    clone.vertical = vertical;
    clone.movementType = movementType;
    clone.elasticity = elasticity;
    clone.inertia = inertia;
    clone.decelerationRate = decelerationRate;
    clone.scrollSensitivity = scrollSensitivity;
    clone.visibility_[0] = visibility_[0];
    clone.visibility_[1] = visibility_[1];
}

}  // namespace qv::ui
