/*
 * Renders a box with the depth overlay switched on and reads pixels back to show that the overlay
 * covers a red canvas, follows the chosen mip level and goes away when switched off.
 */
#include "engine/ui/hiz_debug_overlay.h"

#include "engine/render/camera.h"
#include "engine/render/instancing/hiz_generator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui_system.h"
#include "ui_picture_test.h"

namespace qv::ui {
namespace {

using HiZDebugOverlay = UiPictureTest;

TEST_F(HiZDebugOverlay, ShowsTheCamerasDepthAboveEveryCanvasUntilSwitchedOff) {
    UiSystem::Install();
    Node& box = Node::Create("Box");
    box.SetPosition({0, 0, 3});
    box.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(render::MakeCube()),
                                           std::make_shared<render::Material>(render::kUnlitShader));
    AddImage({0, 0}, {480, 420}, Color::Red());
    auto& generator = stage.Camera().GetNode().AddComponent<render::GPUDrivenHiZGenerator>();
    generator.Initialize(nullptr);
    generator.mIsDebuggerEnabled = true;
    Shoot();
    ShootAndKeep();
    ASSERT_NE(generator.mHiZDebuggerGUI.Get(), nullptr);
    EXPECT_EQ(generator.mHiZDebuggerGUI->GetComponent<Canvas>()->SortingOrder(), 10000);
    EXPECT_EQ(generator.mHiZDebuggerGUI->Children().First()->Name(), "HiZ Depth Texture");
    const Color32 far = At(10, 10);
    const Color32 near = At(240, 210);
    EXPECT_GT(far.r, 250) << "nothing there: the farthest depth, over the red canvas";
    // The red canvas by itself would pass the check above. Green equal to red shows that the grey
    // of the depth is drawn over it.
    EXPECT_EQ(far.g, far.r);
    EXPECT_LT(near.r, far.r - 20) << "the box is nearer";
    EXPECT_LT(At(172, 210).r, far.r - 20) << "just inside the box's left edge";

    // A texel of a coarse level keeps the farthest depth below it, so the box's edge moves inwards.
    generator.debugMipLevel = 4;
    ShootAndKeep();
    EXPECT_GT(At(10, 10).r, 250);
    EXPECT_LT(At(240, 210).r, far.r - 20);
    // Four halvings make one texel span 16 of level 0's each way. So close to the box's edge it
    // also takes in empty background, whose farthest depth wins, and the pixel turns bright.
    EXPECT_GT(At(172, 210).r, 250);

    generator.mIsDebuggerEnabled = false;
    ShootAndKeep();
    // The overlay's node is gone once the next picture has been taken.
    EXPECT_EQ(generator.mHiZDebuggerGUI.Get(), nullptr);
    EXPECT_THAT(At(10, 10), IsColor(Color::Red()));
}

}  // namespace
}  // namespace qv::ui
