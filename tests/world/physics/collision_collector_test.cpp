#include <fmt/format.h>
#include <gmock/gmock.h>

#include <mutex>

#include "engine/base/text.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "fixtures/scripting/script_test.h"
#include "resources/store/game_resource_manager.h"
#include "welds.h"
#include "world/parts/parts_module.h"
#include "world/physics/collisions/collision_collector.h"
#include "world/physics/collisions/collision_listeners.h"
#include "world/physics/game_update_service.h"
#include "world/physics/physics_module.h"

namespace qv {
namespace {

/// A floor in the server's world, and its scripts printing every contact that they hear of.
class CollisionReport : public test::ScriptTest {
protected:
    CollisionReport() {
        static std::once_flag connected;
        std::call_once(connected, ConnectPhysics);
        RegisterPartClasses();
        GameResourceManager::Instance().LoadDefaultMesh();
        RunOnServer(R"(EventManager.AddEventHandle(58, function(...) print(table.concat({...}, " ")) end))");
        floor = &AddCube({0, 0, 0}, true);
        floor->Transform.SetSize({10, 1, 10});
    }

    static QVPart& AddCube(Vector3 position, bool anchored) {
        auto& part = MakeEntity<QVPart>(SERVER_OWNER);
        part.Transform.SetPosition(position);
        part.PhysicsProperty.Anchored.Set(anchored);
        part.EnterWorld();
        part.SetParent(&Workspace());
        return part;
    }

    /// Whole fixed steps of the server's world, contacts delivered after each.
    static void Steps(int count) {
        for (int step = 0; step < count; ++step) QVGameUpdateService::FixedUpdate(SERVER_OWNER);
    }

    std::string Contact(int kind, const QVEntity& part) const {
        return fmt::format("{0} {1} {2} {2}", kind, part.GetGuid(), floor->GetGuid());
    }

    QVPart* floor = nullptr;
};

TEST_F(CollisionReport, APartThatReportsHearsWhenATouchStartsAndEndsButNotWhileItLasts) {
    QVPart& loud = AddCube({0, 1.01f, 0}, false);
    loud.PhysicsProperty.IsCollisionCallBack.Set(true);
    AddCube({3, 1.01f, 0}, false);
    Steps(60);
    EXPECT_EQ(Output(), Contact(0, loud));
    loud.Transform.SetPosition({0, 6, 0});
    Steps(2);
    EXPECT_EQ(Output(), Contact(2, loud));
}

// Passing collisions on to children must not tell an object twice of one that starts on its own collider.
TEST_F(CollisionReport, AListenerThatPassesTouchesOnTellsItsOwnObjectOnce) {
    QVPart& loud = AddCube({0, 1.01f, 0}, false);
    loud.PhysicsProperty.IsCollisionCallBack.Set(true);
    auto* listener = loud.GetGameObject()->GetComponent<BehaviourCallBack>();
    ASSERT_NE(listener, nullptr);
    listener->IsSendToChild = true;
    Steps(60);
    EXPECT_EQ(Output(), Contact(0, loud));
}

// A belt hears of what it carries at every step, for the carrying; its scripts hear only of the start.
TEST_F(CollisionReport, ABeltThatReportsHearsOnlyWhenItsLoadArrives) {
    floor->PhysicsProperty.SetVelocity({1, 0, 0});
    floor->PhysicsProperty.IsCollisionCallBack.Set(true);
    const QVPart& load = AddCube({0, 1.01f, 0}, false);
    Steps(60);
    const std::string start = fmt::format("0 {0} {1} {1}", floor->GetGuid(), load.GetGuid());
    const std::string end = fmt::format("2 {0} {1} {1}", floor->GetGuid(), load.GetGuid());
    // The load may bounce as the belt pulls it along, but a touch that lasts is never told of.
    const std::string output = Output();
    const std::vector<std::string_view> heard = SplitNonEmpty(output, "|");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), start);
    EXPECT_THAT(heard, testing::Each(testing::AnyOf(start, end)));
}

// The compound body is what collides, but scripts hear of the member that touched, as of a part on its own.
TEST_F(CollisionReport, AWeldedMembersTouchesAreReportedInItsOwnNameAndNeverInTheAssemblys) {
    QVPart& loud = AddCube({0, 1.01f, 0}, false);
    QVPart& quiet = AddCube({1, 1.01f, 0}, false);
    loud.PhysicsProperty.IsCollisionCallBack.Set(true);
    test::Weld(loud, quiet);
    ASSERT_NE(loud.SplitParent(), nullptr);
    Steps(60);
    EXPECT_EQ(Output(), Contact(0, loud));
}

// An assembly is carried as one body: its members' contacts with a belt in a step make one push, with their impulses
// added up.
TEST_F(CollisionReport, ABeltPushesAnAssemblyOnceWithTheImpulsesOfAllItsMembers) {
    floor->PhysicsProperty.SetVelocity({1, 0, 0});
    QVPart& first = AddCube({0, 20, 0}, false);
    QVPart& second = AddCube({1, 20, 0}, false);
    QVPart& third = AddCube({2, 20, 0}, false);
    test::Weld(first, second);
    test::Weld(second, third);
    ASSERT_NE(first.SplitParent(), nullptr);
    ASSERT_EQ(first.SplitParent(), third.SplitParent());
    physics::Body& load = *first.SplitParent()->Rigidbody();
    load.SetUseGravity(false);
    Node& belt = *floor->GetGameObject();
    physics::Collider* beltCollider = belt.GetComponent<physics::Collider>();

    const auto speedAfter = [&](const std::vector<std::pair<const QVPart*, float>>& touches) {
        load.SetVelocity({});
        load.SetAngularVelocity({});
        for (const auto& [member, impulse] : touches) {
            const physics::Contact contact{beltCollider,
                                           member->GetGameObject()->GetComponent<physics::Collider>(),
                                           member->Transform.Position(),
                                           Vector3::Down(),
                                           {0, -impulse, 0},
                                           {}};
            CollisionCollector::Instance().AddCollision(belt, contact, CollisionType::CollisionStay);
        }
        Steps(2);
        return load.Velocity().x;
    };
    const float once = speedAfter({{&first, 6}});
    EXPECT_GT(once, 0);
    EXPECT_FLOAT_EQ(speedAfter({{&first, 1}, {&second, 2}, {&third, 3}}), once);
}

}  // namespace
}  // namespace qv
