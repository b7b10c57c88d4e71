#include "app/dressing/diy_shop.h"

#include <nlohmann/json.hpp>

#include "app/modules/modules.h"
#include "backend/backend.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/clip_record.h"
#include "support/frames.h"
#include "support/temp_folder.h"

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

/// The page of player-made content with the stand-in video-to-animation service.
class DanceFromVideoTest : public DiyShopTest {
protected:
    DanceFromVideoTest() {
        AppConst().GatewayUrl = backend.Url();
        EXPECT_TRUE(WriteFileAtomically(settings / "config_KConfig.json", backend.VideoAnimationConfig()));
        ConfigFiles::SetShippedFolder(settings.Path());
        VideoToAnimationHooks::Get().succeeded = [this](const std::string& fileId, const std::string& action) {
            finished.push_back(fileId + " " + action);
        };
    }
    ~DanceFromVideoTest() override {
        ConfigFiles::SetShippedFolder({});
        VideoToAnimationHooks::Get() = {};
        AppConst().GatewayUrl.clear();
    }

    backend::Backend backend;
    test::TempFolder settings;
    std::vector<std::string> finished;
};

TEST_F(DanceFromVideoTest, AVideoBecomesADanceResourceInThePagesOwnFolder) {
    ASSERT_TRUE(WriteFileAtomically(settings / "moves.mp4", std::string_view("a video")));
    shop.toEngineForVideoData(nlohmann::json{
        {"videoPath", (settings / "moves.mp4").string()},
        {"fileName", "moves.mp4"},
        {"startTime", "1"},
        {"endTime", "3"},
        {"fileId", "F1"},
        {"resId", "R1"}}.dump());
    ASSERT_TRUE(test::StepUntil([&] { return !finished.empty(); })) << "the job has finished";
    EXPECT_THAT(finished, testing::ElementsAre("F1 1"));

    // The host app reports the finished job with the service's address of its motion.
    const nlohmann::json turned{
        {"videoName", "../moves"}, {"videoDesc", "mine"},
        {"part", 120001},          {"fileId", "F1"},
        {"resId", "R1"},           {"actionDownLoadUrl", backend.Url() + "video\\/motion\\/1.bpp"}};
    shop.toEngineForVideoUploadData(turned.dump());
    const std::filesystem::path written = shop.TempFolder() / "moves.qv";
    ASSERT_TRUE(test::StepUntil([&] { return std::filesystem::exists(written); }));
    const Bytes resource = ReadFile(written).value();
    BinaryReaderEx reader(resource);
    EXPECT_EQ(ReadBlobType(reader), EAssetType::AnimationClip);
    const std::optional<ClipRecord> clip = ReadClipRecord(reader);
    ASSERT_TRUE(clip);
    ASSERT_FALSE(clip->curves.empty());
    EXPECT_EQ(clip->curves.front().keys.size(), 60u) << "two seconds of the video's part, thirty frames a second";
    EXPECT_TRUE(told.empty()) << "the dance was readable";

    // A second report of the same resource makes nothing again.
    std::filesystem::remove(written);
    shop.toEngineForVideoUploadData(turned.dump());
    test::StepFrames(20);
    EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace qv
