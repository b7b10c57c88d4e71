/*
 * Checks the plate that shows an avatar's name and health on a client: its texts, its bar, its
 * place and size, and when it hides. Setting a humanoid property changes the texts and the bar at
 * once, whereas position, rotation, scale and hiding by distance or world are read after a stepped
 * frame. Nodes are looked up by path, so the tests depend on the names in the plate's hierarchy.
 * The last test follows health stored in older files through the avatar to the plate.
 */
#include "characters/avatar/humanoid/avatar_health_controller.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/humanoid/health_component.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/component_schema.h"
#include "core/scene_format/legacy/player_records.h"
#include "core/scene_format/msgpack/codec.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "fixtures/avatar/avatar_test.h"

namespace qv::test {
namespace {

/// A client's avatar in its workspace, shown, with a camera 10 units in front of it.
class NamePlateTest : public AvatarTest {
protected:
    // The role and the shown world are set before the avatar is added, so that it comes into being
    // on a client that is looking at its workspace.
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
    // The path is relative to the plate's root and must name an existing node, because a reference
    // is returned.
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
    // ShowName takes precedence but does not overwrite DisplayName: "Mira" returns at the end
    // without being set again.
    humanoid.ShowName.Set("Captain");
    EXPECT_EQ(Text("nameimage/Name"), "Captain");
    humanoid.ShowName.Set("");
    EXPECT_EQ(Text("nameimage/Name"), "Mira");

    // The fill is health divided by the maximum, 150 / 200 = 0.75. The 200 is not set here; it is
    // what the avatar starts with.
    humanoid.Health.Set(150);
    EXPECT_EQ(Text("Health Bar BackGround/Health/Image/Currenthp"), "150");
    EXPECT_EQ(Text("Health Bar BackGround/Health/Image/Maxhp"), "200");
    EXPECT_FLOAT_EQ(At("Health Bar BackGround/Health").GetComponent<ui::Image>()->FillAmount(), 0.75f);

    StepFrames(1);
    const Node& root = *Plate().Root();
    EXPECT_TRUE(root.IsActiveInHierarchy());
    const QVScenePrimitive* head = avatar->GetAvatarHead();
    ASSERT_TRUE(head && head->GetGameObject());
    // Measured from the head's centre, this is half the head's height, a fixed gap of 0.35 and
    // 0.05 for each unit of head scale. A head 1 unit high at scale 1 gives 0.5 + 0.35 + 0.05 =
    // 0.9.
    const float above = head->Transform.Size().y * 0.5f + 0.35f + avatar->AvatarHeadScale * 0.05f;
    EXPECT_LT((root.Position() - head->GetGameObject()->Position() - Vector3{0, above, 0}).Magnitude(), 1e-4f);
    // The plate copies the camera's rotation instead of turning towards its position, so it stays
    // parallel to the screen.
    EXPECT_TRUE(Approximately(root.Rotation(), eye.Rotation()));
}

TEST_F(NamePlateTest, TheBarShowsAsTheModeSaysAndTheNameTakesItsPlace) {
    QVHumanoidComponent& humanoid = avatar->Humanoid;
    humanoid.HealthDisplayType.Set(HealthDisplayMode::ChangeDisPlay);
    Node& bar = At("Health Bar BackGround");
    const auto nameY = [&] { return ui::RectTransform::Of(At("nameimage"))->AnchoredPosition().y; };
    // The bar's own place is read once and serves both checks: the name sits exactly there while
    // the bar is hidden, and 31.5 higher once the bar shows. A single lost point, 199 of 200, is
    // enough to show it.
    const float barY = ui::RectTransform::Of(bar)->AnchoredPosition().y;
    EXPECT_FALSE(bar.IsActiveSelf()) << "full health";
    EXPECT_FLOAT_EQ(nameY(), barY);
    humanoid.Health.Set(199);
    EXPECT_TRUE(bar.IsActiveSelf());
    EXPECT_FLOAT_EQ(nameY(), barY + 31.5f);
    // Health is still 199 here, so the mode alone hides the bar.
    humanoid.HealthDisplayType.Set(HealthDisplayMode::NeverDisplay);
    EXPECT_FALSE(bar.IsActiveSelf());
}

TEST_F(NamePlateTest, BeyondTheDisplayDistanceOrInTheWorldNotShownThePlateHides) {
    // The camera is 10 units away, so a limit of 5 hides the plate at the next frame.
    avatar->Humanoid.DisplayDistance.Set(5);
    StepFrames(1);
    EXPECT_FALSE(Plate().Root()->IsActiveSelf());
    avatar->Humanoid.DisplayDistance.Set(0);
    StepFrames(1);
    EXPECT_TRUE(Plate().Root()->IsActiveSelf()) << "0 shows it at any distance";
    // The distance no longer limits anything, so the change of the shown world is the only reason
    // left for hiding.
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    StepFrames(1);
    EXPECT_FALSE(Plate().Root()->IsActiveSelf());
}

TEST_F(NamePlateTest, InAWindowLowerThan540PixelsThePlateGrowsToKeepThePixelsOfItsName) {
    // The screen size is shared beyond this test, so it is kept here and put back after the loop.
    const Vector2Int was = ui::Canvas::ScreenSize();
    // The plate's world size times the window's height gives the pixels of its name at a given distance.
    for (const auto& [size, pixelsPerWorldHeight] : {std::pair{Vector2Int{1920, 1080}, 1080 * 0.01f},
                                                     {Vector2Int{960, 540}, 540 * 0.01f},
                                                     {Vector2Int{632, 356}, 540 * 0.01f},
                                                     {Vector2Int{320, 180}, 540 * 0.01f}}) {
        ui::Canvas::SetScreenSize(size);
        StepFrames(1);
        // At heights of 540 and more the scale is 0.01. Below that it is 0.01 * 540 / height,
        // about 0.0152 at 356 and 0.03 at 180, so that scale times height stays at 5.4.
        EXPECT_NEAR(Plate().Root()->LocalScale().y * static_cast<float>(size.y), pixelsPerWorldHeight, 1e-3f)
            << size.x << "x" << size.y;
    }
    ui::Canvas::SetScreenSize(was);
}

TEST_F(NamePlateTest, WithoutAHeadThePlateStandsOverTheCharacter) {
    avatar->GetAvatarHead()->Destroy();
    StepFrames(1);
    // With no head to measure from, the plate stands a fixed 1.8 above the character's own object.
    EXPECT_LT((Plate().Root()->Position() - avatar->GetGameObject()->Position() - Vector3{0, 1.8f, 0}).Magnitude(),
              1e-4f);
}

TEST_F(NamePlateTest, TheHealthRecordOfOlderFilesIsStoredDataThatTheAvatarHandsToItsPlate) {
    legacy::HealthComponent old;
    {
        // Keys 0 and 1 by those names, read and written as floats; nothing marks them.
        QVHealthComponent health(*avatar);
        EXPECT_EQ(health.GetComponentIndex(), NoComponentIndex);
        EXPECT_EQ(health.GetSchema().FindByKey(0)->name, "Health");
        EXPECT_EQ(health.GetSchema().FindByKey(1)->name, "MaxHealth");
        msgpack::Writer writer;
        msgpack::Write(writer, 12.5f);
        msgpack::Write(writer, 80.0f);
        const Bytes stored = writer.Take();
        msgpack::Reader reader(stored);
        // The mask has one bit for each of the keys 0 and 1, so both floats are read, in key
        // order. Writing with the same mask must give back the same bytes.
        health.Deserialize(reader, 0b11);
        EXPECT_EQ(health.Health(), 12.5f);
        EXPECT_EQ(health.MaxHealth(), 80.0f);
        msgpack::Writer again;
        health.Serialize(0b11, again);
        EXPECT_EQ(again.Take(), stored);

        old.Health = 7;
        old.MaxHealth = 9;
        // 7 and 9 differ from the 12.5 and 80 read before, so the checks show that the old record
        // replaces them. Taking it in leaves the tag at 0.
        ASSERT_TRUE(health.OnIcomponentToQVComponent(old));
        EXPECT_EQ(health.Health(), 7.0f);
        EXPECT_EQ(health.MaxHealth(), 9.0f);
        EXPECT_EQ(health.Tag(), 0);
    }

    // An avatar of such a file hands the values to its humanoid, the maximum first, so that the health is not cut.
    old.Health = 250.9f;
    old.MaxHealth = 300;
    // With the starting maximum of 200 still in place, a health of 250 would be over the limit.
    // The fraction is dropped and not rounded: 250.9 becomes 250.
    ASSERT_TRUE(avatar->IComponentToQVComponent(old));
    EXPECT_EQ(avatar->Humanoid.MaxHealth(), 300);
    EXPECT_EQ(avatar->Humanoid.Health(), 250);
    EXPECT_EQ(Text("Health Bar BackGround/Health/Image/Currenthp"), "250");
    EXPECT_EQ(Text("Health Bar BackGround/Health/Image/Maxhp"), "300");
}

}  // namespace
}  // namespace qv::test
