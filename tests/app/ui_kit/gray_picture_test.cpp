#include <gmock/gmock.h>

#include "app/ui_kit/text/ui_utils.h"
#include "engine/ui/ui_picture_test.h"

namespace qv::UIUtils {
namespace {

class GrayPictures : public ui::UiPictureTest {};

::testing::AssertionResult IsGray(Color32 pixel) {
    if (std::abs(pixel.r - pixel.g) <= 2 && std::abs(pixel.g - pixel.b) <= 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << +pixel.r << ' ' << +pixel.g << ' ' << +pixel.b;
}

TEST_F(GrayPictures, AGrayedSubtreeDrawsGrayAndComesBackInColour) {
    ui::Image& panel = AddImage({20, 20}, {200, 200}, Color(0.9f, 0.2f, 0.1f, 1));
    ui::Image& child = AddImage({20, 20}, {80, 80}, Color(0.1f, 0.3f, 0.9f, 1), &panel.GetNode());
    ui::Image& beside = AddImage({260, 20}, {100, 100}, Color(0.1f, 0.8f, 0.2f, 1));

    SetGray(panel.GetNode().GetComponent<ui::RectTransform>(), true);
    ShootAndKeep();
    const Color32 grayPanel = At(180, 180), grayChild = At(60, 60);
    EXPECT_TRUE(IsGray(grayPanel));
    EXPECT_TRUE(IsGray(grayChild));
    // Still lit as much as the colour was: neither black nor white.
    EXPECT_GT(grayPanel.r, 40);
    EXPECT_LT(grayPanel.r, 220);
    // The red panel and the blue child keep different brightnesses.
    EXPECT_NE(grayPanel.r, grayChild.r);
    // Only the subtree: its neighbour keeps its colour.
    EXPECT_THAT(At(300, 60), test::IsColor(beside.GetColor(), 8));

    SetGray(panel.GetNode().GetComponent<ui::RectTransform>(), false);
    ShootAndKeep();
    EXPECT_THAT(At(180, 180), test::IsColor(panel.GetColor(), 8));
    EXPECT_THAT(At(60, 60), test::IsColor(child.GetColor(), 8));
    SetGray(nullptr, true);  // nothing to gray, and no fault
}

}  // namespace
}  // namespace qv::UIUtils
