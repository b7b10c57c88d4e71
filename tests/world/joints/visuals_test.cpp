#include <gmock/gmock.h>

#include "engine/render/mesh.h"
#include "fixtures/render/stage.h"
#include "joints_test.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/game_resource_manager.h"
#include "world/joints/kinds/rod_joint.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/kinds/spring_joint.h"

namespace qv {
namespace {

using JointVisualsTest = test::JointsTest;

/// The strongest of red, green and blue, by its index.
int Strongest(Color32 pixel) {
    if (pixel.r > pixel.g && pixel.r > pixel.b) return 0;
    return pixel.g > pixel.b ? 1 : 2;
}

TEST_F(JointVisualsTest, ARopeARodAndACoilAreDrawnBetweenTheirAnchorsInTheirColours) {
    RunAs(ApplicationType::Client);
    test::Stage stage({480, 240});
    stage.Look({0, 0, -9}, {});
    const auto drawnJoint = [&](float x, Vector3 color, auto kind, auto setUp) {
        QVPart& top = AddPart({x, 3, 0}, true);
        QVPart& bottom = AddPart({x, -3, 0}, true);
        top.Transform.SetSize({0.5f, 0.5f, 0.5f});
        bottom.Transform.SetSize({0.5f, 0.5f, 0.5f});
        using Kind = typename decltype(kind)::type;
        return &Connect<Kind>(top, bottom, [&](auto& joint) {
            joint.Visualize.Set(true);
            joint.Color.Set(color);
            setUp(joint);
        });
    };
    drawnJoint(-3, {1, 0, 0}, std::type_identity<QVRopeJoint>{}, [](QVRopeJointComponent& rope) {
        rope.Length.Set(6);
        rope.Thickness.Set(2);
    });
    drawnJoint(0, {0, 1, 0}, std::type_identity<QVRodJoint>{}, [](QVRodJointComponent& rod) { rod.Thickness.Set(3); });
    drawnJoint(3, {0, 0, 1}, std::type_identity<QVSpringJoint>{}, [](QVSpringJointComponent& spring) {
        spring.Radius.Set(5);
        spring.Thickness.Set(2);
    });
    stage.Shoot();

    EXPECT_EQ(Strongest(stage.At({-3, 0, 0})), 0);
    EXPECT_EQ(Strongest(stage.At({0, 0, 0})), 1);
    const Color32 sky = stage.At({1.5f, 0, 0});
    int coil = 0;
    for (float x = 2; x <= 4; x += 0.05f) coil += stage.At({x, 0.3f, 0}) != sky;
    EXPECT_GT(coil, 3) << "the coil crosses the middle";
}

TEST_F(JointVisualsTest, TheRodMeshIsOneUnitAlongZ) {
    const AssetPtr<MeshData> rod = GameResourceManager::Instance().LoadLocalQVMeshSync("qvasset://Mesh/Physics/Rod");
    ASSERT_TRUE(rod);
    EXPECT_THAT(rod->mesh->GetBounds().center, test::IsAt(0, 0, 0));
    EXPECT_THAT(rod->mesh->GetBounds().Size(), test::IsAt(0.01f, 0.01f, 1));
}

}  // namespace
}  // namespace qv
