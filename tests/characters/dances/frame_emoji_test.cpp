/*
 * Tests an emoji that plays the cells of a picture sheet above an avatar, together with its sound.
 * The fixture serves two pictures from a local backend, so setting an image id starts a real load
 * that ends some frames later. The tests then look at the sprite on the bound UI image, at the
 * frame counter and at the position of the node. They cover late and replaced loads, hiding, data
 * from older files, limits on script writes, and placement towards a camera.
 */
#include "characters/dances/frame_emoji.h"

#include "app/modules/modules.h"
#include "backend/backend.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/legacy/sound_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "fixtures/avatar/avatar_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

// The asset address is a global setting that points at the fixture's own backend, so the
// destructor clears it when that backend goes away. The two pictures differ in width, 8 against 2
// pixels, which lets a test tell from the texture which one is shown.
class FrameEmojiTest : public AvatarTest {
protected:
    FrameEmojiTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        ui::Canvas::SetScreenSize({400, 300});
        AppConst().QVAssetUrlCN = backend.Url();
        // A sheet of two cells side by side, and a smaller picture.
        backend.content.Add("T1sheet", render::Image(8, 4, Color32::FromColor(Color::Red())).EncodePng());
        backend.content.Add("T1small", render::Image(2, 2, Color32::FromColor(Color::Blue())).EncodePng());
    }
    ~FrameEmojiTest() override { AppConst().QVAssetUrlCN.clear(); }

    // Two tiles across and a count of two match the 8 by 4 sheet, so one cell is 4 pixels wide.
    QVFrameEmoji& AddEmoji() {
        QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid);
        auto& emoji = Spawn<QVFrameEmoji>(avatar);
        emoji.FrameImage.TilesX.Set(2);
        emoji.FrameImage.Count.Set(2);
        return emoji;
    }

    // Gives null both when no image is bound and when the image has no sprite. The image owns the
    // sprite, so the pointer should be asked for anew after each change of picture.
    static const ui::Sprite* Shown(const QVFrameEmoji& emoji) {
        const ui::Image* image = emoji.FrameEmoji.Bound();
        return image ? image->GetSprite().get() : nullptr;
    }

    backend::Backend backend;
};

TEST_F(FrameEmojiTest, ItPlaysItsCellsOnlyOnceItsSheetHasLoaded) {
    QVFrameEmoji& emoji = AddEmoji();
    ASSERT_TRUE(emoji.IsActive);
    ASSERT_NE(emoji.FrameEmoji.Bound(), nullptr);
    RecordEvents(CLIENT_OWNER);
    emoji.FrameEmoji.Image.Set("qvid://T1sheet");
    emoji.FrameImage.Playing.Set(true);
    // Playing is already set here. The sound starts with it, while the picture has to wait for the
    // sheet.
    EXPECT_EQ(Shown(emoji), nullptr) << "nothing while the sheet is on its way";
    EXPECT_EQ(emoji.AudioSource.Status(), AudioSourceStatus::Play);

    ASSERT_TRUE(StepUntil([&] { return Shown(emoji) != nullptr; }));
    EXPECT_EQ(Shown(emoji)->texture->Width(), 8);
    // The sprite covers 8 / 2 = 4 pixels of a texture that is still 8 wide: cells are cut out by
    // their rectangle, not by making new textures.
    EXPECT_EQ(Shown(emoji)->PixelRect().width, 4) << "one cell of the two";
    // The event is recorded from before the id was set, and must appear exactly once, with the
    // emoji's GUID and the sheet's id.
    EXPECT_EQ(Events({89}), "89 " + std::to_string(emoji.GetGuid()) + " qvid://T1sheet");

    emoji.FrameEmoji.Transparency.Set(0.5f);
    EXPECT_FLOAT_EQ(emoji.FrameEmoji.Bound()->GetColor().a, 0.5f);
    emoji.FrameImage.Looped.Set(true);
    EXPECT_TRUE(emoji.AudioSource.IsLoop());
    emoji.FrameImage.Playing.Set(false);
    EXPECT_EQ(emoji.AudioSource.Status(), AudioSourceStatus::Stop);
}

TEST_F(FrameEmojiTest, ASheetThatArrivesForAReplacedIdIsDropped) {
    QVFrameEmoji& emoji = AddEmoji();
    backend.server.KeepRequests();
    // Both ids are set without a frame between them, so the first load is still under way when the
    // second id replaces it.
    emoji.FrameEmoji.Image.Set("qvid://T1sheet");
    emoji.FrameEmoji.Image.Set("qvid://T1small");
    // Waiting for the request of the first sheet proves that it really was asked for. Without
    // that, the test would also pass if the first id never led to a load.
    EXPECT_TRUE(
        StepUntil([&] { return backend.server.Received("resource/T1sheet").size() == 1 && Shown(emoji) != nullptr; }));
    // Gives the first sheet time to arrive late and overwrite the second, which the widths below
    // would show as 8 instead of 2.
    StepFrames(10);
    EXPECT_EQ(emoji.FrameEmoji.Texture->Width(), 2);
    EXPECT_EQ(Shown(emoji)->texture->Width(), 2);

    emoji.FrameEmoji.Image.Set("");
    EXPECT_EQ(Shown(emoji), nullptr);
    EXPECT_EQ(emoji.FrameEmoji.Texture, nullptr);
}

TEST_F(FrameEmojiTest, AnOlderFileGivesItsSheetButNotItsSound) {
    auto& emoji = MakeEntity<QVFrameEmoji>(CLIENT_OWNER);
    legacy::FrameImageComponent frames;
    frames.TilesX = 3;
    EXPECT_TRUE(emoji.IComponentToQVComponent(frames));
    EXPECT_EQ(emoji.FrameImage.TilesX(), 3);

    // The sound records are made to differ from what the emoji has: half the volume and the
    // opposite PlayOnAwake. A value that was copied after all would therefore be seen.
    const float volume = emoji.AudioSource.Volume();
    legacy::AudioSourceComponent sound;
    sound.Volume = volume / 2;
    sound.PlayOnAwake = !emoji.AudioSource.PlayOnAwake();
    legacy::TextAudioComponent spoken;
    spoken.Volume = volume / 2;
    // False means that the record was not taken over, whereas the sheet record above gives true.
    EXPECT_FALSE(emoji.IComponentToQVComponent(sound));
    EXPECT_FALSE(emoji.IComponentToQVComponent(spoken));
    EXPECT_EQ(emoji.AudioSource.Volume(), volume);
    EXPECT_NE(emoji.AudioSource.PlayOnAwake(), sound.PlayOnAwake);
}

TEST_F(FrameEmojiTest, AnInvisibleEmojiNeitherFollowsNorAdvances) {
    QVFrameEmoji& emoji = AddEmoji();
    emoji.FrameImage.Count.Set(4);
    emoji.FrameImage.Looped.Set(true);
    emoji.FrameImage.Playing.Set(true);
    // What the frame loop sends after every update.
    const auto frame = [] {
        StepFrames(1, 0.1);
        // Following the avatar hangs on this event, which the test sends itself after each step.
        QVEventService::SendIn(CLIENT_OWNER, EventTypeBillBoardPosition);
    };
    for (int i = 0; i < 3; ++i) frame();
    // The emoji must be seen to advance while visible, or the unchanged frame further down would
    // prove nothing.
    ASSERT_GT(emoji.FrameImage.CurFrame(), 0) << "a visible emoji plays on";

    emoji.FrameEmoji.IsVisible.Set(false);
    EXPECT_FALSE(emoji.FrameEmoji.Bound()->IsEnabled());
    const int32_t cell = emoji.FrameImage.CurFrame();
    Node& avatar = *emoji.GetParent()->As<QVSceneInfo>()->GetGameObject();
    const Vector3 where = emoji.GetGameObject()->Position();
    // The avatar moves 3 units away. An emoji that still followed would end up far beyond the
    // tolerance below.
    avatar.SetPosition(avatar.Position() + Vector3{3, 0, 0});
    for (int i = 0; i < 5; ++i) frame();
    // Hiding holds the animation without stopping it: Playing stays set while the frame stands
    // still.
    EXPECT_TRUE(emoji.FrameImage.Playing());
    EXPECT_EQ(emoji.FrameImage.CurFrame(), cell);
    EXPECT_LT((emoji.GetGameObject()->Position() - where).Magnitude(), 1e-5f);
}

TEST_F(FrameEmojiTest, ScriptsWriteThePictureAndTheSheetWithinTheirLimits) {
    QVFrameEmoji& emoji = AddEmoji();
    // Each write lies outside a limit and is stored as the nearest allowed value: scale 2 becomes
    // 1, transparency -1 becomes 0, 12 tiles become 9, a count of 0 becomes 1 and a frame time of
    // 0 becomes 0.01.
    emoji.SetValueForLua(FrameEmojiComponentIndex, 3, 2.0f);
    emoji.SetValueForLua(FrameEmojiComponentIndex, 2, -1.0f);
    emoji.SetValueForLua(FrameImageComponentIndex, 3, uint8_t{12});
    emoji.SetValueForLua(FrameImageComponentIndex, 5, 0);
    emoji.SetValueForLua(FrameImageComponentIndex, 6, 0.0f);
    EXPECT_FLOAT_EQ(emoji.FrameEmoji.Scale(), 1);
    EXPECT_FLOAT_EQ(emoji.FrameEmoji.Transparency(), 0);
    EXPECT_EQ(emoji.FrameImage.TilesX(), 9);
    EXPECT_EQ(emoji.FrameImage.Count(), 1);
    EXPECT_FLOAT_EQ(emoji.FrameImage.Frametime(), 0.01f);
    emoji.SetValueForLua(FrameEmojiComponentIndex, 1, 3);
    EXPECT_EQ(emoji.FrameEmoji.AudioSource(), 0) << "read only";
}

TEST_F(FrameEmojiTest, ScriptsPlayOnlyAFrameEmoji) {
    QVFrameEmoji& emoji = AddEmoji();
    const QVEntity& other = Spawn(Workspace(CLIENT_OWNER));
    // The call on the wrong entity comes first in the same script, so this also shows that it is
    // ignored without ending the script.
    RunOnClient(fmt::format("ScriptApiHelper.QVFrameEmoji_Play({}, 2) ScriptApiHelper.QVFrameEmoji_Play({}, 2)",
                            other.GetGuid(), emoji.GetGuid()));
    EXPECT_TRUE(emoji.FrameImage.Playing());
    RunOnClient(fmt::format("ScriptApiHelper.QVFrameEmoji_Stop({}, 2)", emoji.GetGuid()));
    EXPECT_FALSE(emoji.FrameImage.Playing());
}

TEST_F(FrameEmojiTest, ItFloatsByItsOwnOffsetUnturnedAndInTheShopKeepsItsTilt) {
    QVFrameEmoji& emoji = AddEmoji();
    Node& eye = Node::Create("Eye");
    auto& camera = eye.AddComponent<render::Camera>();
    eye.SetRotation(Quaternion::Euler(0, 90, 0));
    emoji.FrameEmoji.Offset.Set({0, 150, 0});
    // The billboard's own offset is not the emoji's.
    emoji.BillBoardGui.Offset.Set({500, 0, 0});
    // The billboard is updated directly with this camera, so no frame has to pass. The camera is
    // turned by 90 degrees to make its rotation differ from an unturned node's.
    emoji.BillBoardGui.Update(&camera);
    const Node& node = *emoji.GetGameObject();
    // The offset counts in hundredths of a unit: 150 lifts the emoji by 1.5 above the avatar. The
    // billboard's own 500 would have shifted it sideways by 5.
    const Vector3 over = emoji.GetParent()->As<QVSceneInfo>()->GetGameObject()->Position() + Vector3{0, 1.5f, 0};
    EXPECT_LT((node.Position() - over).Magnitude(), 1e-4f);
    EXPECT_LT(Quaternion::Angle(node.Rotation(), eye.Rotation()), 0.01f);

    emoji.IsPlatformShop = true;
    emoji.BillBoardGui.Update(&camera);
    // In the shop the camera no longer matters. The tilt is normalized because (0.33, 0, 0, 1) has
    // a length of about 1.05; it comes to roughly 36.5 degrees about x, combined with a half turn
    // about y.
    const Quaternion tilt = Quaternion{0.33f, 0, 0, 1}.Normalized() * Quaternion::Euler(0, 180, 0);
    EXPECT_LT(Quaternion::Angle(node.Rotation(), tilt), 0.01f);
}

}  // namespace
}  // namespace qv::test
