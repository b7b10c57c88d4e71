#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/pointer_events.h"

namespace qv::ui {
class Text;
}  // namespace qv::ui

namespace qv::City {

/// What the older pickers' wheels share: three labels, the values of the three rows (`t2` is the choice), and a
/// step by one whenever a drag over the wheel moves the pointer far enough up or down.
///
/// Every press and drag of the pointer, wherever it is, is noted in screen coordinates with y down (`first` at the
/// press, `second` at each drag), and a timer copies `second` into `first` every `TimerInterval` seconds; so a drag
/// steps the wheel while the pointer moves fast enough.
class DragWheel : public Behaviour, public ui::BeginDragHandler, public ui::DragHandler {
public:
    Handle<ui::Text> text1, text2, text3;
    int t1 = 0, t2 = 1, t3 = 2;
    /// Of the upper and lower rows: near black, half transparent.
    Color mohu{1 / 255.0f, 1 / 255.0f, 1 / 255.0f, 125 / 255.0f};
    /// Of the middle row.
    Color black{1 / 255.0f, 1 / 255.0f, 1 / 255.0f, 1};
    Vector2 first;
    Vector2 second;

    /// Copies `second` into `first`.
    void Func() { first = second; }
    /// Sets the three values at once.
    void Set(int a, int b, int c);

    void OnBeginDrag(ui::PointerEventData& /*data*/) override {}
    void OnDrag(ui::PointerEventData& data) override;

protected:
    /// Units of movement along y, since the last copy, that take a step.
    virtual float Threshold() const = 0;
    virtual double TimerInterval() const { return 0.01; }
    /// Whether both tests run on one drag event, forward first, rather than the second only when the first fails.
    virtual bool TestsBoth() const { return false; }
    virtual void StepUp() = 0;
    virtual void StepDown() = 0;
    virtual void Show() = 0;
    /// After each drag event's steps and redraw.
    virtual void FollowUp() {}
    /// At the first frame, before the timer starts.
    virtual void Begin() {}

    void ShiftUp();
    void ShiftDown();
    void Write(const std::string& a, const std::string& b, const std::string& c) const;

private:
    void Start() override;

    Subscription gui_;
};

}  // namespace qv::City
