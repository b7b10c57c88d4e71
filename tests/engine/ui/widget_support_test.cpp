/*
 * Checks helpers that widgets share: the conversion between stored anchor numbers and text
 * alignments, the outline materials and font of texts, and the delivery of a pointer event to one
 * node. The tests do not depend on each other.
 */
#include "engine/ui/widget_support.h"

#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using WidgetSupport = UiEventTest;

// The stored numbers run row by row from the upper left, so 2 is the upper right and 8 the lower
// right; 9 and -1 are the nearest values outside.
TEST_F(WidgetSupport, StoredAnchorsOutsideTheNineAreTheMiddle) {
    EXPECT_EQ(AlignmentFromStored(0), TextAlignment::UpperLeft);
    EXPECT_EQ(AlignmentFromStored(8), TextAlignment::LowerRight);
    EXPECT_EQ(AlignmentFromStored(9), TextAlignment::MiddleCenter);
    EXPECT_EQ(AlignmentFromStored(-1), TextAlignment::MiddleCenter);
    EXPECT_EQ(StoredAlignment(TextAlignment::UpperRight), 2);
}

TEST_F(WidgetSupport, EveryOutlineHasAMaterialThatTextsShare) {
    for (int32_t outline = 0; outline < kTextOutlineCount; ++outline) {
        const render::MaterialPtr material = TextOutlineMaterial(outline);
        ASSERT_NE(material, nullptr) << outline;
        EXPECT_EQ(material->GetShader().name, "UI/SurfaceGui");
        // Index 0 is the material without an outline; the others need a width above zero.
        EXPECT_EQ(material->GetFloat("_OutlineWidth") > 0, outline != 0) << outline;
        // A second request must give the same material, not an equal copy.
        EXPECT_EQ(TextOutlineMaterial(outline), material);
    }
    EXPECT_EQ(TextOutlineMaterial(12), nullptr);
    EXPECT_EQ(TextOutlineMaterial(-1), nullptr);
    EXPECT_EQ(TextOutlineMaterial(9)->GetColor("_OutlineColor"), Color::Red());
    ASSERT_NE(TextFont(), nullptr);
    EXPECT_EQ(TextFont()->fallbacks.size(), 2u);
}

TEST_F(WidgetSupport, APassedOnEventReachesTheNodeItselfOnly) {
    Button& button = Place("Button", {10, 10}, {50, 50}).GetNode().AddComponent<Button>();
    Node& child = Place("Icon", {0, 0}, {10, 10}, &button.GetNode()).GetNode();
    int clicks = 0;
    const Subscription counting = button.onClick.Connect([&] { ++clicks; });
    PointerEventData data;
    // The icon's click is not handed up to the button that holds it, and a button takes no drop,
    // so one click is counted.
    EXPECT_FALSE(DeliverPointerEvent(child, PointerEventKind::Click, data));
    EXPECT_TRUE(DeliverPointerEvent(button.GetNode(), PointerEventKind::Click, data));
    EXPECT_FALSE(DeliverPointerEvent(button.GetNode(), PointerEventKind::Drop, data));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qv::ui
