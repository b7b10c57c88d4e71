#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/signal.h"

namespace qv {

class QVBasePrimitive;

/// The work of other folders that has a fixed place in a world's step. They connect once, at start-up.
struct GameUpdateHooks {
    static GameUpdateHooks& Get();

    /// First in a fixed step: destroy the split joints that are queued for deletion.
    Signal<int32_t /*owner*/> deleteJoints;
    /// Second: rebuild the world's queued welded assemblies.
    Signal<int32_t /*owner*/> executeSplitTree;
    /// After the physics step, also when physics is switched off: deliver the collisions that were collected.
    Signal<> executeCollisions;
    /// After the fixed beats of a step that leaves script messages queued: send them to the server, taking each off the
    /// queue as it goes.
    Signal<> flushLuaMsgs;
    /// At the end of a frame, for each assembly that QVEntityManager::AddDirtySplitParent has queued.
    Signal<QVBasePrimitive&> refreshSplitParent;
};

/// Gives a world its share of each frame. The scene controllers own the timing, and call these with their world.
namespace QVGameUpdateService {

/// Runs `action` in each Update of the world until the subscription dies. NONE_OWNER means the client world; any other
/// owner but the two worlds registers nothing.
Subscription AddCustomUpdate(int32_t owner, std::function<void()> action);

/// The editor's update event, then the world's actions.
void Update(int32_t owner);
/// Joints, assemblies, physics, collisions.
void FixedUpdate(int32_t owner);
/// One step of the world's physics, unless it is switched off.
void PhysicsSimulate(int32_t owner);

/// The script states that a beat reaches.
enum class BeatStates {
    Both,        ///< The server's, then the local one.
    ServerOnly,  ///< A local game's server state, while the client world waits for its map.
};

// The beats of the server's script state, then of the local one. A failure is logged and ends that one call.
void LuaUpdateSystem(BeatStates states = BeatStates::Both);
void LuaFixedUpdate(BeatStates states = BeatStates::Both);
void LuaLateUpdate(BeatStates states = BeatStates::Both);

/// Removes the bodies that are no longer needed and refreshes the assemblies that have changed.
void LateUpdateRigidbody();

}  // namespace QVGameUpdateService
}  // namespace qv
