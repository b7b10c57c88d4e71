/*
 * Checks a popup with two views, a control that places itself from template values, and the
 * opening and closing of panels by name. The popup tests click the template's own buttons and then
 * read which nodes are active and which callbacks ran. Placing and closing take effect over a
 * frame, so those tests step before they look.
 */
#include "app/ui_kit/panels/popup_panel.h"
#include "app/ui_kit/lua_panels/panel_manager.h"

#include "engine/ui/ui_prefab.h"
#include "ui_kit_test.h"

namespace qv {
namespace {

class Popup : public UiKitTest {
protected:
    Popup() : popup(*ui::LoadUiPrefab("UIPrefabs/PopupPanel")->GetComponent<PopupPanel>()) {}

    Node& Root() const { return popup.GetNode(); }
    // The path must exist, since the result of Find is dereferenced at once.
    Node& Part(std::string_view path) const { return *Root().Find(path); }

    PopupPanel& popup;
    Node& related = Node::Create("Loading animation");
};

TEST_F(Popup, OkBringsTheRelatedObjectBackOnceAndCancelLeavesItHidden) {
    int oks = 0, cancels = 0;
    related.SetActive(false);
    popup.Show(
        "No server list. Try again?", [&] { ++oks; }, [&] { ++cancels; }, &related);
    EXPECT_TRUE(Part("Background/One").IsActiveSelf());
    EXPECT_FALSE(Part("Background/Two").IsActiveSelf());
    EXPECT_EQ(Part("Background/Content").GetComponent<ui::Text>()->GetText(), "No server list. Try again?");
    Click(Part("Background/One/OKBtn"));
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(related.IsActiveSelf());
    EXPECT_FALSE(Root().IsActiveSelf());
    // OK drops the related object after showing it; Cancel, further down, keeps it.
    EXPECT_EQ(popup.obj(), nullptr);

    // The maintenance view keeps the related object as it was: forgotten.
    Root().SetActive(true);
    popup.ShowMainTenance("Down for maintenance", nullptr);
    EXPECT_FALSE(Part("Background/One").IsActiveSelf());
    Click(Part("Background/Two/MaintainOkBtn"));
    EXPECT_TRUE(Root().IsActiveSelf()) << "the maintenance OK leaves the popup up";
    // Called directly because the OK button sits in view One, which is hidden now. It also shows
    // that an empty callback is accepted.
    popup.OnOKBtnClick();
    EXPECT_EQ(oks, 1) << "the maintenance notice replaced the callback with none";

    related.SetActive(false);
    Root().SetActive(true);
    popup.Show(
        "again", nullptr, [&] { ++cancels; }, &related);
    // The node really is spelled CanelBtn, and the path has to match it.
    Click(Part("Background/One/CanelBtn"));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(related.IsActiveSelf());
    EXPECT_EQ(popup.obj(), &related);
}

// A template places a control with the begin values that it leaves out at their defaults.
TEST_F(Popup, AControlStandsAtItsBeginPosition) {
    Node* made = ui::BuildUiPrefab(R"({"name": "Control", "size": [40, 40],
        "components": [{"type": "BaseController", "OffsetBeginX": 3}]})",
                                   "control", &handle->GetNode());
    ASSERT_TRUE(made);
    Node& control = *made;
    // A scale other than one, so that the check below proves placing resets it.
    control.SetLocalScale({2, 2, 2});
    auto* placed = control.GetComponent<BaseController>();
    ASSERT_TRUE(placed);
    test::StepFrames(1);
    EXPECT_EQ(placed->rectTransform.Get(), ui::RectTransform::Of(control));
    // The given offset of 3 adds to the 0.5 that y shows on its own, where the offset was left
    // out.
    EXPECT_EQ(ui::RectTransform::Of(control)->AnchoredPosition(), Vector2(3.5f, 0.5f));
    EXPECT_EQ(ui::RectTransform::Of(control)->SizeDelta(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(control.LocalScale(), Vector3::One());

    // A copy is placed the same way.
    Node& copy = control.Clone(&handle->GetNode());
    ASSERT_TRUE(copy.GetComponent<BaseController>());
    // Moves the copy away first; otherwise a position merely carried over by cloning would pass
    // the check.
    ui::RectTransform::Of(copy)->SetAnchoredPosition({0, 0});
    test::StepFrames(1);
    EXPECT_EQ(ui::RectTransform::Of(copy)->AnchoredPosition(), Vector2(3.5f, 0.5f));
}

TEST_F(UiKitTest, APanelClosedAndOpenedAgainInOneFrameIsOpenAfterIt) {
    const auto open = [] {
        std::vector<Node*> panels;
        for (Node* child : PanelManager::Parent().Children()) {
            // Nodes already marked destroyed can still be listed among the children, so they are
            // not counted as open.
            if (child->Name() == "PopupPanel" && !child->IsDestroyed()) panels.push_back(child);
        }
        return panels;
    };
    PanelManager::CreatePanel("Popup", {});
    PanelManager::CreatePanel("Popup", {});
    EXPECT_EQ(open().size(), 1u) << "made once";
    test::StepFrames(1);

    PanelManager::ClosePanel("Popup");
    // The closed panel must not count as the open one here, or no panel would be left after the
    // frame.
    PanelManager::CreatePanel("Popup", {});
    test::StepFrames(1);
    EXPECT_EQ(open().size(), 1u);
    PanelManager::ClosePanel("Popup");
    test::StepFrames(1);
    EXPECT_TRUE(open().empty());
}

}  // namespace
}  // namespace qv
