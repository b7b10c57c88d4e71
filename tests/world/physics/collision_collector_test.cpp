#include <fmt/format.h>
#include <gmock/gmock.h>

#include <mutex>

#include "engine/base/text.h"
#include "fixtures/scripting/script_test.h"
#include "resources/store/game_resource_manager.h"
#include "welds.h"
#include "world/parts/parts_module.h"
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

}  // namespace
}  // namespace qv
