/*
 * Pins down the order of work within a fixed step and the choice of actions for an updated world.
 * The first test listens to the hooks around the physics and uses a falling body to tell when it
 * moved.
 */
#include "world/physics/game_update_service.h"

#include <gmock/gmock.h>

#include "engine/physics/body.h"
#include "engine/scene/node.h"
#include "fixtures/world/world_test.h"

namespace qv {
namespace {

using GameUpdateServiceTest = test::WorldTest;
using testing::ElementsAre;

TEST_F(GameUpdateServiceTest, PhysicsStepsBetweenAssembliesAndCollisionsUnlessSwitchedOff) {
    Node& node = Node::Create("Falling");
    node.AddComponent<physics::Body>();
    std::vector<std::string> steps;
    // The node starts at height 0 and drops below it only through a physics step, so the suffix
    // marks the steps noted after one.
    const auto note = [&](std::string step) { steps.push_back(step + (node.LocalPosition().y < 0 ? " fallen" : "")); };
    GameUpdateHooks& hooks = GameUpdateHooks::Get();
    const Subscription subscriptions[] = {
        hooks.executeCollisions.Connect([&] { note("collisions"); }),
        hooks.executeSplitTree.Connect([&](int32_t) { note("assemblies"); }),
        hooks.deleteJoints.Connect([&](int32_t) { note("joints"); }),
    };

    // Off comes first, while the node has not fallen yet, and the shared service is left with
    // physics on.
    for (const bool enabled : {false, true}) {
        QVAppService::sharedInstance().PhysicsSimulationEnabled = enabled;
        QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    }
    EXPECT_THAT(steps, ElementsAre("joints", "assemblies", "collisions", "joints", "assemblies", "collisions fallen"));
}

TEST_F(GameUpdateServiceTest, ActionsRunInTheirOwnWorld) {
    std::vector<int32_t> ran;
    std::vector<Subscription> actions;
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER, NONE_OWNER, 7}) {
        actions.push_back(QVGameUpdateService::AddCustomUpdate(owner, [&ran, owner] { ran.push_back(owner); }));
    }
    QVGameUpdateService::Update(CLIENT_OWNER);
    QVGameUpdateService::Update(7);
    QVGameUpdateService::Update(SERVER_OWNER);
    // The action of owner 7 does not run even when 7 is updated, and the one without an owner runs
    // once.
    EXPECT_THAT(ran, ElementsAre(CLIENT_OWNER, NONE_OWNER, SERVER_OWNER));
}

}  // namespace
}  // namespace qv
