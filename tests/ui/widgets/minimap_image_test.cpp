/*
 * Puts a Minimap.minimap file, a picture as Base64 text, into a temporary map folder and checks
 * that scripts can read its bytes and put them on an image. MapLoadState tells the game where the
 * map lies, and QVGameSettingService is reset before each newly written file so that the next read
 * starts afresh.
 */
#include <fmt/format.h>

#include <fstream>

#include "core/helpers/digest.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "support/temp_folder.h"
#include "ui/widgets/image.h"
#include "widget_test.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/map_load_state.h"

namespace qv::test {
namespace {

class MiniMapImageTest : public WidgetTest {
protected:
    MiniMapImageTest() { MapLoadState::Get().MapPath = folder.Path(); }
    ~MiniMapImageTest() override {
        // Both are shared by the whole process, so the folder's path and the settings read from it
        // must not reach the next test.
        MapLoadState::Get() = {};
        QVGameSettingService::Reset();
    }

    void WriteMinimap(const std::string& text) const { std::ofstream(folder / "Minimap.minimap") << text << "\n"; }

    TempFolder folder;
};

TEST_F(MiniMapImageTest, TheMapsMinimapPictureGoesOntoAnImageOrNowhere) {
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.QVWorkSpace_GetMiniMapImageByteForLua())"), "nil")
        << "a map without a minimap";
    QVGameSettingService::Reset();
    const Bytes picture{0x89, 'P', 'N', 'G', 1, 2, 3};
    WriteMinimap(ToBase64(picture));
    auto& image = Spawn<QVUiImage>(*gameUi);
    // Only the length, 7, is printed: the second call names the interface, which is no image, and
    // passes without an error or any output.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local bytes = ScriptApiHelper.QVWorkSpace_GetMiniMapImageByteForLua()
        print(#bytes)
        ScriptApiHelper.SetMiniMapImageForLua({0}, World.Owner)
        ScriptApiHelper.SetMiniMapImageForLua({1}, "xyz", World.Owner))",
                                      image.GetGuid(), gameUi->GetGuid())),
              "7");
    EXPECT_EQ(image.UiImage.SourceImageByte(), picture);

    // A real picture, as the file holds it, shows on the image.
    QVGameSettingService::Reset();
    WriteMinimap(ToBase64(render::Image(6, 4, {200, 10, 10, 255}).EncodePng()));
    RunOnClient(fmt::format("ScriptApiHelper.SetMiniMapImageForLua({}, World.Owner)", image.GetGuid()));
    // The width of 6 proves that the 6 by 4 picture was decoded, where the seven bytes above were
    // only compared as stored.
    const ui::SpritePtr& shown = image.UiImage.Bound()->GetSprite();
    ASSERT_TRUE(shown && shown->texture);
    EXPECT_EQ(shown->texture->Width(), 6);

    // A file that is no Base64 is an error of the script that asked.
    QVGameSettingService::Reset();
    WriteMinimap("not *** base64");
    EXPECT_THAT(RunOnClient("ScriptApiHelper.QVWorkSpace_GetMiniMapImageByteForLua()"), testing::StartsWith("error"));
}

}  // namespace
}  // namespace qv::test
