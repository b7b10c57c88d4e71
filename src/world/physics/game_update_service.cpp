#include "world/physics/game_update_service.h"

#include <chrono>

#include "core/helpers/sampler.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/physics/world.h"
#include "engine/tasks/clock.h"
#include "scripting/host/events/script_messages.h"
#include "scripting/host/states/run_service.h"

namespace qv {

GameUpdateHooks& GameUpdateHooks::Get() {
    static GameUpdateHooks hooks;
    return hooks;
}

namespace QVGameUpdateService {
namespace {

Signal<>* UpdateActions(int32_t owner) {
    static PerWorld<Signal<>> actions;
    const bool isWorld = owner == SERVER_OWNER || owner == CLIENT_OWNER || owner == NONE_OWNER;
    return isWorld ? &actions[owner] : nullptr;
}

/// `flush` runs after the states' beats, for the texts that the local state queued, which stay queued while it has no
/// beats. While no state waits for the beat, no state is looked at.
template <class Beat>
void RunBeats(BeatStates states, bool waited, Beat beat, bool flush = false) {
    try {
        if (waited) {
            for (const QVLuaRunService* slot : QVLuaRunService::Both()) {
                if (states == BeatStates::ServerOnly && slot == &QVLuaRunService::LocalLuaRunData()) continue;
                beat(slot->LuaLoopr);
            }
        }
        // A step in which no script queued a text has nothing to flush.
        if (flush && states == BeatStates::Both && ScriptMessages::AnyWaiting()) {
            GameUpdateHooks::Get().flushLuaMsgs.Emit();
        }
    } catch (const std::exception& failure) {
        LogService::Log(failure.what());
    }
}

}  // namespace

Subscription AddCustomUpdate(int32_t owner, std::function<void()> action) {
    Signal<>* actions = UpdateActions(owner);
    return actions ? actions->Connect(std::move(action)) : Subscription();
}

void Update(int32_t owner) {
    QVEventService::SendIn(owner, EventTypeEditorUpdate);
    if (const Signal<>* actions = UpdateActions(owner)) actions->Emit();
}

void FixedUpdate(int32_t owner) {
    const GameUpdateHooks& hooks = GameUpdateHooks::Get();
    hooks.deleteJoints.Emit(owner);
    hooks.executeSplitTree.Emit(owner);
    PhysicsSimulate(owner);
    hooks.executeCollisions.Emit();
}

void PhysicsSimulate(int32_t owner) {
    if (QVAppService::sharedInstance().PhysicsSimulationEnabled && LogService::OpenPhysicsSimulate) {
        QVEntityManager::GetPhysicsScene(owner).Step(Clock::FixedDeltaTime());
    }
}

void LuaUpdateSystem(BeatStates states) {
    // The update beat keeps the tasks' time, so each state sees every one that it is given.
    RunBeats(states, true,
             [](const LuaLopper& looper) { looper.LoopUpdate(Clock::DeltaTime(), Clock::UnscaledDeltaTime()); });
}

void LuaFixedUpdate(BeatStates states) {
    RunBeats(
        states, LuaLopper::AnyWaitsForFixed(),
        [](const LuaLopper& looper) { looper.LoopFixedUpdate(Clock::FixedDeltaTime()); }, /*flush=*/true);
}

void LuaLateUpdate(BeatStates states) {
    // What the processor spent, so the wall clock and not the game's.
    QVSampler::Recorder& recorder = QVSampler::GetSampler(QVSampler::kLuaLateUpdateSampler);
    const auto start = std::chrono::steady_clock::now();
    RunBeats(states, LuaLopper::AnyWaitsForLate(), [](const LuaLopper& looper) { looper.LoopLateUpdate(); });
    if (recorder.enabled) {
        recorder.elapsedNanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }
}

void LateUpdateRigidbody() {
    for (QVBasePrimitive* primitive : QVEntityManager::TakeRemoveRigidbodies()) {
        primitive->CheckRemoveRigidbody();
    }
    for (QVBasePrimitive* assembly : QVEntityManager::TakeDirtySplitParents()) {
        GameUpdateHooks::Get().refreshSplitParent.Emit(*assembly);
    }
}

}  // namespace QVGameUpdateService
}  // namespace qv
