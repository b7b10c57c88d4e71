#pragma once

#include "engine/math/rect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"
#include "engine/ui/pointer_events.h"

namespace qv::ui {

class RectTransform;
class Scrollbar;

/// Moves a content rectangle behind a view port when the pointer drags or wheels over it or anything below it, and
/// keeps scrollbars in step both ways.
///
/// The normalised position runs from 0 to 1 along each axis: 0 shows the content's left or bottom edge, 1 its right
/// or top edge. A content smaller than the view counts as filling it.
class ScrollView : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    /// The numbers are the stored ones; any other number moves freely.
    enum class Movement : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    /// The numbers are the stored ones; any other number keeps the scrollbar shown.
    enum class Visibility : int { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    /// Emitted with the normalised position in the frame after the content moved, or the view or content changed
    /// size.
    Signal<Vector2> onValueChanged;

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content);
    /// The window that shows the content; the scroll view's own rectangle when none.
    RectTransform* Viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* viewport);
    Scrollbar* HorizontalScrollbar() const { return horizontalBar_.Get(); }
    Scrollbar* VerticalScrollbar() const { return verticalBar_.Get(); }
    void SetHorizontalScrollbar(Scrollbar* scrollbar);
    void SetVerticalScrollbar(Scrollbar* scrollbar);
    int HorizontalScrollbarVisibility() const { return visibility_[0]; }
    int VerticalScrollbarVisibility() const { return visibility_[1]; }
    void SetHorizontalScrollbarVisibility(int visibility);
    void SetVerticalScrollbarVisibility(int visibility);

    bool horizontal = true;
    bool vertical = true;
    /// One of Movement.
    int movementType = static_cast<int>(Movement::Elastic);
    /// Seconds that an elastic content takes to come back inside.
    float elasticity = 0.1f;
    /// Whether the content glides on after a drag.
    bool inertia = true;
    /// The share of its speed that a gliding content keeps each second.
    float decelerationRate = 0.135f;
    /// Pixels moved per notch of the wheel, in twentieths.
    float scrollSensitivity = 1;

    Vector2 NormalizedPosition();
    /// Moves the content at once, along one axis (0 x, 1 y), and stops it.
    void SetNormalizedPosition(float value, int axis);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    Vector2 Velocity() const { return velocity_; }
    /// Stops a glide.
    void StopMovement() { velocity_ = {}; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    void LateUpdate() override;
    void OnDisable() override;
    void CloneOnto(Node& copy) const override;

    RectTransform& ViewRect() const;
    /// The bounds of the view and of the content, in the view's space.
    void UpdateBounds();
    /// How far the content must move to come back inside, were it moved by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    void ConnectScrollbar(Scrollbar* scrollbar, int axis);
    bool Moves(int axis) const { return axis == 0 ? horizontal : vertical; }
    Movement MovementKind() const;

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    Handle<Scrollbar> horizontalBar_;
    Handle<Scrollbar> verticalBar_;
    Subscription barListeners_[2];
    int visibility_[2] = {static_cast<int>(Visibility::AutoHideAndExpandViewport),
                          static_cast<int>(Visibility::AutoHideAndExpandViewport)};

    Rect viewBounds_;
    Rect contentBounds_;
    Rect previousView_;
    Rect previousContent_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
};

}  // namespace qv::ui
