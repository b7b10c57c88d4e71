#pragma once

#include <string>

#include "engine/scene/behaviour.h"

namespace qv {

/// The short message window of the friends features: each time it becomes active it shows `Details` in its text
/// "Text", stays a moment, fades out and hides itself.
class FriendPopupWindowController : public Behaviour {
public:
    /// What the window shows the next time it becomes active.
    static inline std::string Details;

    /// Seconds that the message stays at full strength, and that it then takes to fade.
    static constexpr double kShownSeconds = 2;
    static constexpr double kFadeSeconds = 0.5;

protected:
    /// What it shows on becoming active.
    virtual std::string Message() const { return Details; }

private:
    void OnEnable() override;
    void Update() override;

    double shownAt_ = 0;
};

/// The chat's tip: that a friend was removed or, when `ShowIMTipsCause` is 1, that a minor's play time is over; shown
/// and faded as the message window is.
class ImTipsController final : public FriendPopupWindowController {
public:
    static constexpr int32_t kFriendRemovedText = 260012;
    static constexpr int32_t kMinorLimitText = 260013;

private:
    std::string Message() const override;
};

}  // namespace qv
