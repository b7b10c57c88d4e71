/*
 * Plays a face's sheet of cells on an avatar's head and checks the cell, the layout and the
 * texture that the head then shows. The fixture takes the head, the face and its frame image from
 * one avatar, and Watch steps the frames and runs the update service by hand. Most checks read the
 * head's material, since that is where the face leaves its result.
 */
#include "characters/appearance/face.h"

#include "core/scene_format/legacy/ui_widget_records.h"
#include "dressed_test.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

using testing::ElementsAre;

class FaceTest : public DressedTest {
protected:
    FaceTest() {
        // Two columns and two rows give four cells, of which the count uses the first three, for
        // 0.1 seconds each.
        sheet.TilesX.Set(2);
        sheet.TilesY.Set(2);
        sheet.Count.Set(3);
        sheet.Frametime.Set(0.1f);
    }

    int ShownCell() const { return static_cast<int>(head.Material.EngineMaterial->GetVector("_UVAnimParam").z); }

    /// The cell on the head after each of that many frames, which last a little longer than a cell.
    std::vector<int> Watch(int frames) {
        std::vector<int> cells;
        while (frames-- > 0) {
            test::StepFrames(1, 0.11);
            QVGameUpdateService::Update(SERVER_OWNER);
            cells.push_back(ShownCell());
        }
        return cells;
    }

    // The order of these members matters: the three references are taken from the avatar, and the
    // constructor's body then writes to the sheet.
    QVAvatar& avatar = AddAvatar();
    QVMeshPart& head = *avatar.Outfit.MeshPartAt(BodySlot::Head);
    QVFace& face = *avatar.Outfit.Get<QVFace>();
    QVFrameImageComponent& sheet = face.FrameImage;
};

TEST_F(FaceTest, ASheetPlaysOnceOrLoopsAfterAPause) {
    sheet.Playing.Set(true);
    EXPECT_THAT(Watch(5), ElementsAre(0, 1, 2, 0, 0));
    EXPECT_FALSE(sheet.Playing());

    sheet.Looped.Set(true);
    sheet.Cycleinterval.Set(0.2f);
    sheet.Playing.Set(true);
    // The last cell stays for its own 0.1 seconds and the pause of 0.2, which takes three steps of
    // 0.11, and then the first cell returns.
    EXPECT_THAT(Watch(7), ElementsAre(0, 1, 2, 2, 2, 0, 1));
}

TEST_F(FaceTest, ARestartDuringTheLastCellPlaysTheWholeSheet) {
    sheet.Playing.Set(true);
    ASSERT_EQ(Watch(3).back(), 2);
    // Playing is still true here, so setting it to true again has to count as a restart.
    sheet.Playing.Set(true);
    EXPECT_THAT(Watch(3), ElementsAre(0, 1, 2));
}

TEST_F(FaceTest, ItWaitsForItsPictureAndForItsWorldToBeShown) {
    sheet.Playing.Set(true);
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    Watch(2);
    QVEntityManager::SetCurSceneType(SERVER_OWNER);
    // The world is shown again, but now the picture cannot load, so the sheet still has to stay at
    // its first cell.
    face.Face.TextureId.Set("qvasset://Missing");
    Watch(2);
    EXPECT_EQ(sheet.CurFrame(), 0);
}

TEST_F(FaceTest, CellsCountFromTheTopLeftAndZeroTilesCountAsOne) {
    const render::Texture texture(render::Image(256, 128));
    sheet.Playing.Set(true);
    Watch(1);
    // The head shows cell 0 by now, while the rectangle is already that of cell 1, the right one
    // in the top row. Its y is 64 because y counts from the bottom of the picture. The next step
    // gives cell 2, at the left of the bottom row.
    EXPECT_EQ(sheet.GetSpriteRect(texture), (Rect{128, 64, 128, 64}));
    Watch(1);
    EXPECT_EQ(sheet.GetSpriteRect(texture), (Rect{0, 0, 128, 64}));

    legacy::FrameImageComponent withoutTiles;
    withoutTiles.Active = true;
    ASSERT_TRUE(face.IComponentToQVComponent(withoutTiles));
    EXPECT_EQ(sheet.GetSpriteRect(texture), (Rect{0, 0, 256, 128}));
}

TEST_F(FaceTest, ASheetSwitchedOffShowsTheWholePictureAndSwitchedOnItsCellAgain) {
    sheet.Playing.Set(true);
    Watch(2);
    // The columns, the rows and the cell that the shader shows.
    const auto layout = [&] {
        const Vector4 v = head.Material.EngineMaterial->GetVector("_UVAnimParam");
        return std::tuple(v.x, v.y, static_cast<int>(v.z));
    };
    const auto whole = std::tuple(1.0f, 1.0f, 1);
    ASSERT_EQ(std::get<0>(layout()), 2.0f);
    ASSERT_EQ(std::get<1>(layout()), 2.0f);

    sheet.Active.Set(false);
    EXPECT_EQ(layout(), whole);
    EXPECT_EQ(head.Material.TilesX, 1);
    sheet.Active.Set(true);
    EXPECT_EQ(std::get<0>(layout()), 2.0f);
    EXPECT_EQ(std::get<1>(layout()), 2.0f);
    // The switch itself decides, not what the frame image holds at that moment.
    face.OnFrameActive(false);
    EXPECT_EQ(layout(), whole);
    EXPECT_EQ(head.Material.CurFrame, 1);
}

TEST_F(FaceTest, ASecondFaceWaitsUntilTheFirstLeaves) {
    const std::string first = face.Face.TextureId();
    auto& second = Spawn<QVFace>(avatar);
    second.Face.TextureId.Set("qvasset://QVTexture/Figure/Slim/Face");
    EXPECT_EQ(head.Texture.ReplaceTextureId(), first);

    // Leaving the avatar is enough to give up the head. The second face then takes it with the
    // texture it was given while it waited.
    face.SetParent(&Workspace());
    EXPECT_FALSE(face.IsActive);
    EXPECT_EQ(head.Texture.ReplaceTextureId(), second.Face.TextureId());
    EXPECT_EQ(head.Material.FaceId, second.GetGuid());

    second.Destroy();
    EXPECT_EQ(head.Texture.ReplaceTextureId(), "");
    EXPECT_EQ(head.Material.FaceId, 0);
}

}  // namespace
}  // namespace qv
