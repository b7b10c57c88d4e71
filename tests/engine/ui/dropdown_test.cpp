#include "engine/ui/dropdown.h"

#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using testing::ElementsAre;

class DropdownTest : public UiEventTest {
protected:
    /// A caption of 160 by 30 at (100, 200), and a template below it whose row is 20 high.
    Dropdown& MakeDropdown() {
        Node& node = Place("Dropdown", {100, 200}, {160, 30}).GetNode();
        node.AddComponent<Image>();
        Dropdown& dropdown = node.AddComponent<Dropdown>();
        Text& caption = Place("Label", {0, 0}, {160, 30}, &node).GetNode().AddComponent<Text>();
        RectTransform& list = Place("Template", {0, -100}, {160, 100}, &node);
        list.GetNode().AddComponent<Image>();
        RectTransform& content = Place("Content", {0, 80}, {160, 20}, &list.GetNode());
        RectTransform& row = Place("Item", {0, 0}, {160, 20}, &content.GetNode());
        row.GetNode().AddComponent<Image>();
        row.GetNode().AddComponent<Toggle>();
        Text& label = Place("Item Label", {0, 0}, {160, 20}, &row.GetNode()).GetNode().AddComponent<Text>();
        dropdown.SetTemplate(&list);
        dropdown.SetCaptionText(&caption);
        dropdown.SetItemText(&label);
        dropdown.SetOptions({{"Option 1", nullptr}, {"Option 2", nullptr}, {"Option 3", nullptr}});
        return dropdown;
    }
};

TEST_F(DropdownTest, ACopyOpensItsOwnListAndAPickChangesOnlyTheCopy) {
    Dropdown& original = MakeDropdown();
    EXPECT_FALSE(original.Template()->GetNode().IsActiveSelf()) << "the template stays hidden";
    Node& copyNode = original.GetNode().Clone(&canvas->GetNode());
    auto& copy = *copyNode.GetComponent<Dropdown>();
    ASSERT_NE(copy.Template(), nullptr);
    EXPECT_TRUE(copy.Template()->GetNode().IsWithin(copyNode));
    RectTransform::Of(copyNode)->SetAnchoredPosition({100, 250});  // clear of the original's list

    std::vector<int> picks, originalPicks;
    const Subscription a = copy.onValueChanged.Connect([&](int value) { picks.push_back(value); });
    const Subscription b = original.onValueChanged.Connect([&](int value) { originalPicks.push_back(value); });
    Click({180, 265});
    ASSERT_TRUE(copy.IsExpanded());
    EXPECT_FALSE(original.IsExpanded());
    ASSERT_EQ(copy.Rows().size(), 3u);
    EXPECT_EQ(copy.Rows()[1]->GetComponentInChildren<Text>()->GetText(), "Option 2");
    EXPECT_TRUE(copy.Rows()[0]->GetComponent<Toggle>()->IsOn());

    // The first row fills the top 20 pixels of the list, just below the caption; the second the 20 below.
    Click({180, 250 - 20 - 10});
    EXPECT_THAT(picks, ElementsAre(1));
    EXPECT_EQ(copy.Value(), 1);
    EXPECT_EQ(copy.CaptionText()->GetText(), "Option 2");
    EXPECT_FALSE(copy.IsExpanded());
    EXPECT_EQ(original.Value(), 0);
    EXPECT_EQ(original.CaptionText()->GetText(), "Option 1");
    EXPECT_TRUE(originalPicks.empty());

    // A value set by the program notifies like a pick; a click beside the open list closes it.
    original.SetValue(2);
    EXPECT_THAT(originalPicks, ElementsAre(2));
    Click({180, 215});
    EXPECT_TRUE(original.IsExpanded());
    Click({380, 20});
    EXPECT_FALSE(original.IsExpanded());
    EXPECT_EQ(original.Value(), 2);
}

}  // namespace
}  // namespace qv::ui
