#pragma once

#include "core/object_model/event_service.h"
#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// The controller of the lobby, whose figures live in the server world.
class PlatformGameController : public Behaviour, public IAppController {
public:
    /// Empties that world before a game is entered. It may be called without a lobby.
    static void EndSystem();

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { gameState_ = {}; }

    static inline Handle<PlatformGameController> instance_;

    QVEventService::Registration gameState_;
};

}  // namespace qv
