/*
 * Draws GUIs that live in the world and judges them by their pixels. One test puts a panel and a
 * word on the face of a part, and the other checks that a billboard keeps its width in pixels at
 * two distances. The fixture prepares a 400 by 300 stage and a part; each test then adds its GUI,
 * steps a frame, takes the shot and reads colours from it.
 */
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "fixtures/render/stage.h"
#include "resources/store/game_resource_manager.h"
#include "ui/containers/billboard_gui.h"
#include "ui/containers/surface_gui.h"
#include "ui/widgets/image.h"
#include "ui/widgets/text.h"
#include "ui/widgets/widget_test.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::test {
namespace {

/// World GUIs on a grey (4, 2, 1) part, drawn offscreen over a black sky.
class WorldGuiPictureTest : public WidgetTest {
protected:
    // The black background keeps the sky out of the pixel counts, since it is neither bright nor
    // blue.
    WorldGuiPictureTest() {
        RegisterPartClasses();
        ContainersModule().connect();
        GameResourceManager::Instance().LoadDefaultMesh();
        stage.Camera().backgroundColor = Color::Black();
        stage.Camera().background = render::Background::Color;
        part = &Spawn<QVPart>(Workspace(CLIENT_OWNER), "Sign");
        part->Transform.SetSize({4, 2, 1});
    }

    // The size is in the parent GUI's own units and the colour channels run from 0 to 1.
    QVUiImage& Panel(QVEntity& parent, Vector2 size, Vector3 color) {
        auto& image = Spawn<QVUiImage>(parent);
        image.UiRectTransform.SizeDelta.Set(size);
        image.UiImage.ImageColor.Set(color);
        return image;
    }

    /// Pixels of one row that are mostly blue.
    int BlueWidth(int y) const {
        int count = 0;
        for (int x = 0; x < 400; ++x) {
            const Color32 pixel = test::ScreenPixel(picture, Vector2(x, y));
            // The comparison adds 0 or 1. The loose limits still count pixels that are slightly
            // blended.
            count += pixel.b > 150 && pixel.r < 80 && pixel.g < 80;
        }
        return count;
    }

    Stage stage{{400, 300}};
    // Holds the latest shot. BlueWidth reads it, so a test must assign it first.
    render::Image picture;
    QVPart* part;
};

TEST_F(WorldGuiPictureTest, ASignOnTheFrontFaceShowsItsPanelAndWord) {
    auto& sign = Spawn<QVSurfaceGui>(*part);
    Panel(sign, {3000, 1200}, {1, 0, 0});
    auto& label = Spawn<QVUiText>(sign);
    label.UiRectTransform.SizeDelta.Set({3000, 600});
    label.UiText.Text.Set("EXIT");
    label.UiText.FontSize.Set(400);
    label.UiText.TextColor.Set({1, 1, 1});

    stage.Look({0, 0, 6}, {0, 0, 0});
    StepFrames(1);
    picture = stage.Shoot();
    // x = 140 lies left of the span from 150 to 250 in which the word is looked for.
    EXPECT_THAT(picture.At(140, 150), IsColor(Color::Red(), 20)) << "the panel, beside the word";
    int white = 0;
    for (int x = 150; x < 250; ++x) white += Brightness(picture.At(x, 150)) > 200;
    // The shapes of the letters decide how many pixels are bright, so the test asks for a few and
    // not for an exact number.
    EXPECT_GT(white, 5) << "the word";
}

TEST_F(WorldGuiPictureTest, ABillboardThatKeepsItsScaleShowsAsManyPixelsNearAndFar) {
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    part->Transform.SetSize({0.2f, 0.2f, 0.2f});
    auto& board = Spawn<QVBillBoardGui>(*part);
    board.BillBoardGui.KeepSacle.Set(true);
    board.BillBoardGui.Size.Set({100, 40});
    board.BillBoardGui.WorldSpaceOffset.Set({0, 1, 0});
    Panel(board, {100, 40}, {0, 0, 1});
    for (const float depth : {8.0f, 20.0f}) {
        part->Transform.SetPosition({0, 0, depth});
        // The late update is sent by hand after each move and before the shot, so that the board
        // can answer to the new depth.
        QVEventService::SendIn(CLIENT_OWNER, EventTypeLateUpdate);
        StepFrames(1);
        picture = stage.Shoot();
        // One unit above the part, which stands in the middle of the picture.
        const int row = 150 + static_cast<int>(std::lround(1 / (2 * depth * std::tan(0.5236f)) * 300));
        // With a half angle of 0.5236 radians, one unit is about 32 pixels at depth 8 and 13 at
        // depth 20, which gives rows 182 and 163. The board's width must stay near its size of 100
        // on both.
        EXPECT_NEAR(BlueWidth(row), 100, 2) << depth;
    }
}

}  // namespace
}  // namespace qv::test
