/*
 * Feeds click commands to the headless input and counts which of two probe buttons they press, to
 * show that a path with no node behind it does not click where the pointer last was.
 */
#include "app/tools/console/headless_input.h"

#include "app/shell/login_client.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

class HeadlessInputTest : public test::LoginClient {};

TEST_F(HeadlessInputTest, AClickOnAPathThatLeadsNowhereClicksNothingThatThePointerWasLeftOver) {
    StartAtTheLogin();
    Node& root = UIGameObjectHandle::Instance()->GetNode();
    // Two buttons in the top corners, clear of the login's form, drawn over everything else.
    ASSERT_TRUE(ui::BuildUiPrefab(R"({"name": "Probes", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
        "children": [
            {"name": "Left", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [120, 60],
             "image": {"raycastTarget": true}, "components": [{"type": "Button"}]},
            {"name": "Right", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [120, 60],
             "image": {"raycastTarget": true}, "components": [{"type": "Button"}]}]})",
                                  "probes", &root));
    int left = 0, right = 0;
    const Subscription onLeft = root.Find("Probes/Left")->GetComponent<ui::Button>()->onClick.Connect([&] { ++left; });
    const Subscription onRight =
        root.Find("Probes/Right")->GetComponent<ui::Button>()->onClick.Connect([&] { ++right; });

    HeadlessInput::Take(":click Probes/Left");
    HeadlessInput::Take(":click Probes/Nowhere");
    // The last click doubles as the end mark: once it has arrived, a stray click from the line
    // before would have been counted too, and left would be 2.
    HeadlessInput::Take(":click Probes/Right");
    // The clicks take effect over stepped frames and not inside Take, so the counts cannot be read
    // straight away.
    ASSERT_TRUE(test::StepUntil([&] { return right > 0; }, 60)) << log.Text();
    EXPECT_EQ(left, 1) << "the pointer still lay over the left button when the path led nowhere";
    EXPECT_EQ(right, 1);
    EXPECT_THAT(log.Text(), testing::HasSubstr("[Screen] nothing at Probes/Nowhere"));
}

}  // namespace
}  // namespace qv
