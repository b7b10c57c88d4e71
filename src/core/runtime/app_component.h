#pragma once

#include "core/runtime/app_service.h"
#include "engine/scene/handle.h"

namespace qv {

class Behaviour;

/// A record of application settings. The settings in force are those of `QVAppService`.
struct AppComponent {
    ApplicationType AppType = ApplicationType::Server;
    bool IsLocalMode = true;
    bool IsDebugMode = true;
    bool IsEditorMode = false;
    bool IsActive = true;
    bool PhysicsSimulationEnabled = true;
    /// The scene's controller.
    Handle<Behaviour> AppController;
    DebugType DebugerType = DebugType::None;
    PlayingMode IsPlayingMode = PlayingMode::nonePlay;
};

}  // namespace qv
