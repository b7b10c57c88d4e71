#pragma once

#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

namespace qv {

/// The view of the start-up scene. It has no panels yet: what they would show ends the program with that text.
// TODO(app/ui_kit): show the loading, update and quit panels
class AppView : public Behaviour {
public:
    /// The facade message that says why start-up cannot go on. Its body is the text.
    static constexpr const char* kUpdateQuit = "UpdateQuit";

    /// A map could not be downloaded intact.
    static void UpdateDownLoadFailMessage();
    /// Shows the network tip with the text; its button hides it and then runs `okback`.
    static void ShowNetMessage(const std::string& msg, std::function<void()> okback);

private:
    void OnCreate() override;
    void Update() override;

    Subscription updateQuit_;
};
}  // namespace qv
