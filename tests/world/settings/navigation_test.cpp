/*
 * Checks navigation on the server world: baking a mesh from the parts, answering path requests,
 * and keeping the list of sources in step with the parts. AiServiceCSharp takes the requests a
 * script would make, while QVNavMeshBuilder holds the sources and the callers that wait for a
 * bake. Work advances only as frames run and update events are sent, so the tests wait through
 * Await instead of expecting answers at once.
 */
#include "core/object_model/event_service.h"
#include "core/object_model/object_hooks.h"
#include "fixtures/parts/parts_test.h"
#include "support/frames.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/physics/physics_module.h"
#include "world/settings/ai_service.h"
#include "world/settings/game_setting.h"
#include "world/settings/settings_module.h"

namespace qv {
namespace {

using Corners = std::optional<std::vector<Vector3>>;

class Navigation : public test::PartsTest {
protected:
    Navigation() {
        // The flag is static, so the modules are connected once per process, while the classes and
        // the setting root are set up again for each test.
        static std::once_flag connected;
        std::call_once(connected, [] {
            ConnectPhysics();
            ConnectSettings();
        });
        RegisterSettingClasses();
        Root(FrameWorkType::GameSetting);
    }

    static QVNavMeshBuilder& Builder() { return QVNavMeshBuilder::Instance(); }

    /// A floor of 20 by 20 with its top at y = 0, and a wall across x = 0 that leaves a way round at z > 6.
    static void BuildCourse() {
        const QVPart& floor = AddPart({0, -0.5f, 0}, {20, 1, 20});
        // Centre -2 and depth 16 put the wall from z = -10, the floor's edge, to z = 6; the floor
        // goes on to z = 10, which leaves a gap 4 wide.
        const QVPart& wall = AddPart({0, 1.5f, -2}, {1, 3, 16});
        // The meshes arrive some frames after the parts are made, and a bake needs them. A failed
        // assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(test::StepUntil([&] { return floor.MeshRender.Mesh() && wall.MeshRender.Mesh(); }));
    }

    /// Runs frames of the server world, as its controller does, until `done`.
    static bool Await(const std::function<bool()>& done) {
        return test::StepUntil([&] {
            QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);
            return done();
        });
    }

    // The return value tells at once whether the request was taken; the corners come later through
    // the callback. The callback holds `answers` by reference, so the vector must outlive the
    // request.
    static int32_t AskPath(Vector3 from, Vector3 to, std::vector<Corners>& answers) {
        return AiServiceCSharp::GetPath(from, to, SERVER_OWNER,
                                        [&answers](Corners corners) { answers.push_back(std::move(corners)); });
    }
};

TEST_F(Navigation, APathIsRefusedUntilAScriptSwitchesNavigationOnAndThenGoesRoundTheWall) {
    BuildCourse();
    std::vector<Corners> answers;
    // A refused request must not be answered later either: the single answer counted below belongs
    // to the second request.
    EXPECT_EQ(AskPath({-5, 0, 0}, {5, 0, 0}, answers), AiServiceCSharp::kNavMeshOff);

    AiServiceCSharp::CalculateNavMesh(0.5f, 2, 45, 0.4f, SERVER_OWNER);
    EXPECT_TRUE(AiServiceCSharp::IsNavMeshOpen(SERVER_OWNER));
    EXPECT_FALSE(AiServiceCSharp::IsNavMeshOpen(CLIENT_OWNER));
    EXPECT_EQ(AskPath({-5, 0, 0}, {5, 0, 0}, answers), AiServiceCSharp::kRequestStarted);
    ASSERT_TRUE(Await([&] { return !answers.empty(); }));

    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    const std::vector<Vector3>& corners = *answers[0];
    EXPECT_LT(Vector3::Distance(corners.back(), {5, 0, 0}), 0.2f);
    // The straight line between the two points crosses the wall at z = 0, so a corner beyond z = 6
    // proves that the path goes round its end.
    EXPECT_GT(std::ranges::max(corners, {}, &Vector3::z).z, 6);
}

TEST_F(Navigation, RequestsDuringOneBakeShareItAndAnAnswerMayAskAgain) {
    BuildCourse();
    AiServiceCSharp::CalculateNavMesh(0.5f, 2, 45, 0.4f, SERVER_OWNER);
    std::vector<std::string> order;
    Builder().WaitForCalculate([&] {
        order.push_back("first");
        // Added while the answers are being given out, this one waits for the next round and so
        // comes after "second", which was already in the queue.
        Builder().WaitForCalculate([&] { order.push_back("asked by the first"); });
    });
    Builder().WaitForCalculate([&] { order.push_back("second"); });
    ASSERT_TRUE(Await([&] { return order.size() == 3; }));
    EXPECT_THAT(order, testing::ElementsAre("first", "second", "asked by the first"));

    // Nobody waits, so nothing more is baked or answered.
    test::StepFrames(5);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Navigation, APartHasOneSourceWhateverItsMeshAndNoneWhileAsleep) {
    QVPart& part = AddPart({}, {4, 1, 4});
    ASSERT_TRUE(test::StepUntil([&] { return part.MeshRender.Mesh() != nullptr; }));
    ASSERT_EQ(Builder().SourceCount(), 1u);
    const render::MeshPtr cube = part.MeshRender.Mesh();
    part.Mesh.UseType.Set(MeshTypes::Cylinder);
    // Comparing with the old pointer tells when the new mesh has arrived; the source must then
    // have been replaced, since an added one would make the count 2.
    ASSERT_TRUE(test::StepUntil([&] { return part.MeshRender.Mesh() != cube; }));
    EXPECT_EQ(Builder().SourceCount(), 1u);

    // The part stays alive in storage but is asleep there, so its source goes and comes back with
    // the move to the workspace.
    part.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_EQ(Builder().SourceCount(), 0u);
    part.SetParent(&Workspace());
    EXPECT_EQ(Builder().SourceCount(), 1u);
    part.Destroy();
    EXPECT_EQ(Builder().SourceCount(), 0u);
}

TEST_F(Navigation, TheEndOfAMapDropsItsMeshesAndTheAnswersItOwed) {
    BuildCourse();
    AiServiceCSharp::CalculateNavMesh(0.5f, 2, 45, 0.4f, SERVER_OWNER);
    std::vector<Corners> answers;
    AskPath({-5, 0, 0}, {5, 0, 0}, answers);
    // One update sets the bake going, so that the worlds are cleared while it is still running.
    QVEventService::SendIn(SERVER_OWNER, EventTypeUpdate);
    ObjectHooks::Get().worldsCleared.Emit();
    EXPECT_EQ(Builder().SourceCount(), 0u);

    // The bake that was running ends, but it is of the old map: the next map's request waits for a bake of its own.
    bool answered = false;
    Builder().WaitForCalculate([&] { answered = true; });
    // This loop runs frames without sending the update event, so the new request gets no bake of
    // its own and only the old one could answer it. The wait is meant to run out.
    EXPECT_FALSE(test::StepUntil([&] { return answered; }, 2));
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace qv
