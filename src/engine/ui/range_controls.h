#pragma once

#include "engine/scene/signal.h"
#include "engine/ui/rect_flip.h"
#include "engine/ui/selectable.h"

namespace qv::ui {

class RectTransform;

/// A value between two bounds, set by dragging a handle or a fill along the control.
class Slider final : public Selectable, public DragHandler, public InitializePotentialDragHandler {
public:
    /// Emitted with the new value whenever it changes, by the pointer, the keyboard or the program.
    Signal<float> onValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    float Value() const { return value_; }
    /// Clamped to the bounds, and rounded with whole numbers; notifies when it changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    /// 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    Direction GetDirection() const { return direction_; }
    /// With `flipLayout` the control's children are laid out for the new direction (see FlipLayoutForDirection).
    void SetDirection(Direction direction, bool flipLayout = true);
    RectTransform* FillRect() const { return fill_.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnMove(AxisEventData& data) override;

private:
    void CloneOnto(Node& copy) const override;
    void Set(float value, bool notify);
    float Clamped(float value) const;
    void UpdateVisuals();
    void DragTo(Vector2 screenPoint);

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fill_;
    Handle<RectTransform> handle_;
    Vector2 grabOffset_;
};

/// A handle that moves along a track: the position of a view over content, 0 to 1, with the handle's share of the
/// track as its size.
class Scrollbar final : public Selectable,
                        public BeginDragHandler,
                        public DragHandler,
                        public InitializePotentialDragHandler {
public:
    /// Emitted with the new value whenever it changes, by the pointer, the keyboard or the program.
    Signal<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    /// The handle's length as a share of the track, 0 to 1.
    float Size() const { return size_; }
    void SetSize(float size);
    /// 0 or 1 for any value; more divides the track into that many stops.
    int NumberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int steps);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction, bool flipLayout = true);
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnMove(AxisEventData& data) override;

private:
    void CloneOnto(Node& copy) const override;
    void Set(float value, bool notify);
    float Stepped(float value) const;
    void UpdateVisuals();

    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> handle_;
    Vector2 grabOffset_;
    bool dragging_ = false;
};

}  // namespace qv::ui
