/*
 * Drives the shared navigation mesh builder and checks which parts it takes as sources and which
 * requests a bake answers, in what order. The builder outlives the single test, so the fixture
 * clears it before and after. BakeUntil gives it an Update in each frame until the test's
 * condition holds.
 */
#include "world/physics/navigation/nav_mesh_builder.h"

#include "core/runtime/layer_define.h"
#include "fixtures/parts/parts_test.h"
#include "support/frames.h"
#include "world/physics/physics_module.h"

namespace qv {
namespace {

class NavMeshBuilderTest : public test::PartsTest {
protected:
    NavMeshBuilderTest() {
        // The fixture is built anew for each test, but the physics may be connected only once in
        // the process.
        static std::once_flag connected;
        std::call_once(connected, ConnectPhysics);
        Builder().Clear();
    }
    ~NavMeshBuilderTest() override { Builder().Clear(); }

    static QVNavMeshBuilder& Builder() { return QVNavMeshBuilder::Instance(); }

    /// Runs frames, with the builder's work in each, until nobody waits.
    static bool BakeUntil(const std::function<bool()>& done) {
        return test::StepUntil([&] {
            Builder().Update();
            return done();
        });
    }
};

TEST_F(NavMeshBuilderTest, OneBakeAnswersEveryRequestInOrderAlsoThoseMadeMeanwhile) {
    AddPart({0, -0.5f, 0}, {20, 1, 20});
    EXPECT_EQ(Builder().SourceCount(), 1);
    Builder().RefreshBuildSources();

    std::vector<std::string> answers;
    const auto note = [&](const char* name) {
        return [&answers, name](const std::optional<std::vector<Vector3>>& corners) {
            answers.push_back(fmt::format("{} {}", name, corners ? corners->size() : 0));
        };
    };
    Builder().GetPathAsync({-5, 0, 0}, {5, 0, 3}, SERVER_OWNER, note("first"));
    Builder().WaitForCalculate([&] {
        answers.emplace_back("between");
        Builder().GetPathAsync({-5, 0, 0}, {0, 0, -5}, SERVER_OWNER, note("inside"));
    });
    Builder().GetPathAsync({-5, 0, 0}, {50, 0, 50}, SERVER_OWNER, note("nowhere"));
    ASSERT_TRUE(BakeUntil([&] { return answers.size() == 4; }));
    // The request made inside the callback queues behind "nowhere", which was already waiting. A
    // straight path has two corners; the target at 50 lies off the floor, which ends at 10, and
    // yields none.
    EXPECT_THAT(answers, testing::ElementsAre("first 2", "between", "nowhere 0", "inside 2"));
    EXPECT_FALSE(Builder().IsBaking());
}

TEST_F(NavMeshBuilderTest, AKeyWaitsOnceAndAPartKeepsOneEntryWhateverItsShape) {
    QVPart& part = AddPart({0, -0.5f, 0}, {20, 1, 20});
    part.Mesh.UseType.Set(MeshTypes::Cylinder);
    part.Mesh.UseType.Set(MeshTypes::Cube);
    EXPECT_EQ(Builder().SourceCount(), 1);

    QVPart& worn = AddPart({30, 0, 0});
    worn.GetGameObject()->SetLayer(LayerDefine::AvatarLayer);
    // The part was taken in as a source before its layer changed. Stashing it again must drop it,
    // which leaves the floor alone.
    Builder().StashMeshObj(&worn, worn.GetRenderMesh());
    EXPECT_EQ(Builder().SourceCount(), 1);
    part.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_EQ(Builder().SourceCount(), 0);

    int runs = 0;
    const int key = 0;
    Builder().WaitForCalculate([&] { ++runs; }, &key);
    Builder().WaitForCalculate([&] { ++runs; }, &key);
    // Waiting for the bake to end as well gives a wrongly kept second callback the time to show up
    // in the count.
    ASSERT_TRUE(BakeUntil([&] { return !Builder().IsBaking() && runs > 0; }));
    EXPECT_EQ(runs, 1);
}

TEST_F(NavMeshBuilderTest, ABakeThatClearForgotAnswersNobody) {
    AddPart({0, -0.5f, 0}, {20, 1, 20});
    bool oldAnswered = false;
    bool newAnswered = false;
    Builder().WaitForCalculate([&] { oldAnswered = true; });
    // One Update starts the bake, so that Clear meets it under way and not merely queued.
    Builder().Update();
    ASSERT_TRUE(Builder().IsBaking());
    Builder().Clear();

    // The next map's request waits for a bake of its own, which the forgotten one does not stand in for.
    AddPart({0, -0.5f, 0}, {20, 1, 20});
    Builder().WaitForCalculate([&] { newAnswered = true; });
    ASSERT_TRUE(BakeUntil([&] { return newAnswered; }));
    EXPECT_FALSE(oldAnswered);
    EXPECT_FALSE(Builder().IsBaking());
}

}  // namespace
}  // namespace qv
