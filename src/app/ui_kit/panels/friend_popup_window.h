#pragma once

#include <string>

#include "engine/scene/behaviour.h"

namespace qv {

/// The short message window of the friends features: each time it becomes active it shows `Details` in its text
/// "Text", stays a moment, fades out and hides itself.
class FriendPopupWindowController final : public Behaviour {
public:
    /// What the window shows the next time it becomes active.
    static inline std::string Details;

    /// Seconds that the message stays at full strength, and that it then takes to fade.
    static constexpr double kShownSeconds = 2;
    static constexpr double kFadeSeconds = 0.5;

private:
    void OnEnable() override;
    void Update() override;

    double shownAt_ = 0;
};

}  // namespace qv
