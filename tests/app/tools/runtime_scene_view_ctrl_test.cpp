#include <gmock/gmock.h>

#include "app/tools/scene_view/runtime_scene_view_ctrl.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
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
    control.hCurtail = {10, 20};
    control.hOffset = {3, 4};
    for (const ScreenOrientationType type : {HorizontalScreen, VerticalScreen}) {
        control.SetViewByPlatform(-1, -1, 3, 0, type, "S");
        EXPECT_EQ(ViewSize(), Vector2(990, 980));
        EXPECT_EQ(ViewAt(), Vector2(3, 4));
    }
}

TEST_F(SceneViewTest, PhonesGoThroughThePanelAndEndAtTheHorizontalOffsetAfterTheFrame) {
    control.hOffset = {7, 0};
    control.vOffset = {-7, 0};
    std::vector<bool> asked;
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
    EXPECT_EQ(control.SceneInfo()->Platform, 2);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SceneViewTest, AnOrientationChangeAndAMovedAreaRefitForThatFrameOnly) {
    control.UpdateScreenSchema(HorizontalScreen);
    EXPECT_FALSE(control.SceneInfo()) << "the orientation it starts with changes nothing";
    control.UpdateScreenSchema(VerticalScreen);
    ASSERT_TRUE(control.SceneInfo());
    EXPECT_EQ(control.SceneInfo()->IconKind, "S");
    EXPECT_EQ(ViewSize(), Vector2(1000, 1000));

    test::StepFrames(1);
    EXPECT_FALSE(control.SceneViewIsChange());
    area.SetSizeDelta({800, 400});
    test::StepFrames(1);
    EXPECT_TRUE(control.SceneViewIsChange());
    EXPECT_EQ(ViewSize(), Vector2(800, 400)) << "the request followed the area, and follows it still";
    test::StepFrames(1);
    EXPECT_FALSE(control.SceneViewIsChange());
    root.SetPosition({5, 0, 0});
    test::StepFrames(1);
    EXPECT_TRUE(control.SceneViewIsChange());
}

}  // namespace
}  // namespace qv
