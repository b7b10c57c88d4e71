#include "characters/avatar/humanoid/avatar_health_controller.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "fixtures/avatar/avatar_test.h"

namespace qv::test {
namespace {

/// A client's avatar in its workspace, shown, with a camera 10 units in front of it.
class NamePlateTest : public AvatarTest {
protected:
    NamePlateTest() {
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        eye.SetTag(std::string(render::Camera::kMainTag));
        eye.AddComponent<render::Camera>();
        eye.SetPosition({0, 1, -10});
        avatar = &AddAvatar(CLIENT_OWNER);
    }

    AvatarHealthController& Plate() const {
        auto* plate = dynamic_cast<AvatarHealthController*>(avatar->Humanoid.GetHealthPanel());
        EXPECT_TRUE(plate);
        return *plate;
    }
    Node& At(std::string_view path) const { return *Plate().Root()->Find(path); }
    std::string Text(std::string_view path) const { return std::string(At(path).GetComponent<ui::Text>()->GetText()); }

    Node& eye = Node::Create("Eye");
    QVAvatar* avatar;
};

TEST_F(NamePlateTest, AnAwakeAvatarCarriesItsNameAndHealthOverItsHead) {
    QVHumanoidComponent& humanoid = avatar->Humanoid;
    humanoid.DisplayName.Set("Mira");
    humanoid.HealthDisplayType.Set(HealthDisplayMode::AlwaysDisplay);
    EXPECT_EQ(Text("nameimage/Name"), "Mira");
    humanoid.ShowName.Set("Captain");
    EXPECT_EQ(Text("nameimage/Name"), "Captain");
    humanoid.ShowName.Set("");
    EXPECT_EQ(Text("nameimage/Name"), "Mira");

    humanoid.Health.Set(150);
    EXPECT_EQ(Text("Health Bar BackGround/Health/Image/Currenthp"), "150");
    EXPECT_EQ(Text("Health Bar BackGround/Health/Image/Maxhp"), "200");
    EXPECT_FLOAT_EQ(At("Health Bar BackGround/Health").GetComponent<ui::Image>()->FillAmount(), 0.75f);

    StepFrames(1);
    const Node& root = *Plate().Root();
    EXPECT_TRUE(root.IsActiveInHierarchy());
    const QVScenePrimitive* head = avatar->GetAvatarHead();
    ASSERT_TRUE(head && head->GetGameObject());
    const float above = head->Transform.Size().y * 0.5f + 0.35f + avatar->AvatarHeadScale * 0.05f;
    EXPECT_LT((root.Position() - head->GetGameObject()->Position() - Vector3{0, above, 0}).Magnitude(), 1e-4f);
    EXPECT_TRUE(Approximately(root.Rotation(), eye.Rotation()));
}

TEST_F(NamePlateTest, TheBarShowsAsTheModeSaysAndTheNameTakesItsPlace) {
    QVHumanoidComponent& humanoid = avatar->Humanoid;
    humanoid.HealthDisplayType.Set(HealthDisplayMode::ChangeDisPlay);
    Node& bar = At("Health Bar BackGround");
    const auto nameY = [&] { return ui::RectTransform::Of(At("nameimage"))->AnchoredPosition().y; };
    const float barY = ui::RectTransform::Of(bar)->AnchoredPosition().y;
    EXPECT_FALSE(bar.IsActiveSelf()) << "full health";
    EXPECT_FLOAT_EQ(nameY(), barY);
    humanoid.Health.Set(199);
    EXPECT_TRUE(bar.IsActiveSelf());
    EXPECT_FLOAT_EQ(nameY(), barY + 31.5f);
    humanoid.HealthDisplayType.Set(HealthDisplayMode::NeverDisplay);
    EXPECT_FALSE(bar.IsActiveSelf());
}

TEST_F(NamePlateTest, BeyondTheDisplayDistanceOrInTheWorldNotShownThePlateHides) {
    avatar->Humanoid.DisplayDistance.Set(5);
    StepFrames(1);
    EXPECT_FALSE(Plate().Root()->IsActiveSelf());
    avatar->Humanoid.DisplayDistance.Set(0);
    StepFrames(1);
    EXPECT_TRUE(Plate().Root()->IsActiveSelf()) << "0 shows it at any distance";
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    StepFrames(1);
    EXPECT_FALSE(Plate().Root()->IsActiveSelf());
}

}  // namespace
}  // namespace qv::test
