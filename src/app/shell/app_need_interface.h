#pragma once

#include "engine/scene/behaviour.h"

namespace qv {

/// Receives the host app's messages about the screen and the application's own panels. Those marked embedded are
/// ignored unless the client runs inside a host app (`AppConst().isPlatSubmit`).
class AppNeedInterface final : public Behaviour {
public:
    /// Locks the screen to portrait, then closes the quit-loading panel as `CloseLodingPanel` does.
    void ChangeScreenOrientationToPortraitForEngine();
    /// Embedded: hides the quit-loading panel of the start-up view, when there is one.
    void CloseLodingPanel();
};

}  // namespace qv
