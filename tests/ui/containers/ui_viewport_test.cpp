/*
 * Checks that parts placed below a UI viewport are drawn into that viewport's own texture, seen
 * from a camera that is chosen by guid. The chosen camera lends its secondary camera, which
 * switches to the viewport renderer, and the viewport's ui::Image shows the texture as its sprite.
 * Parts join and leave by being reparented, which also changes their layer. The colour component
 * supplies the clear colour, and the engine's list of entries is read again on every sixtieth
 * frame of the client's world.
 */
#include "ui/containers/ui_viewport.h"

#include "core/runtime/layer_define.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/viewport_pass.h"
#include "fixtures/render/screen_picture.h"
#include "fixtures/render/stage.h"
#include "ui/containers/surface_gui.h"
#include "ui/widgets/widget_test.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"
#include "world/physics/game_update_service.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/main_camera_service.h"

namespace qv::test {
namespace {

/// A viewport on a sign in the client's workspace, with a camera entity that looks along +z from the origin.
class UiViewportTest : public WidgetTest {
protected:
    // Classes are registered and the containers module is connected before the first spawn. The
    // sign that carries the viewport sits at y = -50, well below the line along which the camera
    // looks.
    UiViewportTest() {
        RegisterPartClasses();
        RegisterRenderingClasses();
        ContainersModule().connect();
        QVPart& sign = Spawn<QVPart>(Workspace(CLIENT_OWNER));
        sign.Transform.SetPosition({0, -50, 0});
        viewport = &Spawn<QVUiViewPort>(Spawn<QVSurfaceGui>(sign));
        watcher = &Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    }
    // The camera service is shared between tests, so the state left by the spawned camera is
    // cleared here.
    ~UiViewportTest() override { QVGameMainCameraService::Instance().ClearCameraState(); }

    Stage stage{{160, 120}};
    // Set in the constructor body and not owned by the fixture; both point at entities that Spawn
    // made.
    QVUiViewPort* viewport;
    QVCamera* watcher;
};

TEST_F(UiViewportTest, ThePartsBelowAreDrawnIntoItsPictureFromTheChosenCameraAndLeaveTheWorldsView) {
    QVPart& shown = Spawn<QVPart>(*viewport);
    // A cube of side 3 centred 6 units ahead has its near face at z = 4.5, so it covers the middle
    // of the picture and leaves the corners to the clear colour.
    shown.Transform.SetPosition({0, 0, 6});
    shown.Transform.SetSize({3, 3, 3});
    EXPECT_EQ(shown.GetGameObject()->Layer(), LayerDefine::RenderToTexture1Layer);
    EXPECT_EQ(viewport->Collected(), 1u);

    viewport->ViewColor.Color.Set({0, 0, 1});
    viewport->Texture.TargetCamera.Set(watcher->GetGuid());
    const render::Camera* secondary = watcher->GetSecondaryCamera();
    ASSERT_TRUE(secondary);
    EXPECT_EQ(secondary->rendererIndex, render::kViewportRenderer);
    EXPECT_FALSE(secondary->shadows);
    const ui::Image& drawn = *viewport->GetGameObject()->GetComponent<ui::Image>();
    // Both are asserted because the lines below dereference them.
    ASSERT_TRUE(viewport->Picture() && drawn.GetSprite());
    EXPECT_EQ(drawn.GetSprite()->texture, viewport->Picture());

    StepFrames(1);
    stage.Shoot();
    // The pixels come from the viewport's own texture, not from the stage's screen picture.
    const render::Image picture = stage.renderer.ReadPixels(*viewport->Picture());
    ASSERT_EQ(picture.Width(), ui::ViewportPicture::kSize);
    test::KeepPicture(picture, "part");
    EXPECT_THAT(picture.At(5, 5), IsColor(Color::Blue())) << "cleared to its colour around the part";
    EXPECT_THAT(picture.At(256, 256), ::testing::Not(IsColor(Color::Blue(), 40))) << "the part in the middle";

    // Moved out, the part is drawn by the world again, and the camera goes back to its own renderer with the last
    // viewport that leaves it.
    shown.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_NE(shown.GetGameObject()->Layer(), LayerDefine::RenderToTexture1Layer);
    EXPECT_EQ(viewport->Collected(), 0u);
    const render::TexturePtr first = viewport->Picture();
    // A target of -1 chooses no camera. The secondary camera outlives the release, so the pointer
    // taken earlier can still be read.
    viewport->Texture.TargetCamera.Set(-1);
    EXPECT_EQ(secondary->rendererIndex, -1);
    EXPECT_TRUE(secondary->shadows);
    viewport->Texture.TargetCamera.Set(watcher->GetGuid());
    // The texture is kept while no camera is chosen, and choosing one again reuses it.
    EXPECT_EQ(viewport->Picture(), first) << "no second picture";
}

TEST_F(UiViewportTest, ItsPictureIsClearedToEachNewColourOfItsColourComponent) {
    const auto* engine = viewport->GetGameObject()->GetComponent<ui::ViewportPicture>();
    ASSERT_TRUE(engine);
    QVColorRGBAComponent& color = viewport->ViewColor;
    EXPECT_EQ(color.GetColor(), Color(0, 0, 0, 1)) << "combined at waking";

    // Clearing the tag first makes it show just the writes that follow: bit 0 for the colour and
    // bit 1 for the transparency, so both together give 0b11.
    color.ClearPropertyTag();
    color.Color.Set({1, 0, 0});
    color.Transparency.Set(0.5f);
    // The transparency becomes the alpha unchanged: 0.5 is written and 0.5 arrives.
    EXPECT_EQ(engine->clearColor, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(color.Tag(), 0b11);

    // A change far below any tolerance is still a new colour to show.
    color.ClearPropertyTag();
    // A comparison with a tolerance would take 0.000001 for 0 and skip the update, so the
    // component has to compare exactly.
    color.Color.Set({1, 0.000001f, 0});
    EXPECT_EQ(engine->clearColor, Color(1, 0.000001f, 0, 0.5f));
    EXPECT_EQ(color.Tag(), 0b01);
    color.ClearPropertyTag();
    color.Color.Set({1, 0.000001f, 0});
    color.Transparency.Set(0.5f);
    EXPECT_EQ(color.Tag(), 0) << "the same values again are no change";
}

TEST_F(UiViewportTest, ItRereadsWhatItShowsEverySixtiethFrameOfItsOwnWorld) {
    // One part gives the list a single entry that can be taken away and seen to return.
    Spawn<QVPart>(*viewport);
    ui::ViewportPicture& engine = *viewport->Engine();
    ASSERT_EQ(engine.entries.size(), 1u);
    // Each frame of the other world, and the frames of its own that are not a sixtieth, leave what it holds.
    const auto frames = [](int32_t world, int count) {
        // StepFrames moves the shared clock, while the update runs for the given world alone.
        for (int i = 0; i < count; ++i) {
            StepFrames(1);
            QVGameUpdateService::Update(world);
        }
    };
    // Emptied by hand, so that an entry can return only through a fresh read.
    engine.entries.clear();
    // Sixty frames in a row contain one multiple of 60, so the server's updates pass a due frame
    // and must still leave the client's list alone.
    frames(SERVER_OWNER, 60);
    EXPECT_TRUE(engine.entries.empty());
    while (Clock::FrameCount() % 60 != 59) frames(CLIENT_OWNER, 1);
    EXPECT_TRUE(engine.entries.empty());
    // The count stands at 59 modulo 60 here, so this one step reaches a multiple of 60 and the
    // client's update reads the part again.
    frames(CLIENT_OWNER, 1);
    EXPECT_EQ(engine.entries.size(), 1u);
}

}  // namespace
}  // namespace qv::test
