/*
 * Fits a scene view into the area around it and checks the size and place it ends up with. The
 * fixture makes a 1000 by 1000 area with the view as its child and hands both to the controller; a
 * test then calls SetViewByPlatform and reads the view. Sizes are there when the call returns,
 * while the phone offset, a changed area and the making of the panel need a frame to be stepped.
 * The last test calls the panel's Fit by itself, with no scene at all.
 */
#include <gmock/gmock.h>

#include "app/tools/scene_view/runtime_scene_view_ctrl.h"

#include "app/tools/scene_view/imitate_platform_panel.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

using ui::RectTransform;
using enum ScreenOrientationType;

class SceneViewTest : public test::EngineTest {
protected:
    SceneViewTest() {
        control.m_rect = area;
        control.m_sceneView = view;
        // The controller sees the area as it is when it becomes active.
        control.SetEnabled(false);
        control.SetEnabled(true);
    }

    Vector2 ViewSize() const { return view.SizeDelta(); }
    Vector2 ViewAt() const {
        const Vector3 at = view.LocalPosition();
        return {at.x, at.y};
    }

    // The members below build on root, so it has to be declared first; the constructor's body then
    // finds area, view and control complete.
    Node& root = Node::Create("View Area");
    RectTransform& area = SizedArea();
    RectTransform& view = Node::Create("Scene View", &root).AddComponent<RectTransform>();
    RuntimeSceneViewCtrl& control = root.AddComponent<RuntimeSceneViewCtrl>();

private:
    RectTransform& SizedArea() {
        RectTransform& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta({1000, 1000});
        return rect;
    }
};

TEST_F(SceneViewTest, APlainViewKeepsTheRatioAcrossTheWidthOrShownUprightAcrossTheHeight) {
    // At 1000 wide, 1920 by 1080 becomes 1000 × 1080 / 1920 = 562.5 high, and upright the two
    // swap. 400 by 2000 would need a height of 5000 at full width, so the height is held at 1000
    // and the width becomes 1000 × 400 / 2000 = 200.
    const struct {
        float wide, high;
        ScreenOrientationType type;
        Vector2 size;
    } cases[] = {
        {1920, 1080, HorizontalScreen, {1000, 562.5f}},
        {1920, 1080, VerticalScreen, {562.5f, 1000}},
        {500, 0, HorizontalScreen, {1000, 1000}},    // no height: a ratio of 1
        {400, 2000, HorizontalScreen, {200, 1000}},  // too tall for the width: handed over to the height
    };
    for (const auto& request : cases) {
        control.SetViewByPlatform(request.wide, request.high, 3, 0, request.type, "S");
        EXPECT_EQ(ViewSize(), request.size) << request.wide << " x " << request.high;
    }
}

TEST_F(SceneViewTest, TheWholeAreaFillsLessTheCurtailAtTheOffsetInEitherOrientation) {
    // A request of -1 by -1 takes the whole area: 1000 - 10 by 1000 - 20. The upright pass expects
    // the same numbers, so the horizontal curtail and offset serve both orientations.
    control.hCurtail = {10, 20};
    control.hOffset = {3, 4};
    for (const ScreenOrientationType type : {HorizontalScreen, VerticalScreen}) {
        control.SetViewByPlatform(-1, -1, 3, 0, type, "S");
        EXPECT_EQ(ViewSize(), Vector2(990, 980));
        EXPECT_EQ(ViewAt(), Vector2(3, 4));
    }
}

TEST_F(SceneViewTest, PhonesGoThroughThePanelAndEndAtTheHorizontalOffsetAfterTheFrame) {
    // The two offsets differ in sign, so the check on the position tells which of them was used
    // for this upright request.
    control.hOffset = {7, 0};
    control.vOffset = {-7, 0};
    std::vector<bool> asked;
    // Takes the place of the panel: it notes the orientation asked for and answers at once with a
    // screen of 300 by 600, which the view must adopt as its size.
    control.OnSetWholeImitatePanel = [&](int, bool horizon, bool, const std::string&, float, float, auto act) {
        asked.push_back(horizon);
        act(300, 600, 1);
    };
    control.SetViewByPlatform(1080, 1920, 1, 0, VerticalScreen, "P");
    EXPECT_EQ(ViewSize(), Vector2(300, 600));
    test::StepFrames(1);
    EXPECT_EQ(ViewAt(), Vector2(7, 0));
    EXPECT_THAT(asked, testing::ElementsAre(false));

    // "S" asks for the plain view on a phone; another platform only stores the request; fill type 1 fits nothing.
    control.SetViewByPlatform(1920, 1080, 1, 0, HorizontalScreen, "S");
    EXPECT_EQ(ViewSize(), Vector2(1000, 562.5f));
    control.SetViewByPlatform(10, 10, 4, 0, HorizontalScreen, "S");
    control.SetViewByPlatform(10, 10, 2, 1, HorizontalScreen, "P");
    EXPECT_EQ(ViewSize(), Vector2(1000, 562.5f));
    // The request of the last call is stored although it changed no size.
    EXPECT_EQ(control.SceneInfo()->Platform, 2);
    // Still the one call from the first request: none of the three later ones reached the panel.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SceneViewTest, AnOrientationChangeAndAMovedAreaRefitForThatFrameOnly) {
    control.UpdateScreenSchema(HorizontalScreen);
    EXPECT_FALSE(control.SceneInfo()) << "the orientation it starts with changes nothing";
    control.UpdateScreenSchema(VerticalScreen);
    ASSERT_TRUE(control.SceneInfo());
    // The change of orientation makes a request of its own where there was none, and it covers the
    // whole area.
    EXPECT_EQ(control.SceneInfo()->IconKind, "S");
    EXPECT_EQ(ViewSize(), Vector2(1000, 1000));

    // Steps past the frame in which the first fit may still count as a change, so that the next
    // true can only come from the new area.
    test::StepFrames(1);
    EXPECT_FALSE(control.SceneViewIsChange());
    area.SetSizeDelta({800, 400});
    test::StepFrames(1);
    EXPECT_TRUE(control.SceneViewIsChange());
    EXPECT_EQ(ViewSize(), Vector2(800, 400)) << "the request followed the area, and follows it still";
    test::StepFrames(1);
    EXPECT_FALSE(control.SceneViewIsChange());
    // A move without a new size has to raise the flag as well.
    root.SetPosition({5, 0, 0});
    test::StepFrames(1);
    EXPECT_TRUE(control.SceneViewIsChange());
}

TEST_F(SceneViewTest, TheMasksGoBackAgainstTheViewAndOnlyThoseBesideItFold) {
    std::vector<RectTransform*> masks;
    for (Handle<RectTransform>* slot : {&control.image1, &control.image2, &control.image3, &control.image4}) {
        RectTransform& mask = Node::Create("Mask", &view.GetNode()).AddComponent<RectTransform>();
        // Place and size start at odd values, so a mask that was moved or resized can be told from
        // one left alone.
        mask.SetAnchoredPosition({30, 40});
        mask.SetSizeDelta({5, 5});
        *slot = mask;
        masks.push_back(&mask);
    }
    control.SetViewByPlatform(1920, 1080, 7, 0, HorizontalScreen, "S");
    for (const RectTransform* mask : masks) EXPECT_EQ(mask->AnchoredPosition(), Vector2::Zero());
    // Showing the mask opens the first two to 8000 by 8000. Hiding it takes only their width to 0
    // and keeps the height, while the other two stay at 5 by 5 throughout.
    control.SetViewMask(true);
    EXPECT_EQ(masks[0]->SizeDelta(), Vector2(8000, 8000));
    EXPECT_EQ(masks[1]->SizeDelta(), Vector2(8000, 8000));
    EXPECT_EQ(masks[2]->SizeDelta(), Vector2(5, 5));
    control.SetViewMask(false);
    EXPECT_EQ(masks[1]->SizeDelta(), Vector2(0, 8000));
    EXPECT_EQ(masks[3]->SizeDelta(), Vector2(5, 5));
}

TEST_F(SceneViewTest, ThePanelFramesAPhoneWhoseScreenFitsTheAreaEitherWayUp) {
    // Has to come before the first frame, in which the controller makes its panel.
    RegisterImitatePlatformPanel();
    // With a sibling already there, being the last child says something about where the panel was
    // put.
    Node::Create("Last before the panel", &view.GetNode()).AddComponent<RectTransform>();
    EXPECT_EQ(control.GetImitatePanel(), nullptr);
    test::StepFrames(1);
    Node* panel = control.GetImitatePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), &view.GetNode());
    EXPECT_EQ(panel->SiblingIndex(), view.GetNode().ChildCount() - 1);
    EXPECT_FALSE(panel->IsActiveSelf()) << "its owner shows it";
    control.LoadImitatePlatformPanel();
    EXPECT_EQ(control.GetImitatePanel(), panel) << "made once";

    const RectTransform& frame = *panel->Find("Frame")->GetComponent<RectTransform>();
    for (const ScreenOrientationType type : {HorizontalScreen, VerticalScreen}) {
        control.SetViewByPlatform(1920, 1080, 1, 0, type, "P");
        ASSERT_TRUE(panel->IsActiveSelf());
        const Vector2 screen = ViewSize();
        // The longer side is divided by the shorter, so one check serves both orientations; the
        // next line tells them apart.
        EXPECT_NEAR(std::max(screen.x, screen.y) / std::min(screen.x, screen.y), 1920.0f / 1080, 1e-4);
        EXPECT_EQ(screen.x > screen.y, type == HorizontalScreen);
        // Framed, the device stays inside the area less the room left around it.
        const Vector2 outline = frame.SizeDelta();
        EXPECT_GT(outline.x, screen.x);
        const Vector2 room = Vector2(1000, 1000) - RuntimeSceneViewCtrl::DefaultImitate();
        EXPECT_LE(outline.x, room.x + 1e-3f);
        EXPECT_LE(outline.y, room.y + 1e-3f);
        // One side must touch the limit, or a frame that is merely small enough would pass the two
        // checks above.
        EXPECT_TRUE(std::abs(outline.x - room.x) < 1e-2f || std::abs(outline.y - room.y) < 1e-2f) << "as large as fits";
        const std::string& label = panel->Find("Frame/Icon")->GetComponent<ui::Text>()->GetText();
        EXPECT_THAT(label, testing::HasSubstr(type == HorizontalScreen ? "1920 × 1080" : "1080 × 1920"));
    }
}

TEST(ImitatePlatformPanelFit, TheScreenKeepsItsProportionsInsideItsFrame) {
    const ImitatePlatformPanel::Look& phone = ImitatePlatformPanel::LookOf("P");
    // The divisor 2071.2 is the framed length: 7% of 1080 is 75.6, and 1920 + 2 × 75.6 = 2071.2.
    // Lying down, 840 / 2071.2 scales both sides of the screen; upright it is 940 / 2071.2, as the
    // long side then runs along the height.
    const struct {
        Vector2 area;
        float wide, high;
        bool horizon;
        Vector2 screen;
    } cases[] = {
        // Bezels of 7% of 1080 around 1920 x 1080, in 840 x 940: the width decides.
        {{1000, 1000}, 1920, 1080, true, {1920 * 840 / 2071.2f, 1080 * 840 / 2071.2f}},
        // The sides may come in either order; upright, the height decides.
        {{1000, 1000}, 1080, 1920, true, {1920 * 840 / 2071.2f, 1080 * 840 / 2071.2f}},
        {{1000, 1000}, 1920, 1080, false, {1080 * 940 / 2071.2f, 1920 * 940 / 2071.2f}},
        // An area smaller than the room around the frame shows nothing.
        {{100, 50}, 1920, 1080, true, {0, 0}},
    };
    for (const auto& each : cases) {
        const ImitatePlatformPanel::Layout layout =
            ImitatePlatformPanel::Fit(each.area, each.wide, each.high, each.horizon, phone);
        EXPECT_NEAR(layout.screen.x, each.screen.x, 1e-3) << each.wide << " x " << each.high;
        EXPECT_NEAR(layout.screen.y, each.screen.y, 1e-3) << each.wide << " x " << each.high;
    }
    EXPECT_LT(ImitatePlatformPanel::LookOf("N").bezel, phone.bezel) << "a notched phone's screen runs to its edges";
    // Compares addresses: an unknown kind gets the very look of "P", not a copy of it.
    EXPECT_EQ(&ImitatePlatformPanel::LookOf("unknown"), &phone);
}

}  // namespace
}  // namespace qv
