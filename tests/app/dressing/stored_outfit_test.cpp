/*
 * Stores an outfit record on the displayed humanoid, steps frames, then reads its body colours,
 * body size and shirt back. StoreData takes the record, the humanoid and an owner's name. The look
 * changes only in the frames that follow, so each test calls StepFrames before it checks the
 * result. HumanChangeCloth holds the displayed humanoid and the lookup by owner's name as
 * process-wide state, so the fixture resets it before and after every test.
 */
#include "app/dressing/stored_outfit.h"

#include "app/modules/modules.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dressing/human_change_cloth.h"
#include "fixtures/parts/parts_test.h"
#include "support/frames.h"

namespace qv {
namespace {

/// A humanoid that the game dresses from a stored outfit, through the dressing room's operations.
class StoredOutfitTest : public test::PartsTest {
protected:
    StoredOutfitTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        // The reset comes before LoadHuman, which provides the displayMan that both tests
        // dereference without a null check.
        HumanChangeCloth::Reset();
        HumanChangeCloth::LoadHuman("Avatarshop", {}, 0, 0, 0);
    }
    // A derived destructor runs before its base's, so the dressing room is reset while the
    // PartsTest fixture still exists.
    ~StoredOutfitTest() override { HumanChangeCloth::Reset(); }
};

TEST_F(StoredOutfitTest, AnOutfitWithoutItemsStillGetsItsColourAndFiveProportionsOnTheNextStep) {
    QVAvatar& human = *HumanChangeCloth::displayMan.Get();
    // The texture id is copied before the outfit is stored, so the last check compares against the
    // shirt as it was.
    const std::string shirt = human.GetChild<QVShirt>()->Shirt.TextureId();
    StoredOutfit outfit;
    outfit.clothingPart = std::make_shared<proto::ClothingPart>(
        proto::ClothingPart{.Coat = proto::PlayResourceInfo{.id = 0, .scendMenu = 1, .uniqueId = "12"}});
    // Colour channels run from 0 to 255 and proportions are percentages. The names do not line up
    // with the component's: Height drives WidthScale, so 120 gives 1.2, and FitAndThin drives
    // DepthScale, so 90 gives 0.9. Nearly every value differs from 100, so that a skipped or
    // swapped field shows.
    outfit.bodyScale = std::make_shared<proto::BodyScale>(proto::BodyScale{.ColorR = 255,
                                                                           .ColorG = 51,
                                                                           .ColorB = 0,
                                                                           .Scale = 100,
                                                                           .Height = 120,
                                                                           .FitAndThin = 90,
                                                                           .HeadHigh = 110,
                                                                           .Arms = 80,
                                                                           .Legs = 150});
    GameProcessService::StoreData(outfit, human, "ann", "digest");
    // This is a reference to the live component, so the checks after the step see the new values
    // through it.
    const QVBodySizeComponent& size = human.GetChild<QVBodySize>()->BodySize;
    // Width is the telling one here: it would already read 1.2 if StoreData applied the record at
    // once.
    EXPECT_EQ(size.WidthScale(), 1.0f) << "nothing during the call";

    test::StepFrames(2);
    // 51 / 255 is 0.2, and 255 and 0 become 1 and 0.
    EXPECT_THAT(human.GetChild<QVBodyColors>()->BodyColors.LeftFootColor(), test::IsAt(1, 0.2f, 0));
    EXPECT_EQ(size.HeightScale(), 1.0f);
    EXPECT_EQ(size.WidthScale(), 1.2f);
    EXPECT_EQ(size.DepthScale(), 0.9f);
    EXPECT_EQ(size.HeadScale(), 1.1f);
    EXPECT_EQ(size.Arm(), 0.8f);
    // The record's 150 would read 1.5 if it reached the legs.
    EXPECT_EQ(size.Leg(), 1.0f) << "the legs are not applied";
    EXPECT_EQ(human.GetChild<QVShirt>()->Shirt.TextureId(), shirt) << "an item of id 0 is not worn";
    EXPECT_EQ(HumanChangeCloth::HumanOf("ann"), &human);
}

TEST_F(StoredOutfitTest, AnOutfitWithoutABodyRecordLeavesTheColourAndShapeThatTheHumanoidHas) {
    QVAvatar& human = *HumanChangeCloth::displayMan.Get();
    StoredOutfit coloured;
    // Only the width and the colour leave their neutral values: 130 becomes 1.3, and 102 / 255
    // becomes 0.4.
    coloured.bodyScale = std::make_shared<proto::BodyScale>(proto::BodyScale{.ColorR = 0,
                                                                             .ColorG = 102,
                                                                             .ColorB = 255,
                                                                             .Scale = 100,
                                                                             .Height = 130,
                                                                             .FitAndThin = 100,
                                                                             .HeadHigh = 100,
                                                                             .Arms = 100,
                                                                             .Legs = 100});
    GameProcessService::StoreData(coloured, human, "ann", "digest");
    test::StepFrames(2);
    const QVBodySizeComponent& size = human.GetChild<QVBodySize>()->BodySize;
    // These two are assertions because the second half proves nothing unless the first outfit
    // really took effect.
    ASSERT_THAT(human.GetChild<QVBodyColors>()->BodyColors.HeadColor(), test::IsAt(0, 0.4f, 1));
    ASSERT_EQ(size.WidthScale(), 1.3f);

    // Both pointers of this outfit are null. The new name still has to lead to the same humanoid,
    // so the call does its registration even with nothing to apply.
    GameProcessService::StoreData({}, human, "bob", "digest");
    test::StepFrames(2);
    EXPECT_THAT(human.GetChild<QVBodyColors>()->BodyColors.HeadColor(), test::IsAt(0, 0.4f, 1));
    EXPECT_EQ(size.WidthScale(), 1.3f);
    EXPECT_EQ(size.HeightScale(), 1.0f);
    EXPECT_EQ(HumanChangeCloth::HumanOf("bob"), &human);
}

}  // namespace
}  // namespace qv
