#include "app/modules/modules.h"
#include "characters/dances/dance_animation_service.h"
#include "characters/dances/frame_emoji.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "engine/io/files.h"
#include "engine/ui/canvas.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/render/stage.h"
#include "support/frames.h"
#include "ui/containers/game_ui.h"
#include "ui/widgets/toggle.h"

namespace qv::test {
namespace {

/// The dance panel in a player's interface, drawn offscreen over a black world.
class DancePanelPicture : public AvatarTest {
protected:
    DancePanelPicture() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        ui::Canvas::SetScreenSize({800, 450});
        stage.Camera().backgroundColor = Color::Black();
        stage.Camera().background = render::Background::Color;
    }
    ~DancePanelPicture() override { QVDanceAnimationService::sharedInstance().Reset(); }

    /// From the bottom left.
    Color32 At(int x, int y) const { return test::ScreenPixel(picture, Vector2(x, y)); }

    Stage stage{{800, 450}};
    render::Image picture;
};

TEST_F(DancePanelPicture, TheToggleOpensAGridOfSlotsInTheLowerRightCorner) {
    auto& gameUi = Spawn<QVGameUI>(Root(FrameWorkType::Players, CLIENT_OWNER), "GameUI");
    QVDanceAnimationService& service = QVDanceAnimationService::sharedInstance();
    service.InitQVDanceAnimationService(gameUi);
    service.UpdateContent(0, "Sway", "");
    service.UpdateContent(1, "Wave", "");
    StepFrames(2);
    picture = stage.Shoot();
    // Closed, only the toggle shows, in the corner.
    EXPECT_THAT(At(700, 40), IsColor(Color(70 / 255.0f, 50 / 255.0f, 110 / 255.0f), 12));
    EXPECT_THAT(At(700, 200), IsColor(Color::Black()));

    service.danceAnimationToggle->UiToggle.IsOn.Set(true);
    StepFrames(2);
    picture = stage.Shoot();
    if (const char* folder = std::getenv("QV_PICTURES")) {
        EXPECT_TRUE(WriteFileAtomically(std::filesystem::path(folder) / "dance_panel.png", picture.EncodePng()));
    }
    // The panel stands above the toggle, its slots in two rows of four.
    int slotPixels = 0;
    for (int y = 80; y < 300; ++y) {
        for (int x = 340; x < 780; ++x) slotPixels += At(x, y).b > At(x, y).r + 10;
    }
    EXPECT_GT(slotPixels, 8 * 60 * 60) << "eight bluish slots";
    EXPECT_THAT(At(700, 40), IsColor(Color(70 / 255.0f, 50 / 255.0f, 110 / 255.0f), 12)) << "the toggle stays";
}

TEST_F(DancePanelPicture, AFrameEmojiShowsOneCellOfItsSheetOverTheAvatarsHead) {
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kLocalUid);
    auto& emoji = Spawn<QVFrameEmoji>(avatar);
    emoji.BillBoardGui.Size.Set({64, 64});
    emoji.BillBoardGui.WorldSpaceOffset.Set({0, 2.2f, 0});
    emoji.FrameImage.TilesX.Set(4);
    emoji.FrameImage.Count.Set(4);
    emoji.FrameEmoji.Image.Set("qvasset://QVTexture/Emoji/Smile");
    stage.Look({0, 2.2f, -3}, {0, 2.2f, 0});
    ASSERT_TRUE(StepUntil([&] { return emoji.FrameEmoji.Texture != nullptr; }));
    // What the frame loop sends after every update: the billboard takes its place.
    QVEventService::SendIn(CLIENT_OWNER, EventTypeBillBoardPosition);
    StepFrames(1);
    picture = stage.Shoot();
    if (const char* folder = std::getenv("QV_PICTURES")) {
        EXPECT_TRUE(WriteFileAtomically(std::filesystem::path(folder) / "frame_emoji.png", picture.EncodePng()));
    }
    // The yellow face, one cell wide, in the middle of the picture, where the head's point lies.
    int yellow = 0;
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 800; ++x) yellow += At(x, y).r > 200 && At(x, y).g > 160 && At(x, y).b < 110;
    }
    EXPECT_GT(yellow, 400);
    EXPECT_LT(yellow, 800 * 450 / 4) << "a single cell, not the whole sheet";
}

}  // namespace
}  // namespace qv::test
