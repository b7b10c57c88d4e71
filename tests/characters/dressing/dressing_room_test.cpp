/*
 * Tests the dressing room, whose state is static: the humans by account, the order of the
 * garments, the parts still awaited, the current dance and the hooks to the host. The fixture
 * resets that state around each test and points the service addresses at a local backend, so
 * parts, garments and dances are really loaded and arrive some frames after they are asked for.
 * Most tests load a preview human, change it, and step frames until the change can be seen on it.
 * The later ones cover the upload of pictures, the calls to an Android host and the work the room
 * component does each frame. Hooks set by a test capture its local variables and have to be taken
 * out before it ends.
 */
#include <nlohmann/json.hpp>

#include "app/modules/modules.h"
#include "backend/backend.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/body_slot.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/dance_animation.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "resources/store/entity_resources.h"
#include "support/console_capture.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;

/// A client in the lobby: the dressing room's humans in the server world, and the stand-in store.
class DressingRoomTest : public test::PartsTest {
protected:
    // Reset comes before each test as well as after it, because the room's state is static and any
    // earlier code in the process may have touched it.
    DressingRoomTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(SERVER_OWNER);
        AppConst().GatewayUrl = AppConst().QVAssetUrlCN = AppConst().QVAssetResDetailUrl = backend.Url();
        Cloth::Reset();
    }
    ~DressingRoomTest() override {
        Cloth::Reset();
        AppConst().GatewayUrl.clear();
        AppConst().Token.clear();
        AppConst().QVAssetResDetailUrl.clear();
        AppConst().QVAssetUrlCN.clear();
    }

    /// The preview human, once it has its skeleton.
    static QVAvatar& LoadPreview(float R = 0, float G = 0, float B = 0) {
        // The empty account stands for the default human, which HumanOf finds under the same empty
        // key.
        Cloth::LoadHuman("Avatarshop", {}, R, G, B);
        QVAvatar* human = Cloth::HumanOf({});
        EXPECT_NE(human, nullptr);
        // The human exists at once, but its skeleton comes later. Tests that look for body parts
        // rely on this wait.
        EXPECT_TRUE(test::StepUntil([&] { return human->Humanoid.Body() != nullptr; }));
        return *human;
    }

    /// Puts the file of `entity` on the content server under `name`, and destroys the entity.
    void Publish(const std::string& name, QVEntity& entity) {
        QVEntity* entities[] = {&entity};
        // The entity is written out before it is destroyed. Destroying it keeps the original out
        // of the world, so what a test finds later must have come from the server.
        backend.content.Add(name, WriteEntityData(entities));
        entity.Destroy();
    }

    // The texture is what a test later recognizes on the human, since it is carried inside the
    // published file.
    void PublishShirt(const std::string& name, const std::string& texture) {
        auto& shirt = Spawn<QVShirt>(Root(FrameWorkType::ServerStorage));
        shirt.Shirt.TextureId.Set(texture);
        Publish(name, shirt);
    }

    backend::Backend backend;
};

TEST_F(DressingRoomTest, AChangeWithoutAHumanWaitsAndRunsOnceAfterTheNextReplacement) {
    // There is no human yet, so the request is kept in humanInfo, and a filled HumanName shows
    // that one is waiting.
    Cloth::ChangeHuman("Avatarshop", "kept", 0.1f, 0.2f, 0.3f, 1, 1, 1, 1, 1);
    EXPECT_EQ(Cloth::humanInfo.HumanName, "Avatarshop");
    EXPECT_EQ(Cloth::HumanOf({}), nullptr);

    const QVAvatar& first = LoadPreview();
    // This asks for other colours than the waiting request, so the colour at the end tells which
    // of the two came last. `first` may still be read afterwards because no frame is stepped in
    // between.
    Cloth::ChangeHuman("Avatarshop", "now", 0.9f, 0.9f, 0.9f, 1, 1, 1, 1, 1);
    // The new human replaced the first, and the waiting request replaced that one in turn; it ran once.
    EXPECT_TRUE(first.IsDestroyed());
    // An empty name means that nothing waits any more, so a later replacement will not run the
    // request again.
    EXPECT_TRUE(Cloth::humanInfo.HumanName.empty());
    QVAvatar* human = Cloth::HumanOf({});
    ASSERT_NE(human, nullptr);
    // These are the colours of the request that waited, not the 0.9 of the later one.
    EXPECT_THAT(human->GetChild<QVBodyColors>()->BodyColors.HeadColor(), test::IsAt(0.1f, 0.2f, 0.3f));
}

TEST_F(DressingRoomTest, OperationsFindTheHumanByAccount) {
    QVAvatar& preview = LoadPreview();
    QVAvatar& other = LoadPreview();
    ASSERT_NE(&preview, &other);
    // The first human is entered for an account, while the second stays the default one.
    Cloth::AddHumanEntity("ann", &preview);

    // The call for the unknown account comes after the valid one. Were it to fall back to some
    // human, it would change the colour or the height checked below.
    Cloth::GetAllChild(0.5f, 0.25f, 0, "ann");
    Cloth::GetAllChild(0, 1, 0, "nobody");
    Cloth::ChangeBodyScale("EBST_Scale", 1.4f, false, "nobody");
    EXPECT_THAT(preview.GetChild<QVBodyColors>()->BodyColors.RightPalmColor(), test::IsAt(0.5f, 0.25f, 0));
    EXPECT_THAT(other.GetChild<QVBodyColors>()->BodyColors.RightPalmColor(), testing::Not(test::IsAt(0.5f, 0.25f, 0)));
    EXPECT_EQ(other.GetChild<QVBodySize>()->BodySize.HeightScale(), 1.0f);

    preview.Destroy();
    // The entry for the account is still in place, but the lookup has to see that its human is
    // gone and give null.
    EXPECT_EQ(Cloth::HumanOf("ann"), nullptr) << "a destroyed human counts as missing";
}

TEST_F(DressingRoomTest, EachSliderKeySetsItsOwnProportion) {
    QVAvatar& human = LoadPreview();
    const QVBodySizeComponent& size = human.GetChild<QVBodySize>()->BodySize;
    // The keys do not match the property names: EBST_Scale drives the height, EBST_Height the
    // width and EBST_FitAndThin the depth. The table holds pointers to the live properties, so
    // each read gives the current value.
    const std::pair<const char*, const Property<float>*> kKeys[] = {
        {"EBST_Scale", &size.HeightScale},  {"EBST_Height", &size.WidthScale}, {"EBST_FitAndThin", &size.DepthScale},
        {"EBST_HeadHigh", &size.HeadScale}, {"EBST_Arms", &size.Arm},          {"EBST_Legs", &size.Leg}};
    // The value grows by 0.1 with each key, from 1.1 up to about 1.6, so a key that sets another
    // key's property cannot pass unnoticed.
    float value = 1.1f;
    for (const auto& [key, property] : kKeys) {
        Cloth::ChangeBodyScale(key, value, false, {});
        EXPECT_EQ((*property)(), value) << key;
        value += 0.1f;
    }
    // An unknown key must change nothing; the height keeps the 1.1 that the first key gave it.
    Cloth::ChangeBodyScale("EBST_Unknown", 3, false, {});
    EXPECT_EQ(size.HeightScale(), 1.1f);
    EXPECT_TRUE(Cloth::canTakePhoto);
}

TEST_F(DressingRoomTest, AGarmentPutOnTopMovesTheOthersDownInTheirOrder) {
    QVAvatar& human = LoadPreview();
    PublishShirt("T1shirt", "qvasset://QVTexture/Figure/Broad/Pants");
    // The last argument is the place in the order of layers. Place 0 for the shirt and 1 for the
    // pants give the starting order that the next call changes.
    Cloth::changeHumanBody("qvid://", "", "T1shirt", Cloth::shirt, true, 0, 0);
    Cloth::changeHumanBody("qvid://", "", "T1shirt", Cloth::pant, true, 0, 1);
    EXPECT_EQ(Cloth::ClothArray[0]->num, Cloth::shirt);
    EXPECT_EQ(Cloth::ClothArray[1]->num, Cloth::pant);

    // Asking for place 3 puts the shirt at index 2, with a weight of 2. The pants close the gap
    // and move from 1 to 0, so index and weight stay equal.
    Cloth::changeHumanBody("qvid://", "", "T1shirt", Cloth::shirt, true, 0, 3);
    EXPECT_EQ(Cloth::ClothArray[0]->num, Cloth::pant);
    EXPECT_EQ(Cloth::ClothArray[0]->weight, 0);
    EXPECT_EQ(Cloth::ClothArray[2]->num, Cloth::shirt);
    EXPECT_EQ(Cloth::ClothArray[2]->weight, 2);

    QVShirt& shirt = *human.GetChild<QVShirt>();
    // The array changes at once, but the garment on the human gets its weight only when its file
    // has loaded.
    ASSERT_TRUE(test::StepUntil([&] { return shirt.Shirt.Weight() == 2; }));
    EXPECT_EQ(shirt.Shirt.TextureId(), "qvasset://QVTexture/Figure/Broad/Pants");
    EXPECT_EQ(human.GetChild<QVPants>()->Pants.Weight(), 0);
}

TEST_F(DressingRoomTest, AResourceIdIsAskedOfTheStoreAndSeveralGoPieceByPiece) {
    QVAvatar& human = LoadPreview();
    PublishShirt("T1red", "qvasset://QVTexture/Figure/Broad/Pants");
    // Ties resource id 71 to the published file. The id 999 used below is left unknown on purpose.
    backend.store.Add({.resGuid = 71, .FileName = "T1red"});
    // The two lists are split at the semicolons, and each resource id is handled by itself: 999
    // leads nowhere, and 71 must still reach the shirt.
    Cloth::ChangePant("qvid://", "1;2", "999;71", Cloth::shirt, true, 1, 1);
    QVShirt& shirt = *human.GetChild<QVShirt>();
    ASSERT_TRUE(test::StepUntil([&] { return shirt.Shirt.TextureId() == "qvasset://QVTexture/Figure/Broad/Pants"; }));
    EXPECT_EQ(shirt.Shirt.Weight(), 1);
}

TEST_F(DressingRoomTest, ABodyPartIsReplacedOnlyOnceItsReplacementHasArrived) {
    QVAvatar& human = LoadPreview();
    QVScenePrimitive* head = human.GetAvatarHead();
    ASSERT_NE(head, nullptr);
    // The name is copied because the head is destroyed later, while the replacement is recognized
    // by the same name.
    const std::string name = head->Name();
    // Body parts are named to changeHumanBody by the id of their table row, as text. The row is
    // the one whose first value is the name of the part.
    const auto* row = ConfigMgr::Find<config::BodyPartConfig>(
        [&](const config::BodyPartConfig& each) { return !each.Values.empty() && each.Values[0] == name; });
    ASSERT_NE(row, nullptr);
    const std::string part = std::to_string(row->Id);

    // No file of this name was published, so the load fails. The frames that follow give a wrong
    // early removal time to happen.
    Cloth::changeHumanBody("qvid://", part, "T1missing", Cloth::head, true, 0);
    test::StepFrames(20);
    EXPECT_FALSE(head->IsDestroyed()) << "a load that fails leaves the old part on";

    // An unusual scale is set on the old head, so that the check at the end can tell whether the
    // new one took it over.
    head->GetGameObject()->SetLocalScale({1.5f, 1.5f, 1.5f});
    auto& replacement = Spawn<QVMeshPart>(Root(FrameWorkType::ServerStorage));
    Publish("T1head", replacement);
    Cloth::changeHumanBody("qvid://", part, "T1head", Cloth::head, true, 0);
    // The old part's memory goes at the end of the frame in which it is destroyed.
    const Handle<QVScenePrimitive> old = head;
    // The handle covers both cases: it is empty once the memory is gone, and until then the entity
    // says itself that it is destroyed.
    ASSERT_TRUE(test::StepUntil([&] { return !old || old->IsDestroyed(); }));
    // The old and the new head bear the same name, so a destroyed one has to be skipped here.
    QVMeshPart* worn = human.MatchChild<QVMeshPart>(
        [&](const QVMeshPart& each) { return each.Name() == name && !each.IsDestroyed(); }, false);
    ASSERT_NE(worn, nullptr);
    EXPECT_THAT(worn->GetGameObject()->LocalScale(), test::IsAt(1.5f, 1.5f, 1.5f));
}

TEST_F(DressingRoomTest, EachPreviewHumanWaitsForItsOwnPartsAlone) {
    QVAvatar& first = LoadPreview();
    ASSERT_GT(Cloth::AvatarPartResources.Size(), 0u);
    // A part that no load will ever report. Left in the list, it would keep the next human from
    // ever becoming ready.
    Cloth::AvatarPartResources.TryAdd("T1never", false);
    first.Destroy();
    QVAvatar& second = LoadPreview();
    EXPECT_FALSE(Cloth::AvatarPartResources.Contains("T1never"));

    // Reports come with the prefix, while the awaited keys are held without it. Once every key has
    // been reported, the check of completeness gives true.
    for (const std::string& key : Cloth::AvatarPartResources.Keys()) Cloth::SetAvatarPartRes("qvid://" + key);
    EXPECT_TRUE(Cloth::AvatarPartResIntegrity());
    // An id that nobody waits for is not lost but goes into TakePhotoModelResources, there with
    // its prefix.
    Cloth::SetAvatarPartRes("qvid://T1other");
    EXPECT_THAT(Cloth::TakePhotoModelResources, testing::Contains("qvid://T1other"));

    Cloth::displayMan = nullptr;
    EXPECT_FALSE(Cloth::AvatarPartResIntegrity()) << "without a display human the preview is never ready";
    (void)second;
}

TEST_F(DressingRoomTest, APreviewHumanBecomesAnimatableOnceEveryPartHasReportedAndRecordsItsHead) {
    // The component has to sit on a node for its work to run each frame. Without it,
    // isTakePhotoChance would not be cleared however many frames are stepped.
    Node::Create("Room").AddComponent<Cloth>();
    QVAvatar& human = LoadPreview();
    ASSERT_TRUE(test::StepUntil([] { return !Cloth::isTakePhotoChance; }));
    EXPECT_TRUE(Cloth::AvatarPartResIntegrity());
    EXPECT_TRUE(Cloth::IsHumanBodyCompiete());
    ASSERT_NE(human.GetBodyPart(BodySlot::Head), nullptr);
    EXPECT_EQ(Cloth::HeadObj.Get(), human.GetBodyPart(BodySlot::Head)->GetGameObject());

    // Clears both textures of a part, since either of them might otherwise make it count as
    // dressed.
    const auto bare = [&](BodySlot slot) {
        auto& textures = human.GetBodyPart(slot)->As<QVMeshPart>()->Texture;
        textures.EngineTexture = textures.ReplaceTexture = nullptr;
    };
    for (const BodySlot slot : {BodySlot::Waist, BodySlot::Hip, BodySlot::LeftPalm, BodySlot::RightPalm}) bare(slot);
    EXPECT_TRUE(Cloth::IsHumanBodyCompiete()) << "the waist, the hip and the palms may go bare";
    // The four parts above are still bare at this point, so it is the chest alone that turns the
    // result to false.
    bare(BodySlot::Chest);
    EXPECT_FALSE(Cloth::IsHumanBodyCompiete());

    // The next human's files are in memory already, and were reported before it asked for them.
    human.Destroy();
    QVAvatar& next = LoadPreview();
    // Were the room to wait for fresh reports only, it would wait forever here, because files in
    // memory are not reported a second time. HeadObj must also move on to the new human's head.
    ASSERT_TRUE(test::StepUntil([] { return !Cloth::isTakePhotoChance; }));
    EXPECT_EQ(Cloth::HeadObj.Get(), next.GetBodyPart(BodySlot::Head)->GetGameObject());
}

TEST_F(DressingRoomTest, APreviewHumanWaitsForTheMeshOfEveryPartButItsWaist) {
    Node::Create("Room").AddComponent<Cloth>();
    QVAvatar& human = LoadPreview();
    ASSERT_TRUE(test::StepUntil([] { return !Cloth::isTakePhotoChance; }));
    // A copy of the full list of reports. Each round takes one mesh out and then puts the whole
    // list back, so just one part at a time seems to be missing.
    const std::vector<std::string> reported = Cloth::ResourceDownList;
    std::string unwaited;
    for (size_t i = 0; i < kBodySlotCount; ++i) {
        const auto slot = static_cast<BodySlot>(i);
        const QVScenePrimitive* part = human.GetBodyPart(slot);
        const auto* mesh = part ? part->As<QVMeshPart>() : nullptr;
        // A part without a mesh id has nothing to wait for and would only blur the result.
        if (!mesh || mesh->FileMesh.MeshId().empty()) continue;
        // As if that part's mesh had not arrived yet.
        const std::string id = mesh->FileMesh.MeshId();
        // The list holds ids without their prefix, so an entry belongs to this mesh if the mesh id
        // ends with it.
        std::erase_if(Cloth::ResourceDownList, [&](const std::string& key) { return id.ends_with(key); });
        // Collects the awaited parts anew against the shortened list. If the room then still
        // counts as ready, the missing mesh was not waited for, and the slot's name is noted.
        Cloth::AvatarPartRes(human);
        if (Cloth::AvatarPartResIntegrity()) unwaited += std::string(NameOf(slot)) + " ";
        Cloth::ResourceDownList = reported;
    }
    // The names are joined with a space after each, hence the space at the end. One entry means
    // that all other parts with a mesh are waited for.
    EXPECT_EQ(unwaited, "Waist ");
}

TEST_F(DressingRoomTest, ANewHumanDancesWithANewDance) {
    auto& source = Spawn<QVDanceAnimation>(Root(FrameWorkType::ServerStorage));
    source.NewAnimation.ClipId.Set("qvasset://QVAnimation/DanceSway");
    source.AudioSource.AudioClip.Set("qvasset://QVSound/DanceBeat");
    // The dance goes through the same path as a garment: the store turns resource id 31 into a
    // file name, and the content server gives the file.
    Publish("T1sway", source);
    backend.store.Add({.resGuid = 31, .FileName = "T1sway"});

    QVAvatar& first = LoadPreview();
    Cloth::ChangeDanceAnimation(31, true);
    QVDanceAnimation* dance = Cloth::DanceObject();
    ASSERT_NE(dance, nullptr);
    // The dance object is there as soon as it is asked for, but its clip and its music are filled
    // in only when the file arrives.
    ASSERT_TRUE(test::StepUntil([&] { return dance->NewAnimation.ClipId() == "qvasset://QVAnimation/DanceSway"; }));
    EXPECT_EQ(dance->AudioSource.AudioClip(), "qvasset://QVSound/DanceBeat");

    Cloth::ChangeDanceAnimation(31, true);
    EXPECT_EQ(Cloth::DanceObject(), dance) << "the same human keeps its dance";

    // The store knows no resource 999. The dance stops all the same, so stopping does not wait for
    // the action to load.
    Cloth::ChangeAction(999, false);
    EXPECT_TRUE(dance->NewAnimation.ClipId().empty()) << "an action stops the dance and its music";
    EXPECT_TRUE(dance->AudioSource.AudioClip().empty());

    // A handle is kept because loading the next human steps frames, after which a plain pointer
    // could point to freed memory.
    const Handle<QVDanceAnimation> kept = dance;
    first.Destroy();
    LoadPreview();
    EXPECT_TRUE(!kept || kept->IsDestroyed()) << "the dance went with its human";
    // The new human needs a dance of its own. Handing out the old one would give an entity that
    // was destroyed along with the first human.
    Cloth::ChangeDanceAnimation(31, false);
    QVDanceAnimation* next = Cloth::DanceObject();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsDestroyed());
    EXPECT_EQ(next->GetParent(), Cloth::HumanOf({}));
}

TEST_F(DressingRoomTest, OnlyTheAnimationOfTheGivenNameTakesTheNewClipAndKeepsItsLoop) {
    backend.store.Add({.resGuid = 32, .FileName = "T1wave"});
    QVAvatar& human = LoadPreview();
    auto& wave = Spawn<QVAnimation>(human, "Wave");
    wave.NewAnimation.Loop.Set(true);
    auto& idle = Spawn<QVAnimation>(human, "Idle");
    // Requests have to be recorded before the call, since the check that follows is that none was
    // made.
    backend.server.KeepRequests();
    Cloth::ChangeAnimation(32, "Jump");
    EXPECT_TRUE(backend.server.Received("store/resinforesid").empty()) << "no child has that name";

    Cloth::ChangeAnimation(32, "Wave");
    ASSERT_TRUE(test::StepUntil([&] { return wave.NewAnimation.ClipId() == "qvid://T1wave"; }));
    // The loop flag was set before the change, and a swap of clips must not put it back to its
    // default.
    EXPECT_TRUE(wave.NewAnimation.Loop());
    EXPECT_TRUE(idle.NewAnimation.ClipId().empty());
}

TEST_F(DressingRoomTest, AnActionThatEndsAsksThePageForTheStandingState) {
    std::vector<std::string> called;
    // The hook writes to a local vector by reference, which is why it is removed again at the end
    // of the test.
    AvatarHooks::Get().callApplicationLua = [&](std::string_view module, std::string_view function) {
        called.push_back(std::string(module) + "." + std::string(function));
    };
    Cloth::playStandAnim = &Cloth::playPlayerStandAnim;
    // True means that the dressing room dealt with the end of the track itself. With playStandAnim
    // unset the hook gives false, and the caller goes on with its usual handling.
    EXPECT_TRUE(AvatarHooks::Call(AvatarHooks::Get().trackEndedInstead));
    EXPECT_THAT(called, testing::ElementsAre("FrameworkShopUtil.changeHumanDefaultState"));
    Cloth::playStandAnim = nullptr;
    EXPECT_FALSE(AvatarHooks::Call(AvatarHooks::Get().trackEndedInstead));
    AvatarHooks::Get().callApplicationLua = nullptr;
}

/// A picture of a few colours that no two pixels' swap would keep.
render::Image Pattern(int width, int height) {
    render::Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The products may exceed 255 and wrap, for example 47 * 7 = 329 becomes 73. As 7 and
            // 5 are odd, the columns and the rows still keep distinct values for sizes up to 256.
            picture.At(x, y) = Color32(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), 200, 255);
        }
    }
    return picture;
}

TEST_F(DressingRoomTest, BothPicturesAreUploadedForTheAccountAndReadBackAsTheyWereTaken) {
    test::Stage stage;
    int uploaded = 0;
    Cloth::photoUploaded = [&] { ++uploaded; };
    backend.accounts.Add({.account = "42", .token = "t42"});
    // The upload has to carry the token that the backend knows for account 42, or it is refused
    // and the counter never reaches 2.
    AppConst().Token = "t42";
    Cloth::AccountId = "42";
    Cloth::UpLoadTexture();
    // The two pictures differ in both width and height, so mixing up head and body, or rows and
    // columns, would be noticed.
    const render::Image head = Pattern(48, 32);
    const render::Image body = Pattern(24, 64);
    // The pictures are handed over directly, as if they had just been taken. UpLoadTexture has to
    // run first, since it comes before these two callbacks are used.
    Cloth::headPictureTaken(std::make_shared<render::Texture>(head));
    Cloth::bodyPictureTaken(std::make_shared<render::Texture>(body));
    EXPECT_TRUE(test::StepUntil([&] { return uploaded == 2; }));
    Cloth::headPictureTaken = Cloth::bodyPictureTaken = nullptr;
    // The callback counts in a local variable, so it must be gone before that variable is.
    Cloth::photoUploaded = nullptr;

    // The head is stored as "cover" and the body as "figure". Both are compared after decoding,
    // which makes the pixels count rather than the encoded bytes.
    for (const auto& [kind, picture] : {std::pair{"cover", &head}, std::pair{"figure", &body}}) {
        const std::optional<std::string> name = backend.files.Picture(kind, "42");
        ASSERT_TRUE(name) << kind;
        const HttpResponse served = backend::Fetch(HttpRequest::Get(backend.Url() + "resource/" + *name));
        ASSERT_TRUE(served.IsOk()) << kind;
        EXPECT_EQ(render::Image::Decode(served.body), *picture) << kind;
    }
}

TEST_F(DressingRoomTest, APictureUploadIsRefusedWithAStatusForAStrangerAndForWhatIsNoSuchPicture) {
    backend.accounts.Add({.account = "7", .token = "t7"});
    backend.accounts.Add({.account = "8", .token = "t8"});
    const Bytes png = Pattern(8, 8).EncodePng();
    // Sends one upload form and returns its status. Size and digest are passed apart from the
    // file, so that a case can state them wrongly; an empty token leaves the field out altogether.
    const auto post = [&](const std::string& account, const std::string& digest, const std::string& token, Bytes file,
                          int64_t size) {
        const nlohmann::ordered_json info{{"accountid", account}, {"accmd5", digest}, {"filesize", size}};
        std::vector<HttpFormPart> form{
            HttpFormPart::Text("accountInfo", info.dump()),
            HttpFormPart::File("uploadfile", std::move(file), "uploadfile.png", "image/png")};
        if (!token.empty()) form.push_back(HttpFormPart::Text("token", token));
        return backend::Fetch(HttpRequest::PostForm(backend.Url() + "file/uploadcover", std::move(form))).status;
    };
    const auto size = static_cast<int64_t>(png.size());
    // The first accepted upload ties the account to the digest "first", which the cases below
    // build on.
    ASSERT_EQ(post("7", "first", "t7", png, size), 200);
    struct Case {
        const char* what;
        std::string account, digest, token;
        Bytes file;
        int64_t size;
        int status;
    };
    // 5 << 20 is 5,242,880 bytes. The buffer begins with a real PNG and its size is stated
    // correctly, so its length is the reason left to refuse it.
    Bytes huge(5u << 20, 0);
    std::copy(png.begin(), png.end(), huge.begin());
    // Each case changes one thing from the accepted upload. A wrong digest, token or account gives
    // 403, and a wrong file or size gives 400. The text that is no picture states its true 11
    // bytes, so it fails for its content and not for its size.
    for (const Case& c : std::vector<Case>{
             {"another digest for the account", "7", "second", "t7", png, size, 403},
             {"the right digest without a token", "7", "first", "", png, size, 403},
             {"the right digest with another account's token", "7", "first", "t8", png, size, 403},
             {"no account", "", "first", "t7", png, size, 403},
             {"not a picture", "7", "first", "t7", ToBytes("GIF89a....."), 11, 400},
             {"a size that is not the file's", "7", "first", "t7", png, size + 1, 400},
             {"too large", "7", "first", "t7", huge, static_cast<int64_t>(huge.size()), 400},
         }) {
        EXPECT_EQ(post(c.account, c.digest, c.token, c.file, c.size), c.status) << c.what;
    }
    // A stranger's refused upload leaves the account free to show its own digest.
    EXPECT_EQ(post("8", "pinned", "", png, size), 403);
    // The refused upload just before used another digest. Had it been remembered, this one would
    // be turned away.
    EXPECT_EQ(post("8", "own", "t8", png, size), 200);
    // The picture that was taken stays the one served.
    const std::string first = *backend.files.Picture("cover", "7");
    const HttpResponse served = backend::Fetch(HttpRequest::Get(backend.Url() + "resource/" + first));
    // Still the 8 by 8 picture, so none of the refused uploads has replaced it.
    EXPECT_EQ(render::Image::Decode(served.body), Pattern(8, 8));

    // The next picture taken replaces it.
    const Bytes next = Pattern(4, 6).EncodePng();
    ASSERT_EQ(post("7", "first", "t7", next, static_cast<int64_t>(next.size())), 200);
    const std::string second = *backend.files.Picture("cover", "7");
    // A new picture gets a new name. The old name must then stop working, as the last check shows.
    EXPECT_NE(second, first);
    const HttpResponse replaced = backend::Fetch(HttpRequest::Get(backend.Url() + "resource/" + second));
    EXPECT_EQ(render::Image::Decode(replaced.body), Pattern(4, 6));
    EXPECT_FALSE(backend::Fetch(HttpRequest::Get(backend.Url() + "resource/" + first)).IsOk());
}

/// What the shell tells the dressing room of the host app, for as long as it lives.
struct FakeHost {
    // The first callback reads the flag at the time of the call, so a test can change `android`
    // while the host lives. Both callbacks point to this object, which is why the destructor takes
    // them out.
    explicit FakeHost(bool isAndroid) : android(isAndroid) {
        Cloth::isAndroidHost = [this] { return android; };
        Cloth::callHostActivity = [this](const std::string& method) { calls.push_back(method); };
    }
    ~FakeHost() {
        Cloth::isAndroidHost = nullptr;
        Cloth::callHostActivity = nullptr;
    }

    bool android;
    std::vector<std::string> calls;
};

TEST_F(DressingRoomTest, OnlyAnAndroidHostIsAskedToCloseAndOnlyFromTheLobby) {
    FakeHost host(true);
    Scene& before = Scene::Active();
    // The host is Android here, but the active scene is not the lobby. The next call is made in
    // the lobby without Android, and the third meets both conditions, so just one call is
    // expected.
    Cloth::quitGame();
    Scene& lobby = Scene::Create("Lobby");
    lobby.MakeActive();
    host.android = false;
    Cloth::quitGame();
    host.android = true;
    Cloth::quitGame();
    // The earlier scene is made active again before the lobby is unloaded, so the active scene is
    // never one that is gone.
    before.MakeActive();
    lobby.Unload();
    EXPECT_THAT(host.calls, testing::ElementsAre("ExitGame"));
}

TEST_F(DressingRoomTest, InsideAnAndroidHostThePageSaysEachSecondThatItStillRuns) {
    constexpr std::string_view kAlive = "activity is alive";
    // Runs a fresh room for 2.5 seconds and counts the lines it logs. The flag is set before the
    // component is added, and the room is destroyed inside the lambda, so that its lines cannot
    // run into the next count.
    const auto linesAfter = [&](bool embedded, bool android) {
        FakeHost host(android);
        AppConst().isPlatSubmit = embedded;
        Node& room = Node::Create("Room");
        room.AddComponent<Cloth>();
        test::ConsoleCapture console;
        // exchange gives back the former setting, which is restored as soon as the frames have
        // run.
        const bool logging = LogService::EnableLog.exchange(true);
        test::StepSeconds(2.5);
        LogService::EnableLog = logging;
        room.Destroy();
        AppConst().isPlatSubmit = false;
        const std::string text = console.Text();
        size_t lines = 0;
        // Searching on from at + 1 finds the next occurrence, and npos ends the loop. In 2.5
        // seconds the message falls due after 1 and 2 seconds, hence two lines.
        for (size_t at = text.find(kAlive); at != std::string::npos; at = text.find(kAlive, at + 1)) ++lines;
        return lines;
    };
    EXPECT_EQ(linesAfter(true, true), 2u);
    EXPECT_EQ(linesAfter(true, false), 0u);
    EXPECT_EQ(linesAfter(false, true), 0u);
}

TEST_F(DressingRoomTest, TheRoomLogsItsStartBeforeItMakesTheGarmentsAndRecordsItsOpeningOnce) {
    test::ConsoleCapture console;
    const bool logging = LogService::EnableLog.exchange(true);
    Node& room = Node::Create("Room");
    room.AddComponent<Cloth>();
    // Two frames give the opening a chance to be recorded twice, which the last search would find.
    test::StepFrames(2);
    LogService::EnableLog = logging;
    const std::string text = console.Text();
    const size_t started = text.find("测试a"), recorded = text.find("打点记录ea_083");
    ASSERT_NE(started, std::string::npos);
    ASSERT_NE(recorded, std::string::npos);
    // The positions in the captured text stand for the order of the events: the smaller one was
    // logged first.
    EXPECT_LT(started, recorded);
    EXPECT_EQ(text.find("打点记录ea_083", recorded + 1), std::string::npos);
    room.Destroy();
}

TEST_F(DressingRoomTest, TheDisplayHumanIsRetargetedOnlyBesideAPreviewHumanAndOnlyWhenJustMade) {
    Node::Create("Room").AddComponent<Cloth>();
    QVAvatar& preview = LoadPreview();
    test::StepFrames(1);
    QVAvatar* display = Cloth::displayMan.Get();
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->IsMarkRetarget);

    display->IsMarkRetarget = Cloth::bornDisplayMan = true;
    // Takes the preview human out of the room while the display human stays, with both flags set.
    // Both must still be set after a frame.
    Cloth::clearHumanEntity();
    test::StepFrames(1);
    EXPECT_TRUE(display->IsMarkRetarget) << "nothing happens without a preview human";
    EXPECT_TRUE(Cloth::bornDisplayMan);

    Cloth::e1 = preview;
    // Now the preview human is back, but the other condition is missing. Only when bornDisplayMan
    // is set again does a frame clear the mark, and it clears the flag with it, so this happens
    // once for each new display human.
    Cloth::bornDisplayMan = false;
    test::StepFrames(1);
    EXPECT_TRUE(display->IsMarkRetarget) << "a display human that was not just made keeps its mark";
    Cloth::bornDisplayMan = true;
    test::StepFrames(1);
    EXPECT_FALSE(display->IsMarkRetarget);
    EXPECT_FALSE(Cloth::bornDisplayMan);
}

TEST(DressingPhotoTest, TheAccountInfoOfAPictureNamesTheAccountItsDigestAndTheSize) {
    // The whole text is compared, so the order of the keys and the absence of spaces count, and
    // the size must appear as a number without quotes.
    EXPECT_EQ(HumanChangeCloth::PhotoAccountInfo("42", 1000),
              R"({"accountid":"42","accmd5":"5877ece0428a480c6e60c73d8e0f9c87","filesize":1000})");
}

}  // namespace
}  // namespace qv
