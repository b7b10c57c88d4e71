#include "app/session/session_lifecycle.h"

#include <algorithm>

#include "resources/store/per_run.h"

namespace qv {
namespace {

/// The worlds in a game, in the order in which they began to enter, and whether each has entered. It ends with the
/// run, as its worlds do, while the listeners stay connected.
struct Worlds {
    struct World {
        int32_t owner;
        bool entered;
    };
    std::vector<World> inGame;

    World* Find(int32_t owner) {
        const auto found = std::ranges::find(inGame, owner, &World::owner);
        return found == inGame.end() ? nullptr : &*found;
    }
};

Worlds& CurrentWorlds() {
    return PerRun<Worlds>();
}

}  // namespace

SessionLifecycle& SessionLifecycle::Get() {
    static SessionLifecycle lifecycle;
    return lifecycle;
}

void SessionLifecycle::BeginEntering(int32_t owner) {
    Worlds& worlds = CurrentWorlds();
    if (worlds.Find(owner)) return;
    worlds.inGame.push_back({owner, false});
    entering.EmitGuarded(owner);
}

void SessionLifecycle::FinishEntering(int32_t owner) {
    Worlds::World* world = CurrentWorlds().Find(owner);
    if (!world || world->entered) return;
    world->entered = true;
    entered.EmitGuarded(owner);
}

std::vector<int32_t> SessionLifecycle::BeginLeaving() {
    std::vector<int32_t> owners;
    for (const Worlds::World& world : std::exchange(CurrentWorlds().inGame, {})) owners.push_back(world.owner);
    for (const int32_t owner : owners) leaving.EmitGuarded(owner);
    return owners;
}

void SessionLifecycle::FinishLeaving(const std::vector<int32_t>& worlds) {
    for (const int32_t owner : worlds) left.EmitGuarded(owner);
}

}  // namespace qv
