#pragma once

#include <utility>
#include <vector>

#include "engine/input/touch.h"

namespace qv {

/// The frame's touches: the fingers, or one that the left mouse button stands in for.
class InputHelper {
public:
    /// In place of a finger's id.
    static constexpr int32_t kMousePointer = -99;

    static InputHelper& SharedInstance();

    /// The left mouse button makes a touch while no finger is down.
    bool isSimulation = false;

    /// Takes in this frame's touches.
    void Update();

    const std::vector<input::Touch>& Touches() const { return touches_; }
    /// Stands until the next Update.
    void SetTouches(std::vector<input::Touch> touches) { touches_ = std::move(touches); }
    int32_t TouchCount() const { return static_cast<int32_t>(touches_.size()); }
    /// The touch that the left mouse button makes; all zero until it has been pressed.
    const input::Touch& LastFakeTouch() const { return lastFakeTouch_; }
    /// Null if that finger is not down.
    const input::Touch* FindTouch(int32_t fingerId) const;

    /// Without a touch screen every id means the mouse.
    static bool IsPointerOverGameObject(int32_t fingerId);

private:
    void UpdateFakeTouch();

    std::vector<input::Touch> touches_;
    input::Touch lastFakeTouch_;
};

}  // namespace qv
