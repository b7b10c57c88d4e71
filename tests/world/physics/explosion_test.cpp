/*
 * Sets off blasts beside parts and checks which welds break, which parts move and what scripts and
 * screens get to know. Explode fills in the properties first and then places the blast in the
 * workspace; broken welds show as soon as it returns, while movement shows only after Simulate.
 * The fixture takes the server's role, which the test of the visible effect changes to the
 * client's. A second fixture adds a server script that prints the hits, so that the test can read
 * them back as text.
 */
#include "world/joints/forces/explosion.h"

#include "core/object_model/entity_manager.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/scripting/script_test.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/local_resources.h"
#include "support/frames.h"
#include "welds.h"
#include "world/joints/joints_module.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/parts_module.h"

namespace qv {
namespace {

class ExplosionTest : public test::PartsTest {
protected:
    ExplosionTest() {
        RegisterJointClasses();
        RunAs(ApplicationType::Server);
    }

    /// Two loose cubes beside the blast, the one welded on top of the other.
    static std::pair<QVPart*, QVPart*> AddStack() {
        // The floor is one unit thick and centred at -0.5, so its top lies at 0 and the cubes at
        // 0.5 and 1.5 stand on it and on each other.
        AddPart({0, -0.5f, 0}, {20, 1, 20});
        QVPart& bottom = AddPart({2, 0.5f, 0}, {1, 1, 1}, false);
        QVPart& top = AddPart({2, 1.5f, 0}, {1, 1, 1}, false);
        test::Weld(bottom, top);
        return {&bottom, &top};
    }

    static QVExplosion& Explode(float radius = 3, bool constraint = true) {
        auto& blast = MakeEntity<QVExplosion>(SERVER_OWNER);
        // Set before the blast enters the world, because it goes off during the calls below and
        // would otherwise use the defaults.
        blast.explosion.ExplosionRadius.Set(radius);
        blast.explosion.ExplosionPosition.Set({0, 1, 0});
        blast.explosion.Constraint.Set(constraint);
        blast.EnterWorld();
        blast.SetParent(&Workspace());
        return blast;
    }
};

TEST_F(ExplosionTest, ScriptWritesAreHeldWithinTheirRanges) {
    auto& blast = MakeEntity<QVExplosion>(SERVER_OWNER);
    blast.SetValueForLua(ExplosionForceComponentIndex, 0, 500000.0f);
    blast.SetValueForLua(ExplosionForceComponentIndex, 1, Vector3{5000, 0, -5000});
    blast.SetValueForLua(ExplosionForceComponentIndex, 2, -1.0f);
    // Each value is moved to the nearest end of its range, the vector component by component: 5000
    // becomes 4096 and -5000 becomes -4096, while 0 is kept.
    EXPECT_EQ(blast.explosion.ExplosionForce(), 100000);
    EXPECT_EQ(blast.explosion.ExplosionPosition(), (Vector3{4096, 0, -4096}));
    EXPECT_EQ(blast.explosion.ExplosionRadius(), 0);
}

TEST_F(ExplosionTest, BreaksTheWeldsWithinTheCallAndBlowsThePartsApart) {
    const auto [bottom, top] = AddStack();
    ASSERT_NE(bottom->SplitParent(), nullptr);
    // A shared split parent proves that the weld took hold; without this, the null checks below
    // could pass with no blast at all.
    ASSERT_EQ(bottom->SplitParent(), top->SplitParent());

    const Handle<QVEntity> blast = Explode();
    EXPECT_EQ(bottom->SplitParent(), nullptr);
    EXPECT_EQ(top->SplitParent(), nullptr);
    Simulate(0.25f);
    EXPECT_GT(bottom->Transform.Position().x, 2.05f);
    EXPECT_GT(top->Transform.Position().x - bottom->Transform.Position().x, 0.05f);

    EXPECT_TRUE(blast);
    // The blast removes itself once its lifetime is over. The extra tenth of a second keeps the
    // check from depending on the exact frame.
    test::StepSeconds(QVExplosionForceComponent::kLifetime + 0.1);
    EXPECT_FALSE(blast);
}

TEST_F(ExplosionTest, WithoutConstraintTheStackMovesAsOne) {
    const auto [bottom, top] = AddStack();
    Explode(3, false);
    ASSERT_NE(bottom->SplitParent(), nullptr);
    EXPECT_EQ(bottom->SplitParent(), top->SplitParent());
    // Taken before the first step, so this is the offset at rest, one unit straight up. Comparing
    // the whole vector later also catches tilting: one degree would already shift the top by about
    // 0.017 along x.
    const Vector3 gap = top->Transform.Position() - bottom->Transform.Position();
    Simulate(0.25f);
    EXPECT_GT(bottom->Transform.Position().x, 2.05f);
    EXPECT_THAT(top->Transform.Position() - bottom->Transform.Position(), test::IsWithin(0.01f, gap));
}

TEST_F(ExplosionTest, AnchoredPartsAndThoseOutOfRangeStayPut) {
    QVPart& anchored = AddPart({1, 1, 0}, {1, 1, 1});
    QVPart& far = AddPart({10, 0.5f, 0}, {1, 1, 1}, false);
    // Reaches to x = 15. The floor of AddStack ends at x = 10, where the far cube would stand half
    // over the edge.
    AddPart({0, -0.5f, 0}, {30, 1, 30});
    Explode();
    Simulate(0.25f);
    EXPECT_THAT(anchored.Transform.Position(), test::IsAt(1, 1, 0));
    EXPECT_THAT(far.Transform.Position(), test::IsWithin(0.01f, Vector3{10, 0.5f, 0}));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(ExplosionTest, AScreenShowsTheEffectForASecond) {
    RunAs(ApplicationType::Client);
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
    Explode();
    const std::vector<QVEntity*> children = Workspace().GetChildren();
    const auto found = std::ranges::find(children, QVExplosionForceComponent::kEffectName, &QVEntity::Name);
    ASSERT_NE(found, children.end());
    QVEntity* effect = *found;
    EXPECT_FALSE(effect->GetShowByEditorTree());
    EXPECT_THAT(effect->As<QVScenePrimitive>()->Transform.Position(), test::IsAt(0, 1, 0));
    // The effect is gone after the frames below, so the plain pointer must not be used past them;
    // the handle can still be asked.
    const Handle<QVEntity> shown = *effect;
    test::StepSeconds(QVExplosionForceComponent::kLifetime + 0.1);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

/// With the server's scripts, which print every hit that they hear of.
class ExplosionReport : public test::ScriptTest {
protected:
    ExplosionReport() {
        RegisterPartClasses();
        RegisterJointClasses();
        GameResourceManager::Instance().LoadDefaultMesh();
        RunAs(ApplicationType::Server);
        RunOnServer(R"(
            EventManager.AddEventHandle(98, function(blast, hit, distance)
                print(string.format("%d %.2f", hit, distance))
            end))");
    }

    static QVPart& AddCube(Vector3 position, bool anchored) {
        auto& part = MakeEntity<QVPart>(SERVER_OWNER);
        part.Transform.SetPosition(position);
        part.PhysicsProperty.Anchored.Set(anchored);
        part.EnterWorld();
        part.SetParent(&Workspace());
        return part;
    }
};

TEST_F(ExplosionReport, ScriptsHearOfEveryPartHitWithItsDistanceAlsoOfThoseNotPushed) {
    const QVPart& loose = AddCube({2, 1, 0}, false);
    const QVPart& anchored = AddCube({0, 1, -1}, true);
    // Nine units away and expected to be missing from the output. The radius is left at its
    // default here, which therefore has to stay below that distance.
    AddCube({0, 1, 9}, false);
    auto& blast = MakeEntity<QVExplosion>(SERVER_OWNER);
    blast.explosion.ExplosionPosition.Set({0, 1, 0});
    blast.EnterWorld();
    blast.SetParent(&Workspace());
    // In the order in which the engine finds them.
    EXPECT_THAT(SplitText(Output(), "|"), testing::UnorderedElementsAre(fmt::format("{} 2.00", loose.GetGuid()),
                                                                        fmt::format("{} 1.00", anchored.GetGuid())));
}

}  // namespace
}  // namespace qv
