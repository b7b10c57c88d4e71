#include <gmock/gmock.h>

#include "engine/ui/clip.h"
#include "ui_picture_test.h"

namespace qv::ui {
namespace {

using ClipPicture = UiPictureTest;

TEST_F(ClipPicture, NothingBelowAClipIsDrawnOutsideItAndAHiddenMaskGraphicIsNotDrawn) {
    Image& window = AddImage({100, 100}, {100, 80}, Color(0, 0, 1));
    auto& mask = window.GetNode().AddComponent<Mask>();
    mask.SetShowMaskGraphic(false);
    // Much larger than the window, turned, and with a clip of its own that reaches further out still.
    Image& inside = AddImage({-150, -150}, {400, 400}, Color(1, 0, 0), &window.GetNode());
    inside.GetNode().SetLocalRotation(Quaternion::Euler({0, 0, 20}));
    inside.GetNode().AddComponent<RectMask2D>();
    AddImage({0, 0}, {600, 600}, Color(0, 1, 0), &inside.GetNode());
    ShootAndKeep();

    for (int y = 0; y < kScreen.y; y += 3) {
        for (int x = 0; x < kScreen.x; x += 3) {
            const bool inWindow = x >= 101 && x < 199 && y >= 101 && y < 179;
            const bool outside = x < 99 || x > 200 || y < 99 || y > 180;
            if (inWindow) {
                EXPECT_NE(At(x, y), Color32(0, 0, 0, 255)) << x << " " << y;
                EXPECT_EQ(At(x, y).b, 0) << "the hidden mask graphic shows at " << x << " " << y;
            } else if (outside) {
                ASSERT_EQ(At(x, y), Color32(0, 0, 0, 255)) << x << " " << y;
            }
        }
    }

    // Shown again, the window's own blue fills what its children leave.
    mask.SetShowMaskGraphic(true);
    inside.GetNode().SetActive(false);
    ShootAndKeep();
    EXPECT_GT(At(150, 140).b, 200);
    EXPECT_EQ(At(90, 140), Color32(0, 0, 0, 255));
}

}  // namespace
}  // namespace qv::ui
