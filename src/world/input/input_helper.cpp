/*
 * Offers one list of touches per frame, made from the fingers or, in simulation, from the left
 * mouse button. The made-up touch is kept between updates, because its movement is measured from
 * its last position.
 */
#include "world/input/input_helper.h"

#include "engine/input/input.h"
#include "engine/tasks/clock.h"
#include "resources/store/per_run.h"
#include "world/input/input_hooks.h"

namespace qv {

using input::TouchPhase;

InputHelper& InputHelper::SharedInstance() {
    return PerRun<InputHelper>();
}

void InputHelper::Update() {
    touches_ = input::Touches();
    // While a finger is down the made-up touch is not advanced and keeps its last state.
    if (!touches_.empty() || !isSimulation) return;
    UpdateFakeTouch();
    // A release is listed for one update as Ended; the next update finds the button up, sets
    // Canceled and lists nothing.
    if (lastFakeTouch_.phase != TouchPhase::Canceled) touches_.push_back(lastFakeTouch_);
}

void InputHelper::UpdateFakeTouch() {
    constexpr float kLeastMovement = 0.001f;
    constexpr input::KeyCode kButton = input::KeyCode::Mouse0;
    input::Touch& touch = lastFakeTouch_;
    if (touch.phase == TouchPhase::Canceled) touch = {};

    // Taken before the position is overwritten below, or the movement would always be zero.
    touch.deltaPosition = input::MousePosition() - touch.position;
    touch.deltaTime = Clock::DeltaTime();
    touch.position = input::MousePosition();
    if (input::WentDown(kButton)) {
        touch.phase = TouchPhase::Began;
        // A press starts without movement, wherever the mouse was in the update before.
        touch.deltaPosition = {};
        ++touch.tapCount;
    } else if (input::WentUp(kButton)) {
        touch.phase = TouchPhase::Ended;
        --touch.tapCount;
    } else if (input::IsHeld(kButton)) {
        touch.phase = touch.deltaPosition.Magnitude() > kLeastMovement ? TouchPhase::Moved : TouchPhase::Stationary;
    } else {
        touch.phase = TouchPhase::Canceled;
    }
}

const input::Touch* InputHelper::FindTouch(int32_t fingerId) const {
    const auto found = std::find_if(touches_.begin(), touches_.end(),
                                    [&](const input::Touch& touch) { return touch.fingerId == fingerId; });
    // Points into touches_, so it must not be kept past the next Update or SetTouches.
    return found == touches_.end() ? nullptr : &*found;
}

bool InputHelper::IsPointerOverGameObject(int32_t fingerId) {
    const bool isMouse = fingerId == kMousePointer || !input::IsTouchSupported();
    return InputHooks::Get().isPointerOverUi(isMouse ? std::nullopt : std::optional(fingerId));
}

}  // namespace qv
