/*
 * Drives the page for player-made clothes and dances the way a host app, the keyboard and Lua
 * scripts do, and checks what comes back out. Requests go in as strings or JSON, and results
 * arrive later through process-wide hooks that the fixtures turn into plain lists. A picture
 * becomes a stored texture and then an entity that is handed on; a dance first needs its video
 * converted and the finished job reported. Since many steps take several frames, tests step until
 * a list or log line changes, and step further before claiming that nothing more happened. Hooks,
 * constants and the config folder outlive a test, so the fixtures' destructors put them back.
 */
#include "app/dressing/diy_shop.h"

#include <nlohmann/json.hpp>

#include "app/dressing/diy_shop_bindings.h"
#include "app/import/object_to_texture.h"
#include "app/import/resource_import.h"
#include "app/modules/modules.h"
#include "backend/backend.h"
#include "characters/appearance/face.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/frame_emoji.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/input/inject.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/clip_record.h"
#include "resources/formats/entity_record.h"
#include "resources/store/entity_resources.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/lua_service.h"
#include "support/console_capture.h"
#include "support/frames.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;

TEST(DiyFileNameTest, OnlyTheLastPartOfTheHostAppsNameIsKeptAndNoneThatLeavesTheFolder) {
    // Pairs of a given name and what must be left of it. "../../etc/passwd" keeps "passwd", while
    // "a/b/" has nothing after its last slash and so gives no name, just like the empty string.
    // "." and ".." are last parts too, but they name folders, so they are refused as well.
    const std::pair<std::string, std::optional<std::string>> kNames[] = {{"shirt.png", "shirt.png"},
                                                                         {"../../etc/passwd", "passwd"},
                                                                         {"/tmp/x", "x"},
                                                                         {"a/b/", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {".", std::nullopt},
                                                                         {"..", std::nullopt}};
    for (const auto& [given, kept] : kNames) {
        const auto name = DiyFileName(given);
        // The path is turned into an optional string so that a refused name and a kept name can go
        // through the same comparison.
        EXPECT_EQ(name ? std::optional(name->string()) : std::nullopt, kept) << given;
    }
}

/// The dressing room's humans in the server world, and the page of player-made content on a stage of its own.
class DiyShopTest : public test::PartsTest {
protected:
    // The page is a member, so it already exists when this body connects the modules and switches
    // to the client role.
    DiyShopTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        Cloth::Reset();
        // Message and number are joined into one string, so a test can compare a whole report at
        // once, for example "FileTypeError 1". In the tests below the number is 0 for a dance and
        // 1 for a picture.
        DiyShopHooks::Get().bornEntityError = [this](const std::string& message, int32_t id) {
            told.push_back(message + " " + std::to_string(id));
        };
        DiyShopHooks::Get().leaveDisplayWindow = [this] { told.push_back("left"); };
    }
    // The hooks are shared by the whole process and their lambdas capture this fixture, so they
    // must be emptied before it is gone.
    ~DiyShopTest() override {
        Cloth::Reset();
        DiyShopHooks::Get() = {};
    }

    // The component belongs to the node created here; the fixture holds just a reference to it.
    DiyShop& shop = Node::Create("Stage").AddComponent<DiyShop>();
    std::vector<std::string> told;
};

// The request is one string split by semicolons: base64 picture, file name, description, item
// kind, a flag and the file id. The flag is 1 here and the picture is tried on the display human;
// the upload tests send 0 and get a stored texture and an entity instead.
TEST_F(DiyShopTest, AShirtPreviewWearsThePictureOnTheDisplayHumanUntilThePageIsLeft) {
    Cloth::LoadHuman("Avatarshop", {}, 0, 0, 0);
    QVAvatar& display = *Cloth::displayMan.Get();
    // Taken before the preview starts, because this is the value that leaving the page must bring
    // back.
    const std::string stored = display.GetChild<QVShirt>()->Shirt.TextureId();
    ASSERT_FALSE(stored.empty());
    shop.toEngineForClothData(ToBase64(render::Image(8, 8).EncodePng()) + ";tee.png;mine;110000;1;77");
    EXPECT_TRUE(display.GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(Cloth::HumanOf({})->GetGameObject()->IsActiveSelf());
    // Goes through every key of the map, so that no listed part is left unreported when the wait
    // for the shirt's weight begins.
    for (const auto& [key, reported] : Cloth::AvatarPartResources) Cloth::SetAvatarPartRes(key);
    ASSERT_TRUE(test::StepUntil([&] { return display.GetChild<QVShirt>()->Shirt.Weight() == 2; }));
    // The trousers keep weight 1 while the shirt goes to 2, which shows that the preview touches
    // just the part it is for.
    EXPECT_EQ(display.GetChild<QVPants>()->Pants.Weight(), 1);

    // Puts a different texture on the shirt first. Without this change the comparison after
    // leaving could pass even if nothing was restored.
    display.GetChild<QVShirt>()->Shirt.TextureId.Set("qvasset://QVTexture/Wardrobe/ShirtCoral");
    Cloth::LeaveDisplayPage();
    EXPECT_EQ(display.GetChild<QVShirt>()->Shirt.TextureId(), stored);
    EXPECT_FALSE(display.GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(Cloth::HumanOf({})->GetGameObject()->IsActiveSelf());
    EXPECT_THAT(told, testing::ElementsAre("left"));
}

// The two names fail at different points. "../moves" is cut down to "moves", which is a valid
// name, and the missing file is then reported; ".." gives no name at all, so the call ends without
// a report.
TEST_F(DiyShopTest, AnUnreadableDanceIsReportedAndGoesNoFurther) {
    shop.goodsName = "../moves";
    // The first argument selects the kind of upload: false takes a dance file from the page's
    // folder, true takes the picture held in base64.
    shop.UploadClothTextureAndVideoData(false, "5", "9");
    EXPECT_THAT(told, testing::ElementsAre("file name is error 0"));
    told.clear();
    shop.goodsName = "..";
    shop.UploadClothTextureAndVideoData(false, "5", "9");
    EXPECT_TRUE(told.empty()) << "a name that would leave the folder is refused before anything";
}

// The folder holds no such file, so the error report doubles as a counter: one entry in the list
// means one upload was started.
TEST_F(DiyShopTest, TheAKeyUploadsTheDanceAnim01OfThePagesFolderOncePerPress) {
    input::inject::Press(input::KeyCode::A);
    // The key stays down for two frames. If the page acted on the key being held instead of on the
    // press, there would be two reports.
    test::StepFrames(2);
    input::inject::Release(input::KeyCode::A);
    test::StepFrames(1);
    EXPECT_EQ(shop.curScendMenu, 127);
    EXPECT_EQ(shop.goodsName, "anim01");
    EXPECT_THAT(told, testing::ElementsAre("file name is error 0"));
}

TEST_F(DiyShopTest, ADanceThatDoesNotConvertIsToldToTheHostAppAndLeavesNoFile) {
    shop.goodsName = "moves";
    // The page looks for the goods name with ".qv" added, so "moves" finds this file. Its content
    // is plain text, which makes the conversion fail rather than the lookup.
    ASSERT_TRUE(WriteFileAtomically(shop.TempFolder() / "moves.qv", "no motion at all"));
    shop.UploadClothTextureAndVideoData(false, "5", "9");
    EXPECT_THAT(told, testing::ElementsAre("FileTypeError 0"));
    EXPECT_FALSE(std::filesystem::exists(shop.TempFolder() / "moves.qv"));
}

/// The page of player-made content, signed in to the stand-in file, item and video-to-animation services.
class DanceFromVideoTest : public DiyShopTest {
protected:
    // The members declared at the end of the class are built before this body runs, so the
    // backend's address and the settings folder can be used here. The base constructor has run too
    // and has set its own hooks, to which this one adds uploadClothEntity.
    DanceFromVideoTest() {
        // Logging has to be on because several tests wait for a log line as their sign that a step
        // was reached.
        LogService::EnableLog = true;
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().UserPwd = "secret";
        // The file service takes a creator's files from the account's own sign-in alone.
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        // Both config files are written before the shipped folder is pointed at them.
        EXPECT_TRUE(WriteFileAtomically(settings / "config_KConfig.json", backend.VideoAnimationConfig()));
        WriteSettings(kSign);
        ConfigFiles::SetShippedFolder(settings.Path());
        VideoToAnimationHooks::Get().succeeded = [this](const std::string& fileId, const std::string& action) {
            // Joined as file id and action, so a finished job of "F1" reads "F1 1".
            finished.push_back(fileId + " " + action);
        };
        DiyShopHooks::Get().uploadClothEntity = [this](const std::string& thumb, const std::string& data,
                                                       const std::string& fileId) {
            // The thumbnail argument is expected to be empty at each hand-over. The entity arrives
            // as base64 and is decoded here, so tests can read the bytes directly.
            EXPECT_EQ(thumb, "");
            handedOn.emplace_back(fileId, FromBase64(data));
        };
        backend.server.KeepRequests();
    }
    // Runs before the members are destroyed, so the config folder is let go while the temporary
    // folder still exists. The base destructor then clears the page's own hooks.
    ~DanceFromVideoTest() override {
        LogService::EnableLog = false;
        ResourceImport::ClearEntityUploadList();
        ConfigFiles::SetShippedFolder({});
        VideoToAnimationHooks::Get() = {};
        AppConst() = {};
    }

    /// The one entity of a handed-on entity file.
    static EntityList ReadHandedOn(ByteView file, EAssetType type) {
        // The reader moves forward as it is used: the blob type stands in front of the entity and
        // must be read first.
        BinaryReaderEx reader(file);
        EXPECT_EQ(ReadBlobType(reader), type);
        const EntityList entities = ReadEntity(reader).entities;
        EXPECT_EQ(entities.size(), 1u);
        return entities;
    }

    /// A video of file id "F1" goes to the stand-in service to be turned into a dance.
    void SendVideo(const std::string& resId) {
        // A failed ASSERT leaves just this helper, not the test that called it; the test is marked
        // as failed but carries on with its next line.
        ASSERT_TRUE(WriteFileAtomically(settings / "moves.mp4", std::string_view("a video")));
        shop.toEngineForVideoData(nlohmann::json{
            {"videoPath", (settings / "moves.mp4").string()},
            {"fileName", "moves.mp4"},
            {"startTime", "1"},
            {"endTime", "3"},
            {"fileId", "F1"},
            {"resId", resId}}.dump());
    }

    /// The same, and the job finishes.
    void TurnVideo(const std::string& resId) {
        // The wait ends as soon as the list of finished jobs holds anything. A test that turns
        // more than one video must clear that list first, or the second wait returns at once.
        SendVideo(resId);
        ASSERT_TRUE(test::StepUntil([&] { return !finished.empty(); })) << "the job has finished";
    }

    /// The same, and the host app reports the finished job.
    void ReportFinishedDance(const std::string& resId) {
        TurnVideo(resId);
        ReportTurned(resId);
    }

    /// The host app reports a job that has finished.
    void ReportTurned(const std::string& resId) {
        // The name carries a path on purpose: the file is written as "moves.qv" in the page's
        // folder, while the stored resource keeps "../moves" as its display name.
        shop.toEngineForVideoUploadData(nlohmann::json{{"videoName", "../moves"},
                                                       {"videoDesc", "mine"},
                                                       {"part", 120001},
                                                       {"fileId", "F1"},
                                                       {"resId", resId},
                                                       {"actionDownLoadUrl", backend.Url() + "video/motion/1.bpp"}}
                                            .dump());
    }

    /// The dances of the dressing room's world that show an uploaded clip.
    static int64_t UploadedDances() {
        return std::ranges::count_if(QVEntityManager::GetAllQVEntity(SERVER_OWNER), [](const auto& each) {
            const auto* dance = each.entity->template As<QVDanceAnimation>();
            return dance && dance->NewAnimation.ClipId().starts_with("qvid://");
        });
    }

    // Tests call this again in the middle of a run and expect the next upload to go by the new
    // signature, so the page may not hold on to the value it read first.
    void WriteSettings(const std::string& sign) {
        ASSERT_TRUE(WriteFileAtomically(settings / "config_diyShop.json",
                                        nlohmann::json{{"DiyAppKey", 548231}, {"DiySign", sign}}.dump()));
    }

    /// The signature that this test's service expects and its shipped setting gives.
    static constexpr const char* kSign = "5C0E7A1D93B2F468";

    // The service is given the same signature that the settings file carries, so uploads are
    // accepted until a test rewrites one side.
    backend::Backend backend{
        qv::backend::Options{.diySign = kSign, .videoKey = "video-key", .videoSecret = "video-secret"}};
    test::TempFolder settings;
    std::vector<std::string> finished;
    std::vector<std::pair<std::string, Bytes>> handedOn;
};

TEST_F(DanceFromVideoTest, AVideoBecomesADanceResourceInThePagesOwnFolder) {
    TurnVideo("R1");
    EXPECT_THAT(finished, testing::ElementsAre("F1 1"));
    EXPECT_EQ(backend.server.Received("video/status").size(), 2u) << "asked again while the job was running";

    // The host app reports the finished job with the service's address of its motion.
    const nlohmann::json turned{
        {"videoName", "../moves"}, {"videoDesc", "mine"},
        {"part", 120001},          {"fileId", "F1"},
        {"resId", "R1"},           {"actionDownLoadUrl", backend.Url() + "video\\/motion\\/1.bpp"}};
    const test::ConsoleCapture console;
    // The address in this report still has a backslash before its slashes after parsing, because
    // dump escapes the backslash itself. The motion must be fetched all the same.
    shop.toEngineForVideoUploadData(turned.dump());
    EXPECT_THAT(console.Text(), testing::HasSubstr("The dance of R1 is being made now"));
    // "../moves" from the report is reduced to its last part and gets the ".qv" ending, so the
    // file lies inside the folder.
    const std::filesystem::path written = shop.TempFolder() / "moves.qv";
    ASSERT_TRUE(test::StepUntil([&] { return std::filesystem::exists(written); }));
    // Read at once, without stepping another frame, because the page removes the file when its
    // upload is done.
    const Bytes resource = ReadFile(written).value();
    BinaryReaderEx reader(resource);
    EXPECT_EQ(ReadBlobType(reader), EAssetType::AnimationClip);
    const std::optional<ClipRecord> clip = ReadClipRecord(reader);
    ASSERT_TRUE(clip);
    ASSERT_FALSE(clip->curves.empty());
    EXPECT_EQ(clip->curves.front().keys.size(), 60u) << "two seconds of the video's part, thirty frames a second";
    EXPECT_TRUE(told.empty()) << "the dance was readable";

    // A second report of the same resource makes nothing again.
    ASSERT_TRUE(test::StepUntil([&] { return !std::filesystem::exists(written); })) << "gone once it is uploaded";
    shop.toEngineForVideoUploadData(turned.dump());
    // Twenty frames give a second run time to show itself; checking straight after the call would
    // prove little.
    test::StepFrames(20);
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_THAT(console.Text(), testing::HasSubstr("The dance of R1 is being made already"));
}

// The signature and key come from the page's settings file, the account from the signed-in user,
// and the resource id from the request. The second half repeats the upload with an empty
// signature.
TEST_F(DanceFromVideoTest, TheVideoGoesUpUnderTheUploadServicesSignatureAndNotWithoutIt) {
    TurnVideo("R3");
    const auto uploads = backend.server.Received("video/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Param("appKey"), "548231");
    EXPECT_EQ(uploads[0].Param("sign"), kSign);
    EXPECT_EQ(uploads[0].Param("account"), "ann");
    EXPECT_EQ(uploads[0].Param("resGuid"), "R3");

    // A deployment whose settings give no signature sends no video, and the host app hears of the failed step.
    WriteSettings("");
    std::vector<std::pair<int32_t, int32_t>> failed;
    VideoToAnimationHooks::Get().failed = [&](int32_t step, int32_t code) { failed.emplace_back(step, code); };
    SendVideo("R4");
    // No frame is stepped before this check, so the failure has to be reported within the call
    // itself. Step 1 is the upload, and -1 is given here although no request was sent.
    EXPECT_THAT(failed, testing::ElementsAre(std::pair(1, -1)));
    EXPECT_EQ(backend.server.Received("video/upload").size(), 1u);
}

TEST_F(DanceFromVideoTest, AClientDroppedWhileItWaitsToAskAgainAsksNoMore) {
    // With so many "still running" answers the job cannot finish during the test, so the end of
    // the questions can come just from the dropped client.
    backend.videoAnimation.runningPolls = 1000;
    const test::ConsoleCapture console;
    SendVideo("R6");
    ASSERT_TRUE(test::StepUntil([&] { return console.Text().find("is still being turned") != std::string::npos; }));
    // The next question waits a second; the page drops its client before then, as leaving the room does.
    shop._svtks = nullptr;
    // Three seconds are well past the one-second pause, so a question that was still pending would
    // have arrived and raised the count to two.
    test::StepSeconds(3);
    EXPECT_EQ(backend.server.Received("video/status").size(), 1u);
    EXPECT_TRUE(finished.empty());
}

TEST_F(DanceFromVideoTest, AnUploadAnswerWithoutTheVideosAddressFailsTheUploadStep) {
    std::vector<std::pair<int32_t, int32_t>> failed;
    VideoToAnimationHooks::Get().failed = [&](int32_t step, int32_t code) { failed.emplace_back(step, code); };
    // No data, an address that is no text, and text that is no JSON.
    for (const char* answer : {R"({"code":0})", R"({"code":0,"data":{"video_url":5}})", "not json"}) {
        // Cleared for each answer, since the wait below would otherwise end on the failure of the
        // previous one.
        failed.clear();
        backend.server.Override("video/upload", backend::Reply::Json(answer));
        SendVideo("R8");
        ASSERT_TRUE(test::StepUntil([&] { return !failed.empty(); })) << answer;
        // Just the step is compared; the code that goes with it is left open for these answers.
        EXPECT_EQ(failed.front().first, 1) << answer;
    }
    EXPECT_TRUE(backend.server.Received("video/convert").empty());
}

// The upload is signed by the page's settings and still passes; the conversion is signed with
// GAME_SECRET and is the first step to notice the change. That gives step 2 with code 401, and no
// status question follows.
TEST_F(DanceFromVideoTest, AConversionSignedWithAnotherSecretIsRefused) {
    auto other = nlohmann::json::parse(backend.VideoAnimationConfig());
    other["GAME_SECRET"] = "guessed";
    ASSERT_TRUE(WriteFileAtomically(settings / "config_KConfig.json", other.dump()));
    std::vector<std::pair<int32_t, int32_t>> failed;
    VideoToAnimationHooks::Get().failed = [&](int32_t step, int32_t code) { failed.emplace_back(step, code); };
    SendVideo("R7");
    ASSERT_TRUE(test::StepUntil([&] { return !failed.empty(); }));
    EXPECT_THAT(failed, testing::ElementsAre(std::pair(2, 401)));
    EXPECT_TRUE(backend.server.Received("video/status").empty());
}

using DiyUploadTest = DanceFromVideoTest;

TEST_F(DiyUploadTest, AShirtFromAPictureReachesTheStoreAndTheHostAppGetsItsEntity) {
    shop.toEngineForClothData(ToBase64(render::Image(8, 8).EncodePng()) + ";tee.png;mine;110000;0;77");
    ASSERT_TRUE(test::StepUntil([&] { return !handedOn.empty(); }));

    const std::vector<backend::CreatedResource> stored = backend.files.All();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].fType, static_cast<int32_t>(EAssetType::Texture2D));
    EXPECT_EQ(stored[0].resTags, 119);
    EXPECT_FALSE(stored[0].isShow);
    ASSERT_FALSE(stored[0].fileName.empty());
    EXPECT_NE(stored[0].resGuid, 0);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].first, "77");
    const EntityList shirt = ReadHandedOn(handedOn[0].second, EAssetType::Shirt);
    ASSERT_NE(shirt[0]->As<QVShirt>(), nullptr);
    EXPECT_EQ(shirt[0]->As<QVShirt>()->Shirt.TextureId(), "qvid://" + stored[0].fileName);
    EXPECT_FALSE(std::filesystem::exists(shop.TempFolder() / "tee.png"));
    EXPECT_TRUE(told.empty());
}

TEST_F(DiyUploadTest, AFaceAndAFrameEmojiShowTheUploadedPictureAndOnlyAGarmentAsksForItsClasssMeshes) {
    // The garment branch asks for a fresh entity of the item's class, to take its meshes from.
    std::vector<std::string> askedForMeshes;
    const Subscription asking =
        AppEventDispatcher::instance().Add(AppEventID::CreateIEntityByTemplate, [&](const EventData& event) {
            // The event carries a list of untyped arguments, and the class name is the first. The
            // casts must name the exact types, since any_cast throws on a different one.
            const auto& arguments = std::any_cast<const std::vector<std::any>&>(event.data);
            askedForMeshes.push_back(std::any_cast<std::string>(arguments.front()));
        });
    const struct {
        int32_t kind;
        EAssetType type;
        std::vector<std::string> asked;
    } kItems[] = {{DiyShop::face, EAssetType::Face, {}},
                  {DiyShop::FrameEmoji, EAssetType::FrameEmoji, {}},
                  {DiyShop::shirt, EAssetType::Shirt, {"Shirt"}}};
    const std::string picture = ToBase64(render::Image(8, 8).EncodePng());
    for (const auto& [kind, type, asked] : kItems) {
        SCOPED_TRACE(kind);
        // Both lists are emptied for each item, so the wait and the comparison see nothing from
        // the item before.
        handedOn.clear();
        askedForMeshes.clear();
        shop.toEngineForClothData(picture + ";mine.png;mine;" + std::to_string(kind) + ";0;77");
        ASSERT_TRUE(test::StepUntil([&] { return !handedOn.empty(); }));
        EXPECT_EQ(askedForMeshes, asked);
        // The hand-over comes after the texture is stored, so the last stored file belongs to the
        // current item.
        const std::string shown = "qvid://" + backend.files.All().back().fileName;
        const EntityList item = ReadHandedOn(handedOn[0].second, type);
        if (const auto* face = item[0]->As<QVFace>()) {
            EXPECT_EQ(face->Face.TextureId(), shown);
        } else if (const auto* emoji = item[0]->As<QVFrameEmoji>()) {
            EXPECT_EQ(emoji->FrameEmoji.Image(), shown);
            // A single still picture is described as an animation that does not play: one tile
            // across, one down, one frame in total.
            const QVFrameImageComponent& frames = emoji->FrameImage;
            EXPECT_FALSE(frames.Playing());
            EXPECT_EQ(frames.Frametime(), 5);
            EXPECT_EQ(frames.TilesX(), 1);
            EXPECT_EQ(frames.TilesY(), 1);
            EXPECT_EQ(frames.Count(), 1);
        } else {
            EXPECT_EQ(item[0]->As<QVShirt>()->Shirt.TextureId(), shown);
        }
    }
    EXPECT_TRUE(told.empty());
}

// The request holds the item's id, its kind and a file id, so "91;110002;F7" asks for the texture
// of item 91. The answer repeats the file id next to the picture.
TEST_F(DiyUploadTest, TheHostAppGetsAnItemsTextureByItsKindOrHearsThatItFailed) {
    AppConst().QVAssetUrlCN = AppConst().QVAssetResDetailUrl = backend.Url();
    auto& shoes = Spawn<QVShoes>(Root(FrameWorkType::ServerStorage));
    shoes.Shoes.TextureId.Set("qvasset://QVTexture/Figure/Broad/Pants");
    QVEntity* entities[] = {&shoes};
    // The item exists in two places: the content service holds its data under "T1shoes", and the
    // store maps id 91 to that name. The entity is destroyed afterwards, so the lookup has to go
    // through both.
    backend.content.Add("T1shoes", WriteEntityData(entities));
    backend.store.Add({.resGuid = 91, .FileName = "T1shoes"});
    shoes.Destroy();
    std::vector<std::string> answers;
    DiyShopHooks::Get().clothTextureData = [&](const std::string& data, const std::string& fileId) {
        const render::Image picture = render::Image::Decode(FromBase64(data));
        answers.push_back(fmt::format("{} {}x{}", fileId, picture.Width(), picture.Height()));
    };
    DiyShopHooks::Get().clothTextureDataFailed = [&] { answers.push_back("failed"); };

    // Shoes are no preview, but their texture is looked up.
    shop.toEngineForClothTextureData("91;110002;F7");
    ASSERT_TRUE(test::StepUntil([&] { return !answers.empty(); }));
    ASSERT_THAT(answers, testing::ElementsAre(testing::StartsWith("F7 ")));
    // A picture that could not be decoded would have no size, so this makes sure that real image
    // data came back.
    EXPECT_NE(answers[0], "F7 0x0");
    // Four ways to fail: the shoes asked for under another kind, a kind that finds nothing, an id
    // the store does not have, and an id that is no number. Each must give exactly one failure and
    // no picture.
    for (const std::string& asked : {"91;110003;F8", "91;5;F8", "99;110002;F8", "nine;110002;F8"}) {
        SCOPED_TRACE(asked);
        answers.clear();
        shop.toEngineForClothTextureData(asked);
        ASSERT_TRUE(test::StepUntil([&] { return !answers.empty(); }));
        EXPECT_THAT(answers, testing::ElementsAre("failed"));
    }
    AppConst().QVAssetUrlCN.clear();
    AppConst().QVAssetResDetailUrl.clear();
}

TEST_F(DiyUploadTest, TheApplicationsLuaStartsTheTestUploadsThatRunThreeSecondsLater) {
    lua::State lua(lua::StateType::Application);
    LuaService::Prepare(lua, false);
    lua::Binder binder(lua);
    BindDiyShop(binder);
    // Set to false so that the check at the end can tell that the uploads turned it on. The old
    // value is kept and put back by that same check.
    const bool embedded = std::exchange(AppConst().isPlatSubmit, false);
    lua.Run("DiyShop.Upload(); DiyShop.UploadVideo()", "=test");

    // Half a second short of the delay, so nothing may have been reported or stored yet.
    test::StepSeconds(2.5);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(backend.files.All().empty());
    EXPECT_THAT(shop.goodsName, testing::Not(testing::AnyOf("upcloth", "test.qv"))) << "neither has started yet";
    // The white picture goes up as "upcloth"; the dance names a file that the page's folder does not hold.
    ASSERT_TRUE(test::StepUntil([&] { return !told.empty() && !backend.files.All().empty(); }));
    EXPECT_THAT(told, testing::ElementsAre("file name is error 0"));
    const backend::CreatedResource stored = backend.files.All().back();
    EXPECT_EQ(stored.resName, "upcloth");
    EXPECT_EQ(stored.fType, static_cast<int32_t>(EAssetType::Texture2D));
    EXPECT_EQ(stored.resTags, 119);
    EXPECT_EQ(shop.curScendMenu, 127);
    EXPECT_EQ(shop.goodsName, "test.qv");
    EXPECT_TRUE(std::exchange(AppConst().isPlatSubmit, embedded));
}

TEST_F(DiyUploadTest, AnUploadThatTheFileServiceRefusesIsToldToTheHostAppOnceAndLeavesNoFile) {
    // Ten refusals are more than one upload should use up, so a later attempt cannot slip through
    // and succeed.
    backend.server.Override("file/upload", backend::Reply{backend::Reply::kServerError}, 10);
    shop.toEngineForClothData(ToBase64(render::Image(8, 8).EncodePng()) + ";tee.png;mine;110000;0;77");
    ASSERT_TRUE(test::StepUntil([&] { return !told.empty(); }));
    // More frames after the first report, so that a second one for the same upload would be seen.
    test::StepFrames(10);
    EXPECT_THAT(told, testing::ElementsAre("UploadFailedByNet 1"));
    EXPECT_TRUE(handedOn.empty());
    EXPECT_FALSE(std::filesystem::exists(shop.TempFolder() / "tee.png"));
}

TEST_F(DiyUploadTest, APictureThatDoesNotConvertIsToldToTheHostAppAndGoesNoFurther) {
    shop.toEngineForClothData(ToBase64(AsBytes(std::string_view("no picture at all"))) + ";tee.png;mine;110000;0;77");
    // There is no upload to wait for, so a fixed number of frames passes before checking that
    // nothing was stored or handed on.
    test::StepFrames(20);
    EXPECT_THAT(told, testing::ElementsAre("FileTypeError 1"));
    EXPECT_TRUE(backend.files.All().empty());
    EXPECT_TRUE(handedOn.empty());
    EXPECT_FALSE(std::filesystem::exists(shop.TempFolder() / "tee.png"));
}

TEST_F(DanceFromVideoTest, AFinishedDanceGoesUpAsADanceEntityWithItsThumbnailAndThenToTheHostApp) {
    WriteSettings(kSign);
    test::ConsoleCapture console;
    // A resource id that would end the path and start the query if it went in unescaped.
    const std::string resId = "R?1#";
    ReportFinishedDance(resId);
    // Handing on is the last step. Once it has happened, the upload and the thumbnail request are
    // complete, and the checks below need no waits of their own.
    ASSERT_TRUE(test::StepUntil([&] { return !handedOn.empty(); }));
    EXPECT_EQ(UploadedDances(), 0) << "the item is destroyed once handed on";

    const std::vector<backend::CreatedResource> stored = backend.files.All();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].fType, static_cast<int32_t>(EAssetType::AnimationClip));
    EXPECT_EQ(stored[0].resTags, 127);
    EXPECT_EQ(stored[0].resName, "../moves") << "the host app's name, only kept as the resource's name";
    ASSERT_FALSE(stored[0].fileName.empty());

    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].first, "F1");
    const EntityList dance = ReadHandedOn(handedOn[0].second, EAssetType::DanceAnimation);
    ASSERT_NE(dance[0]->As<QVDanceAnimation>(), nullptr);
    EXPECT_EQ(dance[0]->As<QVDanceAnimation>()->NewAnimation.ClipId(), "qvid://" + stored[0].fileName);
    // Looked up by the id as it was given, so this also shows that the id survived being escaped
    // and read back.
    const std::optional<std::string> kept = backend.diy.Uploaded(resId);
    ASSERT_TRUE(kept);
    EXPECT_EQ(
        ReadHandedOn(AsBytes(*kept), EAssetType::DanceAnimation)[0]->As<QVDanceAnimation>()->NewAnimation.ClipId(),
        "qvid://" + stored[0].fileName)
        << "the service keeps the same entity";
    EXPECT_THAT(backend.diy.Deferred(), testing::ElementsAre(resId));
    const auto deferred = backend.server.Received("diy/v3/movra/defer/" + resId);
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred[0].params.count("resGuid"), 0u) << "the id is in the path alone";
    EXPECT_EQ(console.Text().find(kSign), std::string::npos) << "the signature is never logged";
}

TEST_F(DanceFromVideoTest, AServiceThatKeepsFailingIsAskedFourTimesInAll) {
    WriteSettings(kSign);
    // Ten failures are prepared but four requests are expected, so it is the page that gives up,
    // not the service that recovers.
    backend.server.Override("diy/v3/pub/upload/", backend::Reply{backend::Reply::kServerError}, 10);
    ReportFinishedDance("R2");
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("diy/v3/pub/upload/").size() >= 4; }));
    // The wait above ends at the fourth request; these frames leave room for a fifth that must not
    // come.
    test::StepFrames(30);
    EXPECT_EQ(backend.server.Received("diy/v3/pub/upload/").size(), 4u);

    EXPECT_TRUE(handedOn.empty());
}

TEST_F(DanceFromVideoTest, OnlyAnAnswerOfCodeOneTakesTheDanceOrItsThumbnail) {
    WriteSettings(kSign);
    // Accepted is the number 1 in "code" and nothing close to it: the text "1" is refused, and so
    // is a friendly message without a code. The last row lets the dance through and fails at the
    // thumbnail instead.
    const struct {
        std::string route, answer;
        std::string_view refusal;
    } answers[] = {
        {"diy/v3/pub/upload/", "not json", "refused the dance"},
        {"diy/v3/pub/upload/", R"({"code":"1"})", "refused the dance"},
        {"diy/v3/pub/upload/", R"({"message":"success"})", "refused the dance"},
        {"diy/v3/movra/defer/R3", R"({"code":0,"message":"no such dance"})", "made no thumbnail"},
    };
    // Counts up to make the ids R0 to R3. The thumbnail row names R3 in its route, so it has to
    // stay the fourth entry of the table.
    int32_t dance = 0;
    for (const auto& [route, answer, refusal] : answers) {
        const test::ConsoleCapture console;
        // Without this the next video would count as finished because of the one before it.
        finished.clear();
        backend.server.Override(route, backend::Reply::Json(answer));
        ReportFinishedDance(fmt::format("R{}", dance++));
        ASSERT_TRUE(test::StepUntil([&] { return console.Text().find(refusal) != std::string::npos; })) << answer;
        EXPECT_TRUE(handedOn.empty()) << answer;
        EXPECT_TRUE(backend.diy.Deferred().empty()) << answer;
    }
}

TEST_F(DanceFromVideoTest, WithoutASignatureNothingIsSent) {
    // The video is turned while the signature is still set, because its upload needs one too. The
    // setting is emptied afterwards, so it is the dance that gets stopped.
    TurnVideo("R4");
    WriteSettings("");
    const test::ConsoleCapture console;
    ReportTurned("R4");
    ASSERT_TRUE(test::StepUntil([&] { return console.Text().find("gives no DiySign") != std::string::npos; }));
    test::StepFrames(30);
    EXPECT_TRUE(backend.server.Received("diy/v3/pub/upload/").empty());
    EXPECT_TRUE(handedOn.empty());
}

TEST_F(DanceFromVideoTest, AnUnknownSignatureIsRefusedOnceAndTheItemStaysUntilTheNextItem) {
    WriteSettings("0000000000000000");
    ReportFinishedDance("R3");
    ASSERT_TRUE(test::StepUntil([&] { return !backend.server.Received("diy/v3/pub/upload/").empty(); }));
    test::StepFrames(30);
    // Unlike a server error, which leads to four requests, a refusal ends the matter after the
    // first.
    EXPECT_EQ(backend.server.Received("diy/v3/pub/upload/").size(), 1u) << "a refusal is not tried again";
    EXPECT_TRUE(backend.diy.Deferred().empty());
    EXPECT_TRUE(handedOn.empty());
    // The item is destroyed when it is handed on. That never happened here, so the dance is still
    // in the world.
    EXPECT_EQ(UploadedDances(), 1);

    // The next item takes its place.
    shop.toEngineForClothData(ToBase64(render::Image(8, 8).EncodePng()) + ";tee.png;mine;110000;0;77");
    ASSERT_TRUE(test::StepUntil([&] { return !handedOn.empty(); }));
    EXPECT_EQ(UploadedDances(), 0);
}

TEST_F(DanceFromVideoTest, TheApplicationsLuaSetsWhatTheUploadsWorkOnAndMapsSeeNoneOfIt) {
    // Both Lua states get the very same preparation, so what a script can see later depends on the
    // state's type alone.
    const auto prepare = [](lua::State& state) {
        LuaService::Prepare(state, false);
        lua::Binder binder(state);
        BindDiyShop(binder);
    };
    lua::State lua(lua::StateType::Application);
    prepare(lua);
    const auto run = [&](const std::string& code) { lua.Run(code, "=test"); };

    // A shirt from a picture that only Lua has named.
    run("DiyShop.base64 = '" + ToBase64(render::Image(8, 8).EncodePng()) +
        "'; DiyShop.goodsName = 'lua.png'; DiyShop.goodsDesc = 'mine'; DiyShop.curScendMenu = 110000;"
        "DiyShop.resGuid = 42; DiyShop.UploadClothTextureAndVideoData(true, 'L1', '')");
    ASSERT_TRUE(test::StepUntil([&] { return !handedOn.empty(); }));
    EXPECT_EQ(handedOn[0].first, "L1");
    EXPECT_EQ(ReadHandedOn(handedOn[0].second, EAssetType::Shirt)[0]->As<QVShirt>()->Shirt.TextureId(),
              "qvid://" + backend.files.All().back().fileName);
    // Read from the C++ page, which shows that Lua wrote to the live component and not to a copy
    // of its own.
    EXPECT_EQ(shop.goodsDesc, "mine");
    EXPECT_EQ(shop.resGuid, 42);
    // A failed assert in Lua is an error of the script, so values that are visible from that side
    // are checked there.
    run("assert(DiyShop.isTakeForClothPhoto and DiyShop.curScendMenu == 110000 and DiyShop.resOnlyId == '0')");
    run("DiyShop.isTakeForClothPhoto = false; DiyShop.isMovra = true");
    EXPECT_FALSE(DiyShopFlags::isTakeForClothPhoto);
    // The flag is static and would stay set for later tests, so it is read and put back in one
    // step.
    EXPECT_TRUE(std::exchange(DiyShopFlags::isMovra, false));

    // A finished conversion that Lua records and starts itself becomes a dance of the name that Lua gives.
    handedOn.clear();
    TurnVideo("R5");
    run("local turned = ReceiveKTurnSuccessData(); turned.fileId = 'F1'; turned.resId = 'R5';"
        "turned.actionDownLoadUrl = '" +
        backend.Url() +
        "video/motion/1.bpp';"
        "DiyShop.kRequestDic = {R5 = turned}; DiyShop.goodsName = 'luadance'; DiyShop.curScendMenu = 120001;"
        "assert(DiyShop.kRequestDic.R5.fileId == 'F1'); DiyShop.StartTurnAnimation(turned)");
    // Lua fills the table itself, keyed by resource id, because this path starts the dance
    // directly and skips the host app's report.
    ASSERT_TRUE(shop.kRequestDic.Find("R5"));
    ASSERT_TRUE(test::StepUntil([&] { return !handedOn.empty(); }));
    EXPECT_EQ(handedOn[0].first, "F1");
    // The name comes from what Lua set on the page, not from the video's file name.
    EXPECT_EQ(backend.files.All().back().resName, "luadance");
    ReadHandedOn(handedOn[0].second, EAssetType::DanceAnimation);

    // Without its client the page fetches nothing; Lua may hand it one of its own.
    run("DiyShop._svtks = nil");
    EXPECT_EQ(shop._svtks, nullptr);
    run("DiyShop._svtks = SendVideoToKServer(); assert(DiyShop._svtks.VideoName == '')");
    EXPECT_NE(shop._svtks, nullptr);

    // A map's scripts reach neither the page nor its signed uploads.
    lua::State map(lua::StateType::Server);
    // Prepared exactly like the first state, yet the three names must be nil here, because this
    // state is of the server type.
    prepare(map);
    map.Run("assert(DiyShop == nil and ReceiveKTurnSuccessData == nil and SendVideoToKServer == nil)", "=map");
}

}  // namespace
}  // namespace qv
