/*
 * Builds the tip's panel by hand from nodes, a text and a button, then clicks the button to check
 * that the panel hides and the action given to Show runs. The parts must be handed to the
 * NetWorkTip before Show, which writes the message into the text.
 */
#include "ui/widgets/network_tip.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/widgets/screen_root.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class NetWorkTipTest : public WidgetTest {};

TEST_F(NetWorkTipTest, ItsButtonHidesThePanelAndThenRunsTheGivenActionOnce) {
    Node& panel = Node::Create("NetWorkTip", &UiScreenRoot(CLIENT_OWNER));
    panel.AddComponent<ui::RectTransform>().SetSizeDelta({300, 200});
    Node& label = Node::Create("ContentText", &panel);
    label.AddComponent<ui::RectTransform>();
    Node& ok = Node::Create("OKBtn", &panel);
    ok.AddComponent<ui::RectTransform>().SetSizeDelta({100, 40});
    ok.AddComponent<ui::Image>();
    auto& tip = panel.AddComponent<NetWorkTip>();
    tip.SetContentText(&label.AddComponent<ui::Text>());
    tip.SetOKBtn(&ok.AddComponent<ui::Button>());

    int runs = 0;
    // The action captures the counter by reference, so the click below must come while this test's
    // locals are alive.
    tip.Show("The servers cannot be reached", [&] { ++runs; });
    EXPECT_EQ(label.GetComponent<ui::Text>()->GetText(), "The servers cannot be reached");
    Click({200, 150});
    EXPECT_FALSE(panel.IsActiveSelf());
    EXPECT_EQ(runs, 1);

    // Shown again without an action, its button only hides it.
    panel.SetActive(true);
    // The count staying at 1 shows that the first action is not kept for a later Show.
    tip.Show("Try again later", nullptr);
    Click({200, 150});
    EXPECT_FALSE(panel.IsActiveSelf());
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace qv::test
