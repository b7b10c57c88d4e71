#include "characters/dressing/dressing_sprites.h"

#include "app/modules/modules.h"
#include "backend/backend.h"
#include "characters/appearance/face.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/frame_emoji.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/runtime/app_const.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "fixtures/parts/parts_test.h"
#include "resources/store/entity_resources.h"
#include "support/frames.h"

namespace qv {
namespace {

using namespace DressingSprites;

/// An image of a page, and the stand-in store with a four-cell emoji and a one-cell face.
class DressingSpritesTest : public test::PartsTest {
protected:
    DressingSpritesTest() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        AppConst().GatewayUrl = AppConst().QVAssetUrlCN = AppConst().QVAssetResDetailUrl = backend.Url();
        Reset();
        auto& emoji = Spawn<QVFrameEmoji>(Root(FrameWorkType::ServerStorage));
        emoji.FrameEmoji.Image.Set("qvasset://QVTexture/Emoji/Smile");
        emoji.FrameImage.TilesX.Set(4);
        emoji.FrameImage.Count.Set(4);
        emoji.FrameImage.Frametime.Set(0.05f);
        Publish(81, "T1smile", emoji);
        auto& face = Spawn<QVFace>(Root(FrameWorkType::ServerStorage));
        face.Face.TextureId.Set("qvasset://QVTexture/Figure/Broad/Face");
        Publish(82, "T1face", face);
        imageNode.AddComponent<ui::RectTransform>();
        image = &imageNode.AddComponent<ui::Image>();
    }
    // This body runs before the backend member is destroyed, so the global URLs are cleared while
    // the server they name still exists.
    ~DressingSpritesTest() override {
        Reset();
        // A test that sets a page flag does not undo it itself and relies on this line.
        HumanChangeCloth::isBubblePage = HumanChangeCloth::isFacePage = false;
        AppConst().GatewayUrl.clear();
        AppConst().QVAssetResDetailUrl.clear();
        AppConst().QVAssetUrlCN.clear();
    }

    void Publish(int64_t id, const std::string& name, QVEntity& entity) {
        QVEntity* entities[] = {&entity};
        // The content is stored under the name and the record ties the id to that name, so looking
        // up "81" leads to "T1smile". The entity is destroyed only after it has been written out.
        backend.content.Add(name, WriteEntityData(entities));
        backend.store.Add({.resGuid = id, .FileName = name});
        entity.Destroy();
    }

    /// The cell shown, counted from the sheet's top left; -1 for none.
    int Cell() const {
        const ui::SpritePtr& sprite = image->GetSprite();
        if (!sprite || !sprite->texture) return -1;
        // Only the column counts: in a sheet 64 wide a cell is 16, so x = 48 gives 3. The division
        // by four holds for the four-column sheets used here.
        return static_cast<int>(sprite->rect.x / (sprite->texture->Width() / 4.0f));
    }

    backend::Backend backend;
    Node& imageNode = Node::Create("Emoji");
    ui::Image* image = nullptr;
};

TEST(SpriteSheetTest, ACellIsCutFromTheTopLeftRowByRow) {
    auto texture = std::make_shared<render::Texture>(render::Image(64, 32));
    SpriteSheet sheet{.tilesX = 4, .tilesY = 2, .count = 8};
    // Rects count y from the bottom, so the top row of this 32-high texture lies at y = 16 and
    // frame 4 opens the lower row at y = 0. Frame 9 is past the count of 8 and wraps to cell 1.
    const std::pair<int, Rect> kCells[] = {
        {0, {0, 16, 16, 16}}, {3, {48, 16, 16, 16}}, {4, {0, 0, 16, 16}}, {9, {16, 16, 16, 16}}};
    for (const auto& [frame, rect] : kCells) {
        sheet.curFrame = frame;
        EXPECT_EQ(getSprite(sheet, texture)->rect, rect) << frame;
    }
    sheet.tilesX = sheet.tilesY = 1;
    // The frame is still 9 from the loop, yet one tile gives the full rect.
    EXPECT_EQ(getSprite(sheet, texture)->PixelRect(), (Rect{0, 0, 64, 32})) << "a single cell is the whole texture";
}

TEST_F(DressingSpritesTest, AnEmojiShowsItsFirstCellThenPlaysItsOthersInALoopUntilStopped) {
    getSpriteResInfo(&imageNode, "81", false, false, {});
    ASSERT_TRUE(test::StepUntil([&] { return Cell() == 0; }));
    // Known now: a second showing asks the store for nothing.
    backend.server.KeepRequests();
    // With the sprite cleared and no frame stepped, the 0 below can only come from the second call
    // itself.
    image->SetSprite(nullptr);
    getSpriteResInfo(&imageNode, "81", false, false, {});
    EXPECT_EQ(Cell(), 0);
    EXPECT_TRUE(backend.server.Received("store/resinforesid").empty());

    PlayEmoji(&imageNode, "81", nullptr, false);
    std::vector<int> shown;
    ASSERT_TRUE(test::StepUntil([&] {
        // Only changes are recorded, so a cell that stays up for several frames is listed once.
        if (shown.empty() || shown.back() != Cell()) shown.push_back(Cell());
        return shown.size() >= 5;
    }));
    // The loop returns from cell 3 to cell 1; cell 0 is the still picture and is not seen again
    // while playing.
    EXPECT_THAT(shown, testing::ElementsAre(0, 1, 2, 3, 1));
    StopAnimation(&imageNode, "81");
    ASSERT_TRUE(test::StepUntil([&] { return Cell() == 0; }));
    // Half a second, ten times the emoji's frame time, would reveal an animation still running.
    test::StepFrames(10, 0.05);
    EXPECT_EQ(Cell(), 0) << "stopped";
}

TEST_F(DressingSpritesTest, TheBubblePageHidesTheFirstCellOfAnEmojiButNotOfAFace) {
    HumanChangeCloth::isBubblePage = true;
    getSpriteResInfo(&imageNode, "81", false, false, {});
    // The image stays empty on this page, so the wait watches the dictionary instead.
    ASSERT_TRUE(test::StepUntil([&] { return UISpriteDic.Contains("81"); }));
    EXPECT_EQ(image->GetSprite(), nullptr);
    getSpriteResInfo(&imageNode, "82", false, false, {});
    ASSERT_TRUE(test::StepUntil([&] { return image->GetSprite() != nullptr; }));
}

TEST_F(DressingSpritesTest, ThePageHearsOfEveryItemThatArrivesEvenOneWithoutASheet) {
    auto& shirt = Spawn<QVShirt>(Root(FrameWorkType::ServerStorage));
    Publish(83, "T1shirt", shirt);
    std::vector<std::string> arrived;
    const Callback heard = [&](const Handle<Node>& shown, const std::string& id) {
        EXPECT_EQ(shown.Get(), &imageNode);
        arrived.push_back(id);
    };
    getSpriteResInfo(&imageNode, "83", false, false, heard);
    getSpriteResInfo(&imageNode, "82", false, false, heard);
    ASSERT_TRUE(test::StepUntil([&] { return arrived.size() == 2; }));
    // The two fetches may finish in either order.
    EXPECT_THAT(arrived, testing::UnorderedElementsAre("82", "83"));
    EXPECT_FALSE(QventityDic.Contains("83"));
}

TEST_F(DressingSpritesTest, ASheetPlayedOnceEndsOnItsFirstCellAndAOneCellFaceStopsAtOnce) {
    auto texture = std::make_shared<render::Texture>(render::Image(64, 16));
    auto once =
        std::make_shared<SpriteSheet>(SpriteSheet{.tilesX = 4, .count = 4, .frametime = 0.05f, .playing = true});
    Loop(&imageNode, once, texture);
    std::vector<int> shown;
    ASSERT_TRUE(test::StepUntil([&] {
        // The image has no sprite until the first tick, which already moves on to cell 1; the -1
        // before it is left out.
        if (Cell() >= 0 && (shown.empty() || shown.back() != Cell())) shown.push_back(Cell());
        return !once->playing;
    }));
    EXPECT_THAT(shown, testing::ElementsAre(1, 2, 3));
    // The counter is back at 0, though no sample above saw cell 0 drawn.
    EXPECT_EQ(once->curFrame, 0);

    // Cleared so that the last check can tell that playing the face draws nothing.
    image->SetSprite(nullptr);
    auto face = std::make_shared<SpriteSheet>(SpriteSheet{.isFace = true, .playing = true, .looped = true});
    Loop(&imageNode, face, texture);
    ASSERT_TRUE(test::StepUntil([&] { return face->curFrame == 1; }));
    test::StepFrames(10, 0.1);
    // A second of further frames leaves the counter at 1, although the sheet is marked as looped.
    EXPECT_EQ(face->curFrame, 1) << "no second tick";
    EXPECT_EQ(image->GetSprite(), nullptr);
}

}  // namespace
}  // namespace qv
