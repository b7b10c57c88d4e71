#pragma once

#include "core/object_model/event_service.h"
#include "core/runtime/app_service.h"

/// Readies the services of the process for a world, and turns the game-state event into a change of scene.
namespace qv::QVGameInitService {

/// Every controller that runs a world calls this when it starts.
void Initialize();

/// Listens for the game-state event of the client world until the result dies or is cleared.
QVEventService::Registration InitLogin();

/// Raises that event.
void ChangeGameState(GameStateComponent::State state);

/// Lets the loading panel pick its next picture, if the lobby or a game is open.
void TearDown();

}  // namespace qv::QVGameInitService
