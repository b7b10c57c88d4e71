/*
 * Turns pointer presses, drags and navigation moves into the value of a slider or a scrollbar, and
 * shows that value by moving anchors. Pointer positions are converted to the local space of the
 * handle's or fill's parent, turned into a share of its length and mirrored for reversed
 * directions. In both controls, Set brings a value into its valid form, stops if nothing changed,
 * and otherwise stores it, updates the visuals and then notifies if asked. A press records where
 * the handle was grabbed, and later drags subtract that offset.
 */
#include "engine/ui/range_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

/// The arrow keys move a value without steps by this share of its range.
constexpr float kKeyStep = 0.1f;

/// Anchors a rectangle across the other axis and from `from` to `to` along `axis`.
void AnchorAlong(RectTransform& rect, int axis, float from, float to) {
    // The other axis keeps anchors 0 and 1, so the rectangle spans its parent there.
    Vector2 min{0, 0};
    Vector2 max{1, 1};
    min[axis] = from;
    max[axis] = to;
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
}

bool IsMoveAlong(MoveDirection move, int axis) {
    return axis == 0 ? move == MoveDirection::Left || move == MoveDirection::Right
                     : move == MoveDirection::Up || move == MoveDirection::Down;
}

/// +1 when the move goes the way the value grows, -1 against it.
float MoveSense(MoveDirection move, Direction direction) {
    // Right and up count as forward, and a reversed direction flips the result. Left on a reversed
    // control gives false != true, so +1.
    const bool forward = move == MoveDirection::Right || move == MoveDirection::Up;
    return forward != IsReversed(direction) ? 1.0f : -1.0f;
}

}  // namespace

// The fields are written directly, not through Set, so copying neither emits onValueChanged nor
// adjusts the value.
void Slider::CloneOnto(Node& copy) const {
    Slider& clone = copy.AddComponent<Slider>();
    clone.CopySelectable(*this);
    clone.minValue_ = minValue_;
    clone.maxValue_ = maxValue_;
    clone.wholeNumbers_ = wholeNumbers_;
    clone.direction_ = direction_;
    clone.value_ = value_;
}

// NaN becomes the minimum value, since clamping would let it through. The limits are sorted first
// because a minimum above the maximum is allowed here, while std::clamp requires ordered bounds.
float Slider::Clamped(float value) const {
    if (std::isnan(value)) {
        value = minValue_;
    }
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    value = std::clamp(value, low, high);
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    const float clamped = Clamped(value);
    // Stopping on an equal value also ends loops in which a listener writes the same value back.
    if (clamped == value_) {
        return;
    }
    // Stored and shown before the signal goes out, so listeners that read the slider see the new
    // value.
    value_ = clamped;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Emit(value_);
    }
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place in the range has moved. With
    // value 5 in 0 to 10, raising the minimum to 4 keeps the 5 but shifts the handle from 0.5 to
    // about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // An empty range counts as 0 instead of dividing by zero. A range running downwards works too:
    // 7 between 10 and 0 is -3 / -10 = 0.3.
    return maxValue_ == minValue_ ? 0 : std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

// The inverse of NormalizedValue: 0.25 in a range of 10 to 30 gives 15. Input outside 0 to 1 is
// clamped, so drags past the ends stop there.
void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetDirection(Direction direction, bool flipLayout) {
    // The previous direction is kept because the flip needs both the old and the new one.
    const Direction old = direction_;
    direction_ = direction;
    if (flipLayout) {
        FlipLayoutForDirection(*RectTransform::Of(GetNode()), old, direction);
    }
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fill_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handle_ = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction_);
    const bool reversed = IsReversed(direction_);
    const float n = NormalizedValue();
    if (RectTransform* fill = fill_.Get()) {
        // The fill reaches from the end where the value starts up to the value. At 0.3 it covers 0
        // to 0.3, or 0.7 to 1 when reversed.
        AnchorAlong(*fill, axis, reversed ? 1 - n : 0, reversed ? 1 : n);
    }
    if (RectTransform* handle = handle_.Get()) {
        const float at = reversed ? 1 - n : n;
        // Both anchors share one point, so the handle moves along the axis without being stretched
        // by it.
        AnchorAlong(*handle, axis, at, at);
    }
}

void Slider::DragTo(Vector2 screenPoint) {
    // The parent of the handle, or of the fill if there is no handle, is the track to measure
    // against. Without either, or without a parent, the slider's own node serves.
    const RectTransform* moving = handle_ ? handle_.Get() : fill_.Get();
    const Node* container = moving && moving->GetNode().Parent() ? moving->GetNode().Parent() : &GetNode();
    const RectTransform* area = RectTransform::Of(*container);
    const std::optional<Vector2> local = ScreenPointToLocal(*container, screenPoint);
    if (!area || !local) {
        return;
    }
    const int axis = AxisOf(direction_);
    const qv::Rect rect = area->GetRect();
    // A track without length would make the division below meaningless, so the value stays as it
    // is.
    if (rect.Size()[axis] <= 0) {
        return;
    }
    // On a track from -50 to 50, a pointer at 20 with a grab offset of 5 gives (15 + 50) / 100 =
    // 0.65.
    const float n = ((*local - grabOffset_)[axis] - rect.Min()[axis]) / rect.Size()[axis];
    SetNormalizedValue(IsReversed(direction_) ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != PointerEventData::Button::Left || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // Cleared on each accepted press, or the offset of an earlier grab would shift a jump to a new
    // spot.
    grabOffset_ = {};
    // Grabbing the handle keeps the spot under the pointer; a press elsewhere jumps there.
    if (RectTransform* handle = handle_.Get()) {
        const std::optional<Vector2> onHandle = ScreenPointToLocal(handle->GetNode(), data.position);
        if (onHandle && handle->GetRect().Contains(*onHandle)) {
            grabOffset_ = *onHandle - handle->GetRect().Center();
        }
    }
    DragTo(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left && IsActiveAndEnabled() && IsInteractable()) {
        DragTo(data.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    // Without the threshold, even a small movement counts as a drag, so fine adjustments are not
    // swallowed.
    data.useDragThreshold = false;
}

void Slider::OnMove(AxisEventData& data) {
    // Moves across the slider's axis, or while it can't be changed, are left to Selectable.
    if (!IsActiveAndEnabled() || !IsInteractable() || !IsMoveAlong(data.moveDir, AxisOf(direction_))) {
        Selectable::OnMove(data);
        return;
    }
    // A tenth of the range per move, 5 for 0 to 50; whole numbers move by 1, since a smaller step
    // could round back to where it was.
    const float step = wholeNumbers_ ? 1 : (maxValue_ - minValue_) * kKeyStep;
    SetValue(value_ + step * MoveSense(data.moveDir, direction_));
    // Marked as used even at the end of the range, where the value no longer changes.
    data.used = true;
}

void Scrollbar::CloneOnto(Node& copy) const {
    Scrollbar& clone = copy.AddComponent<Scrollbar>();
    clone.CopySelectable(*this);
    clone.value_ = value_;
    clone.size_ = size_;
    clone.steps_ = steps_;
    clone.direction_ = direction_;
}

// N steps make N - 1 intervals. With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A count of 1 or
// less leaves the value continuous, which also avoids dividing by zero.
float Scrollbar::Stepped(float value) const {
    value = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
    if (steps_ > 1) {
        value = std::round(value * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    }
    return value;
}

void Scrollbar::Set(float value, bool notify) {
    const float stepped = Stepped(value);
    if (stepped == value_) {
        return;
    }
    value_ = stepped;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Emit(value_);
    }
}

void Scrollbar::SetSize(float size) {
    size_ = std::isnan(size) ? 0 : std::clamp(size, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    steps_ = steps;
    // The current value may lie between the new steps, so it is snapped again and listeners hear
    // of it if it moves.
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction direction, bool flipLayout) {
    const Direction old = direction_;
    direction_ = direction;
    if (flipLayout) {
        FlipLayoutForDirection(*RectTransform::Of(GetNode()), old, direction);
    }
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rect) {
    handle_ = rect;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handle_.Get();
    if (!handle) {
        return;
    }
    const float shown = Stepped(value_);
    // The handle covers `size_` of the track, so only the rest is available for movement. Size 0.2
    // and value 0.25 put it at 0.2 to 0.4, or at 0.6 to 0.8 when reversed.
    const float movement = (1 - size_) * shown;
    const bool reversed = IsReversed(direction_);
    const float from = reversed ? 1 - movement - size_ : movement;
    AnchorAlong(*handle, AxisOf(direction_), from, from + size_);
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    grabOffset_ = {};
    // Also cleared here so that a drag state left from an earlier press can't move the handle
    // before OnBeginDrag decides anew.
    dragging_ = false;
    RectTransform* handle = handle_.Get();
    if (data.button != PointerEventData::Button::Left || !handle || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    const std::optional<Vector2> onHandle = ScreenPointToLocal(handle->GetNode(), data.position);
    if (onHandle && handle->GetRect().Contains(*onHandle)) {
        grabOffset_ = *onHandle - handle->GetRect().Center();
        // Holding the handle changes nothing yet; the value moves with the drag.
        return;
    }
    // A press on the track moves the handle one page towards the pointer.
    const std::optional<Vector2> onTrack =
        handle->GetNode().Parent() ? ScreenPointToLocal(*handle->GetNode().Parent(), data.position) : std::nullopt;
    const RectTransform* track = handle->GetNode().Parent() ? RectTransform::Of(*handle->GetNode().Parent()) : nullptr;
    if (!onTrack || !track) {
        return;
    }
    const int axis = AxisOf(direction_);
    // Brings the handle's centre into its parent's space, where the pointer position was taken, so
    // that the two can be compared.
    const Vector2 handleCenter =
        Vector2(handle->LocalPosition().x, handle->LocalPosition().y) + handle->GetRect().Center();
    const float towards = (*onTrack)[axis] > handleCenter[axis] ? 1.0f : -1.0f;
    // A page is as long as the handle; a handle of size 0 falls back to 0.1, as the press would
    // otherwise have no effect.
    const float page = size_ > 0 ? size_ : 0.1f;
    SetValue(value_ + page * towards * (IsReversed(direction_) ? -1.0f : 1.0f));
}

// The button and the state of the control are checked once per drag here; OnDrag relies on
// dragging_ alone for them.
void Scrollbar::OnBeginDrag(PointerEventData& data) {
    dragging_ = data.button == PointerEventData::Button::Left && IsActiveAndEnabled() && IsInteractable();
}

void Scrollbar::OnDrag(PointerEventData& data) {
    RectTransform* handle = handle_.Get();
    if (!dragging_ || !handle || !handle->GetNode().Parent()) {
        return;
    }
    const Node& container = *handle->GetNode().Parent();
    const RectTransform* track = RectTransform::Of(container);
    const std::optional<Vector2> local = ScreenPointToLocal(container, data.position);
    if (!track || !local) {
        return;
    }
    const int axis = AxisOf(direction_);
    const qv::Rect rect = track->GetRect();
    const float length = rect.Size()[axis] * size_;
    const float room = rect.Size()[axis] - length;
    // A handle as long as the track has nowhere to go, and the division below would be by zero.
    if (room <= 0) {
        return;
    }
    // Finds where the near end of the handle should lie, as a share of the free room. On a track
    // of 200 from 0 with size 0.25, the length is 50 and the room 150; a pointer at 100 gives 75 /
    // 150 = 0.5.
    const float start = (*local - grabOffset_)[axis] - length / 2 - rect.Min()[axis];
    const float value = start / room;
    SetValue(IsReversed(direction_) ? 1 - value : value);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Scrollbar::OnMove(AxisEventData& data) {
    if (!IsActiveAndEnabled() || !IsInteractable() || !IsMoveAlong(data.moveDir, AxisOf(direction_))) {
        Selectable::OnMove(data);
        return;
    }
    // One move goes exactly one step further, 0.25 with 5 steps, so that snapping can't round it
    // back.
    const float step = steps_ > 1 ? 1.0f / static_cast<float>(steps_ - 1) : kKeyStep;
    SetValue(value_ + step * MoveSense(data.moveDir, direction_));
    data.used = true;
}

}  // namespace qv::ui
