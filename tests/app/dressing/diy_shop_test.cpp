#include "app/dressing/diy_shop.h"

#include "app/modules/modules.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "support/frames.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;

TEST(DiyFileNameTest, OnlyTheLastPartOfTheHostAppsNameIsKeptAndNoneThatLeavesTheFolder) {
    const std::pair<std::string, std::optional<std::string>> kNames[] = {{"shirt.png", "shirt.png"},
                                                                         {"../../etc/passwd", "passwd"},
                                                                         {"/tmp/x", "x"},
                                                                         {"a/b/", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {".", std::nullopt},
                                                                         {"..", std::nullopt}};
    for (const auto& [given, kept] : kNames) {
        const auto name = DiyFileName(given);
        EXPECT_EQ(name ? std::optional(name->string()) : std::nullopt, kept) << given;
    }
}

/// The dressing room's humans in the server world, and the page of player-made content on a stage of its own.
class DiyShopTest : public test::PartsTest {
protected:
    DiyShopTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        Cloth::Reset();
        DiyShopHooks::Get().bornEntityError = [this](const std::string& message, int32_t id) {
            told.push_back(message + " " + std::to_string(id));
        };
        DiyShopHooks::Get().leaveDisplayWindow = [this] { told.push_back("left"); };
    }
    ~DiyShopTest() override {
        Cloth::Reset();
        DiyShopHooks::Get() = {};
    }

    DiyShop& shop = Node::Create("Stage").AddComponent<DiyShop>();
    std::vector<std::string> told;
};

TEST_F(DiyShopTest, AShirtPreviewWearsThePictureOnTheDisplayHumanUntilThePageIsLeft) {
    Cloth::LoadHuman("Avatarshop", {}, 0, 0, 0);
    QVAvatar& display = *Cloth::displayMan.Get();
    const std::string stored = display.GetChild<QVShirt>()->Shirt.TextureId();
    ASSERT_FALSE(stored.empty());
    shop.toEngineForClothData(ToBase64(render::Image(8, 8).EncodePng()) + ";tee.png;mine;110000;1;77");
    EXPECT_TRUE(display.GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(Cloth::HumanOf({})->GetGameObject()->IsActiveSelf());
    for (const auto& [key, reported] : Cloth::AvatarPartResources) Cloth::SetAvatarPartRes(key);
    ASSERT_TRUE(test::StepUntil([&] { return display.GetChild<QVShirt>()->Shirt.Weight() == 2; }));
    EXPECT_EQ(display.GetChild<QVPants>()->Pants.Weight(), 1);

    display.GetChild<QVShirt>()->Shirt.TextureId.Set("qvasset://QVTexture/Wardrobe/ShirtCoral");
    Cloth::LeaveDisplayPage();
    EXPECT_EQ(display.GetChild<QVShirt>()->Shirt.TextureId(), stored);
    EXPECT_FALSE(display.GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(Cloth::HumanOf({})->GetGameObject()->IsActiveSelf());
    EXPECT_THAT(told, testing::ElementsAre("left"));
}

TEST_F(DiyShopTest, AnUnreadableDanceIsReportedAndGoesNoFurther) {
    shop.goodsName = "../moves";
    shop.UploadClothTextureAndVideoData(false, "5", "9");
    EXPECT_THAT(told, testing::ElementsAre("file name is error 0"));
    told.clear();
    shop.goodsName = "..";
    shop.UploadClothTextureAndVideoData(false, "5", "9");
    EXPECT_TRUE(told.empty()) << "a name that would leave the folder is refused before anything";
}

}  // namespace
}  // namespace qv
