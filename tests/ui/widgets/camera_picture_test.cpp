/*
 * Checks that a render texture placed below a UI image makes the image show what a chosen camera
 * sees, and that the image gets its own sprite back on release. The camera is named by guid, and
 * its secondary camera's target is the texture shown.
 */
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "fixtures/render/stage.h"
#include "ui/widgets/image.h"
#include "widget_test.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/camera/render_texture.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/main_camera_service.h"

namespace qv::test {
namespace {

class CameraPictureTest : public WidgetTest {
protected:
    CameraPictureTest() { RegisterRenderingClasses(); }
    ~CameraPictureTest() override { QVGameMainCameraService::Instance().ClearCameraState(); }

    Stage stage{{400, 300}};
};

TEST_F(CameraPictureTest, AnImageShowsWhatTheCameraSeesInItsOwnColourUntilItIsReleased) {
    auto& watcher = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    auto& image = Spawn<QVUiImage>(*gameUi);
    image.UiImage.ImageColor.Set({1, 0.5f, 0});
    const ui::Image& drawn = *image.GetGameObject()->GetComponent<ui::Image>();
    // Taken before the camera is chosen, to compare with after the release.
    const ui::SpritePtr own = drawn.GetSprite();
    auto& picture = Spawn<QVRenderTexture>(image);

    picture.Texture.TargetCamera.Set(watcher.GetGuid());
    ASSERT_NE(watcher.GetSecondaryCamera(), nullptr);
    ASSERT_TRUE(drawn.GetSprite());
    EXPECT_EQ(drawn.GetSprite()->texture, watcher.GetSecondaryCamera()->target);
    // Only the sprite is replaced; the image's own colour still tints it.
    EXPECT_EQ(drawn.GetColor(), (Color{1, 0.5f, 0, 1}));

    // A target of -1 chooses no camera.
    picture.Texture.TargetCamera.Set(-1);
    EXPECT_EQ(drawn.GetSprite(), own);
}

}  // namespace
}  // namespace qv::test
