/*
 * Checks what an avatar shows as garments, body colours, shop items and body points are added,
 * changed and removed. Garments are spawned under the fixture's avatar, and their effect is read
 * back from the texture layers of four sample parts. Colours are read from the materials of the
 * parts, and body points from the positions of named skeleton nodes. The tests change entities in
 * sequence, so each expected text depends on the steps before it.
 */
#include "backend/backend.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_point.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/avatar/outfit/shop_outfit.h"
#include "core/object_model/entity_cloning.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/body_part_records.h"
#include "fixtures/avatar/avatar_test.h"
#include "resources/store/entity_resources.h"
#include "support/frames.h"

namespace qv::test {
namespace {

class OutfitTest : public AvatarTest {
protected:
    // The garment joins the avatar first and gets its texture and weight afterwards, so both
    // setters act on a garment that is already worn.
    template <class T>
    T& Wear(const std::string& texture, uint8_t weight = 0) {
        T& garment = Spawn<T>(avatar);
        garment.Garment().TextureId.Set(texture);
        garment.Garment().Weight.Set(weight);
        return garment;
    }

    /// "main+secondary" of the arm, the chest, the hip and the leg.
    std::string Shown() const {
        // "[s+p]" means replace texture s with secondary texture p, and "[+]" means both are
        // empty. The arm takes only the shirt and the leg only the pants, while the chest and the
        // hip can show both. Each of the four slots must hold a mesh part, because the pointer is
        // used unchecked.
        std::string text;
        for (const BodySlot slot : {BodySlot::LeftArm, BodySlot::Chest, BodySlot::Hip, BodySlot::RightLowerLeg}) {
            const QVSpecialTexturesComponent& layers = avatar.Outfit.MeshPartAt(slot)->Texture;
            text += fmt::format("[{}+{}]", layers.ReplaceTextureId(), layers.SecondaryTextureId());
        }
        return text;
    }

    QVAvatar& avatar = AddAvatar();
};

TEST_F(OutfitTest, ShirtAndPantsShareTheTrunkByWeight) {
    auto& shirt = Wear<QVShirt>("s");
    auto& pants = Wear<QVPants>("p");
    EXPECT_EQ(Shown(), "[s+][s+][p+][p+]");
    // At equal weights the chest takes the shirt and the hip the pants, with no secondary texture.
    // Once the weights differ, here 1 against 0, both parts take the lighter garment as the
    // replace texture and the heavier one as the secondary.
    pants.Pants.Weight.Set(1);
    EXPECT_EQ(Shown(), "[s+][s+p][s+p][p+]");
    shirt.Shirt.Weight.Set(255);
    EXPECT_EQ(Shown(), "[s+][p+s][p+s][p+]");
    // The hip is emptied rather than handed to the remaining shirt, which alone covers just the
    // arm and the chest of the four.
    pants.Destroy();
    EXPECT_EQ(Shown(), "[s+][s+][+][+]");
}

TEST_F(OutfitTest, AShirtWithoutPantsLeavesTheHipItsOwnLook) {
    // Written straight to the part and not through a garment, so it shows whether a lone shirt
    // touches the hip.
    avatar.Outfit.MeshPartAt(BodySlot::Hip)->Texture.SetReplaceTextureId("skin");
    auto& shirt = Wear<QVShirt>("s");
    EXPECT_EQ(Shown(), "[s+][s+][skin+][+]");
    shirt.Shirt.TextureId.Set("t");
    auto& pants = Wear<QVPants>("p", 1);
    EXPECT_EQ(Shown(), "[t+][t+p][t+p][p+]");
    pants.Destroy();
    // The pants had overwritten the hip's look, so it is put back before checking that removing
    // the shirt leaves it alone.
    avatar.Outfit.MeshPartAt(BodySlot::Hip)->Texture.SetReplaceTextureId("skin");
    shirt.Destroy();
    EXPECT_EQ(Shown(), "[+][+][skin+][+]");
}

TEST_F(OutfitTest, ASecondShirtTakesOverFromTheFirst) {
    Wear<QVPants>("p");
    auto& first = Wear<QVShirt>("a");
    auto& second = Wear<QVShirt>("b");
    EXPECT_FALSE(second.IsActive);
    EXPECT_EQ(Shown(), "[a+][a+][p+][p+]");
    // Leaving the avatar is enough to hand over to the waiting shirt; the first one need not be
    // destroyed.
    first.SetParent(&Workspace());
    EXPECT_EQ(Shown(), "[b+][b+][p+][p+]");
    second.Destroy();
    // Pants without a shirt cover the chest too, unlike a shirt without pants, which leaves the
    // hip alone.
    EXPECT_EQ(Shown(), "[+][p+][p+][p+]");
}

TEST_F(OutfitTest, APartThatJoinsLaterIsPaintedAndDressed) {
    Wear<QVShirt>("s");
    proto::SuitItem suit;
    proto::BodyScale scale;
    // Byte channels become fractions of 255: 255 gives 1, 51 gives 0.2, and the blue left unset
    // gives 0.
    scale.ColorR = 255;
    scale.ColorG = 51;
    suit.ScaleData = scale;
    ShopOutfit::SetShopResource(avatar, suit, {});

    QVMeshPart& old = *avatar.Outfit.MeshPartAt(BodySlot::LeftArm);
    // The old part is moved out and not destroyed, so the reference stays usable and can show that
    // the shirt's texture was taken off it.
    old.SetParent(&Workspace());
    EXPECT_EQ(old.Texture.ReplaceTextureId(), "");
    auto& arm = Spawn<QVMeshPart>(avatar, "LeftArm");
    EXPECT_EQ(arm.Texture.ReplaceTextureId(), "s");
    EXPECT_THAT(arm.Material.Color(), IsAt(1, 0.2f, 0));
}

TEST_F(OutfitTest, BodyColorsPaintOnlyARealChangeEvenAsleepAndLeaveThePartsPaintedWhenTheyGo) {
    // The avatar may already wear body colours, and then those are used instead of a second set.
    QVBodyColors* worn = avatar.GetChild<QVBodyColors>();
    QVBodyColors& colors = worn ? *worn : Spawn<QVBodyColors>(avatar);
    QVBodyColorsComponent& c = colors.BodyColors;
    QVMaterialComponent& hip = avatar.Outfit.MeshPartAt(BodySlot::Hip)->Material;
    QVMaterialComponent& head = avatar.Outfit.MeshPartAt(BodySlot::Head)->Material;
    c.HipColor.Set({0.2f, 0.4f, 0.6f});
    EXPECT_THAT(hip.Color(), IsAt(0.2f, 0.4f, 0.6f));

    // A colour within the tolerance of the stored one paints nothing.
    hip.Color.Set({1, 1, 1});
    // The white put on the material acts as a marker: a repaint would replace it, and a blue that
    // differs by only 1e-6 must not.
    c.HipColor.Set({0.2f, 0.4f, 0.6f + 1e-6f});
    EXPECT_THAT(hip.Color(), IsAt(1, 1, 1));

    colors.Asleep();
    c.HeadColor.Set({0.1f, 0.1f, 0.1f});
    EXPECT_THAT(head.Color(), IsAt(0.1f, 0.1f, 0.1f)) << "bound but asleep still paints";

    // An older record has no shoulders, which keep their colour.
    c.LeftShoulderColor.Set({0, 1, 0});
    legacy::BodyColorsComponent old;
    old.HipColor = {0, 0, 1};
    ASSERT_TRUE(colors.IComponentToQVComponent(old));
    EXPECT_THAT(c.HipColor(), IsAt(0, 0, 1));
    EXPECT_THAT(c.LeftShoulderColor(), IsAt(0, 1, 0));

    colors.Destroy();
    EXPECT_THAT(hip.Color(), IsAt(0, 0, 1));
}

TEST_F(OutfitTest, AShopItemIsWornAsTheKindOfItsMenuNumberAndKeepsThatKind) {
    backend::Backend backend;
    AppConst().QVAssetUrlCN = backend.Url();
    auto& sold = Spawn<QVShirt>(Workspace());
    sold.Shirt.TextureId.Set("bought");
    backend.content.Add("Coat", WriteEntityData(std::array<QVEntity*, 1>{&sold}));
    // The backend keeps only the written bytes, so the shirt that is worn later has to come from
    // the download.
    sold.Destroy();
    auto& worn = Wear<QVShirt>("old");

    proto::ClothingPart clothing;
    // The menu number is rewritten in place in the caller's record, from 110000 to 110.
    clothing.Coat = proto::PlayResourceInfo{.id = 1, .scendMenu = 110000, .uniqueId = "Coat"};
    clothing.CoatLevel = 2;
    proto::SuitItem suit;
    suit.ClothData = proto::ClothingPartData{.Cloth = clothing};
    ShopOutfit::SetShopResource(avatar, suit, {});
    EXPECT_EQ(suit.ClothData->Cloth->Coat->scendMenu, 110);
    // The texture arrives some frames later, on the shirt already worn: the reference to it stays
    // valid and reads the new value.
    ASSERT_TRUE(StepUntil([&] { return worn.Shirt.TextureId() == "bought"; }));
    EXPECT_EQ(worn.Shirt.Weight(), 2) << "a coat takes the coat's level";
    // The settings are global, so the address of this test's backend must not stay behind for
    // later tests.
    AppConst() = {};
}

TEST_F(OutfitTest, BodyPointsMoveTheirNodesAndFollowACopy) {
    auto& points = Spawn<QVBodyPoint>(avatar);
    legacy::WaistComponent old;
    old.BeltPoint = {1, 2, 3};
    ASSERT_TRUE(points.IComponentToQVComponent(old));
    // The record sets only the belt, which is point 1 of the waist, so bit 1 alone is marked.
    EXPECT_EQ(points.Waist.Tag(), 0b10);
    EXPECT_THAT(avatar.GetSoltByName("BeltPoint")->LocalPosition(), IsAt(1, 2, 3));

    auto& copy = *CoreFunction::Clone(avatar, &Workspace())->As<QVAvatar>();
    EXPECT_THAT(copy.GetSoltByName("BeltPoint")->LocalPosition(), IsAt(1, 2, 3));

    Node& grip = *avatar.GetSoltByName("RightHandPoint");
    grip.SetLocalPosition({7, 7, 7});
    // Two nodes differ by a few letters: point 1 of the right hand moves RightHandlePoint and must
    // leave RightHandPoint where it is.
    points.RightHand.SetPoint(1, {0, 1, 0});
    EXPECT_THAT(avatar.GetSoltByName("RightHandlePoint")->LocalPosition(), IsAt(0, 1, 0));
    EXPECT_THAT(grip.LocalPosition(), IsAt(7, 7, 7));

    avatar.GetSoltByName("RightHandlePoint")->DestroyImmediate();
    const Node& forearm = *avatar.GetBodyPart(BodySlot::RightHand)->GetGameObject();
    const Vector3 before = forearm.LocalPosition();
    // With its node gone the point has nothing to move, and it must not fall back to moving the
    // node of the body part.
    points.RightHand.SetPoint(1, {5, 5, 5});
    EXPECT_EQ(forearm.LocalPosition(), before);
}

TEST_F(OutfitTest, TheWaistPlacesAPointAgainByNameOnlyOnALoadedSkeleton) {
    auto& points = Spawn<QVBodyPoint>(avatar);
    EXPECT_EQ(points.Waist.TryGetAvatarEntity(), &avatar);
    EXPECT_EQ(points.Waist.GetSlotName(), "waist_slot");
    EXPECT_EQ(points.RightUpperLeg.GetSlotName(), "rightupperleg_slot");
    points.Waist.SetPoint(1, {1, 2, 3});
    points.Head.SetPoint(1, {0, 1, 0});
    Node& belt = *avatar.GetSoltByName("BeltPoint");
    Node& waist = *avatar.GetSoltByName("WaistPoint");
    Node& hair = *avatar.GetSoltByName("HairPoint");
    // Moves the nodes away from their stored points, so that a node back in place proves a
    // refresh.
    const auto scatter = [&] {
        for (Node* node : {&belt, &waist, &hair}) node->SetLocalPosition({9, 9, 9});
    };

    scatter();
    // Neither of the first two calls may move a node: "Belt" is not the full name of a point, and
    // the head does not refresh by name.
    points.Waist.ReplaceProperty("Belt");
    points.Head.ReplaceProperty("BeltPoint");
    points.Waist.ReplaceProperty("BeltPoint");
    EXPECT_THAT(belt.LocalPosition(), IsAt(1, 2, 3));
    EXPECT_THAT(waist.LocalPosition(), IsAt(9, 9, 9));
    EXPECT_THAT(hair.LocalPosition(), IsAt(9, 9, 9)) << "only the waist refreshes by name";
    // This point was never set, so it is placed at zero, and the refresh adds its bit 0 to the
    // belt's bit 1.
    points.Waist.ReplaceProperty("WaistPoint");
    EXPECT_THAT(waist.LocalPosition(), IsAt(0, 0, 0));
    EXPECT_EQ(points.Waist.Tag(), 0b11) << "the refreshed waist point is marked";

    QVHumanLoadedServices::Singleton().Remove(avatar);
    scatter();
    points.Waist.ReplaceProperty("BeltPoint");
    EXPECT_THAT(belt.LocalPosition(), IsAt(9, 9, 9)) << "nothing happens before the skeleton is loaded";

    // The avatar is found through the current parent, so moving the points away or destroying them
    // ends the link.
    points.SetParent(&Workspace());
    EXPECT_EQ(points.Waist.TryGetAvatarEntity(), nullptr);
    auto& spare = Spawn<QVBodyPoint>(avatar);
    spare.Destroy();
    EXPECT_EQ(spare.Waist.TryGetAvatarEntity(), nullptr);
}

TEST_F(OutfitTest, ABodyPointStoresOnlyThePointsThatWereSet) {
    auto& points = Spawn<QVBodyPoint>(avatar);
    EXPECT_EQ(points.RightHand.Tag(), 0);
    points.RightHand.SetPoint(1, {1, 2, 3});
    points.Head.SetPoint(6, {0, 0, 1});
    EXPECT_EQ(points.RightHand.Tag(), 0b10);

    const QVBodyPoint& loaded = Reloaded(points);
    EXPECT_THAT(loaded.RightHand.Point(1), IsAt(1, 2, 3));
    EXPECT_THAT(loaded.RightHand.Point(0), IsAt(0, 0, 0));
    EXPECT_THAT(loaded.Head.Point(6), IsAt(0, 0, 1));
    EXPECT_EQ(loaded.RightHand.Tag(), 0b10);
    // The bit number is the point's index, so point 6 gives 1 << 6. The marks survive the reload,
    // and points that were not set read as zero without a mark.
    EXPECT_EQ(loaded.Head.Tag(), 0b1000000);
    EXPECT_EQ(loaded.Waist.Tag(), 0);
}

}  // namespace
}  // namespace qv::test
