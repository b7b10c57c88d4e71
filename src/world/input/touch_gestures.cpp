/*
 * Turns the touches that InputHelper holds into input events for scripts. Update follows the first
 * finger through its phases, keeping its start and state between frames, and then compares the
 * first two fingers for pinch and rotation. UpdateDragAndZoom is a separate path with its own
 * remembered distance; it goes by the number of touches and leaves out those over the UI. Phases
 * and deltas describe a single frame, so running either path twice in one frame would raise events
 * twice.
 */
#include "world/input/touch_gestures.h"

#include "engine/math/scalar.h"
#include "engine/render/settings.h"
#include "engine/tasks/clock.h"
#include "world/input/input_helper.h"
#include "world/input/mouse_service.h"

namespace qv {
namespace {

using input::Touch;
using input::TouchPhase;

constexpr double kLongPressSeconds = 1;
/// Squared pixels in one frame.
constexpr float kLeastSwipe = 1;

/// Drags are measured as if the screen had this size.
constexpr Vector2 kReferenceScreen{1920, 1080};
constexpr float kDragFactor = 0.015f;
constexpr float kZoomFactor = 3;

TouchMoveDir DirectionOf(Vector2 delta) {
    // The longer axis decides, and a tie counts as idle: (3, -5) is down, (4, 4) is idle.
    if (std::abs(delta.x) > std::abs(delta.y)) return delta.x > 0 ? TouchMoveDir::right : TouchMoveDir::left;
    if (std::abs(delta.x) < std::abs(delta.y)) return delta.y > 0 ? TouchMoveDir::up : TouchMoveDir::down;
    return TouchMoveDir::idle;
}

bool IsOverUi(const Touch& touch) {
    return InputHelper::IsPointerOverGameObject(touch.fingerId);
}

bool IsEither(TouchPhase phase, const Touch& first, const Touch& second) {
    return first.phase == phase || second.phase == phase;
}

void RaiseDrag(const Touch& touch) {
    if (touch.phase != TouchPhase::Moved || IsOverUi(touch)) return;
    const Vector2Int screen = render::ScreenSize();
    // On a screen 960 pixels wide, a move of 10 pixels counts as 20 and is sent as 0.3 after
    // kDragFactor, so equal shares of the screen give equal drags at any resolution.
    const Vector2 drag{touch.deltaPosition.x * kReferenceScreen.x / static_cast<float>(screen.x),
                       touch.deltaPosition.y * kReferenceScreen.y / static_cast<float>(screen.y)};
    InputEvents::SendInputServiceEvents(INPUT_DRAG, {OnScreen(drag * kDragFactor)});
}

}  // namespace

ScriptValue::List GenerateTouchForLua(const Touch& touch) {
    // The list carries no names, so the order of the values is what tells them apart.
    return {touch.fingerId,      touch.position,     touch.position, touch.deltaPosition,           touch.deltaTime,
            touch.tapCount,      touch.phase,        touch.pressure, touch.maximumPossiblePressure, touch.type,
            touch.altitudeAngle, touch.azimuthAngle, touch.radius,   touch.radiusVariance};
}

void TouchGestures::Update() {
    const InputHelper& touches = InputHelper::SharedInstance();
    const Touch* first = touches.FindTouch(0);
    if (!first) return;
    // Comes before the pair, which passes on the state_ that this call sets.
    UpdatePrimary(*first);
    if (const Touch* second = touches.FindTouch(1)) UpdatePair(*first, *second);
}

void TouchGestures::UpdatePrimary(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: return Begin(touch);
        case TouchPhase::Moved: return Continue(touch, UserInputState::Change, INPUT_TOUCH_MOVED);
        case TouchPhase::Ended: return Continue(touch, UserInputState::End, INPUT_TOUCH_ENDED);
        case TouchPhase::Canceled: mayLongPress_ = false; return;
        case TouchPhase::Stationary:
            // Time counts from Begin, but the test is made just in frames where the finger rests.
            // While nobody listens the flag stays set, so a listener added during the press is
            // still served.
            if (mayLongPress_ && events_.CheckIfEventListening(INPUT_TOUCH_LONGPRESS) &&
                Clock::Time() - startTime_ > kLongPressSeconds) {
                // Limits the event to one for each touch, as only Begin sets the flag again.
                mayLongPress_ = false;
                events_.Raise(INPUT_TOUCH_LONGPRESS, OnScreen(touch.position), state_);
            }
            return;
    }
}

void TouchGestures::Begin(const Touch& touch) {
    state_ = UserInputState::Begin;
    startPosition_ = touch.position;
    startTime_ = Clock::Time();
    mayLongPress_ = true;
    events_.RaiseInput(state_, UserInputType::Touch, touch.position, {});
    RaiseTouch(touch, INPUT_TOUCH_STARTED);
    events_.SetInputType(UserInputType::Touch);

    // Taps are raised when the finger comes down, not when it lifts. A second finger or the second
    // tap of a double tap raises none.
    if (InputHelper::SharedInstance().TouchCount() != 1 || touch.tapCount != 1) return;
    events_.Raise(INPUT_TOUCH_TOUCHTAP, OnScreen(touch.position));
    if (!IsOverUi(touch)) events_.Raise(INPUT_TOUCH_TOUCHTAPINGAME, OnScreen(touch.position));
}

void TouchGestures::Continue(const Touch& touch, UserInputState state, INPUT_SERVICE_ENUM kind) {
    state_ = state;
    const Vector2 delta = touch.deltaPosition;
    events_.RaiseInput(state, UserInputType::Touch, touch.position, delta);
    RaiseTouch(touch, kind);
    // The offset is measured from where the finger came down, and the speed is per second: a delta
    // of 10 pixels in 0.02 seconds gives 500.
    events_.Raise(INPUT_TOUCH_TOUCHPAN, OnScreen(touch.position), OnScreen(touch.position - startPosition_),
                  OnScreen(delta / touch.deltaTime), state);
    // The comparison is strict and squared: a delta of (1, 0) raises nothing, (2, 0) gives 4 and
    // does. A lifting finger reports idle whatever its last delta was.
    if (delta.SqrMagnitude() > kLeastSwipe) {
        events_.Raise(INPUT_TOUCH_TOUCHSWIPE, state == UserInputState::End ? TouchMoveDir::idle : DirectionOf(delta),
                      InputHelper::SharedInstance().TouchCount());
    }
}

void TouchGestures::RaiseTouch(const Touch& touch, INPUT_SERVICE_ENUM kind) const {
    // Asking for a listener first spares building the list of values for nobody.
    if (events_.CheckIfEventListening(kind)) InputEvents::SendInputServiceEvents(kind, GenerateTouchForLua(touch));
}

void TouchGestures::UpdatePair(const Touch& first, const Touch& second) {
    const Vector2 span = second.position - first.position;
    // Pinch and rotation are both measured against this span, not against the last frame. A span
    // of 200 that has grown to 300 gives a scale of 1.5.
    if (second.phase == TouchPhase::Began) {
        startSpan_ = span;
    } else if (IsEither(TouchPhase::Moved, first, second)) {
        const std::vector positions{OnScreen(first.position), OnScreen(second.position)};
        const float before = startSpan_.Magnitude(), now = span.Magnitude();
        events_.Raise(INPUT_TOUCH_TOUCHPINCH, positions, now / before, (before - now) / second.deltaTime, state_);
        const float degrees = Vector3::SignedAngle(OnScreen(startSpan_), OnScreen(span), Vector3::Forward());
        events_.Raise(INPUT_TOUCH_TOUCHROTATE, positions, degrees, degrees / second.deltaTime, state_);
    }
}

void TouchGestures::UpdateDragAndZoom() {
    const std::vector<Touch>& touches = InputHelper::SharedInstance().Touches();
    // The counts are exact, so a third finger stops both drag and zoom.
    if (touches.size() == 1) RaiseDrag(touches[0]);
    if (touches.size() == 2) UpdateZoom(touches[0], touches[1]);
}

void TouchGestures::UpdateZoom(const Touch& first, const Touch& second) {
    // Forgets the old distance when a finger comes down; otherwise the jump to the new one would
    // count as zoom.
    if (IsEither(TouchPhase::Began, first, second)) zoomDistance_ = 0;
    if (!IsEither(TouchPhase::Moved, first, second) || IsOverUi(first) || IsOverUi(second)) return;
    const float now = Vector2::Distance(first.position, second.position);
    const float before = std::exchange(zoomDistance_, now);
    // The first move after a start merely records its distance. If that was 200 and the next is
    // 210, the zoom is 10 times the sensitivity times 3, positive as the fingers part.
    if (before == 0 || before == now) return;
    const float zoom = (now - before) * MouseService::ShareInstance().TouchSencitivity * kZoomFactor;
    InputEvents::SendInputServiceEvents(INPUT_ZOOM, {zoom});
}

}  // namespace qv
