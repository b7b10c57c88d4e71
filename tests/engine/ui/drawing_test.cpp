#include "ui_picture_test.h"

namespace qv::ui {
namespace {

using Drawing = UiPictureTest;

TEST_F(Drawing, HalfTransparentPanelBlendsOverTheWorld) {
    AddImage({0, 0}, {400, 400}, {1, 1, 1, 0.5f});
    ShootAndKeep();
    // Blending is done in linear light, as for the world's transparent surfaces.
    const Color half = Color(0.5f, 0.5f, 0.5f).ToSrgb();
    EXPECT_THAT(At(10, 10), IsColor(half));
    EXPECT_THAT(At(390, 290), IsColor(half));
}

TEST_F(Drawing, LaterSiblingsDrawOverEarlierOnes) {
    const Color kColors[] = {Color::Red(), Color::Green(), Color::Blue()};
    std::vector<Image*> images;
    for (int k = 0; k < 3; ++k) {
        images.push_back(&AddImage({50.0f + 40 * k, 50.0f + 40 * k}, {100, 100}, kColors[k]));
    }
    ShootAndKeep();
    EXPECT_THAT(At(60, 60), IsColor(Color::Red()));
    EXPECT_THAT(At(100, 100), IsColor(Color::Green()));
    EXPECT_THAT(At(140, 140), IsColor(Color::Blue()));
    EXPECT_THAT(At(220, 220), IsColor(Color::Blue()));

    // Moving the first to the end puts it on top.
    images[0]->GetNode().SetSiblingIndex(2);
    ShootAndKeep();
    EXPECT_THAT(At(140, 140), IsColor(Color::Red()));
    EXPECT_THAT(At(180, 180), IsColor(Color::Blue()));
}

}  // namespace
}  // namespace qv::ui
