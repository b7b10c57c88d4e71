/*
 * Builds node trees from JSON descriptions and checks the result: references between nodes,
 * clicks, refused descriptions and one built-in prefab. The fixture's constructor registers Holder
 * before a test body runs, so a description can name it like the engine's own components. Build
 * hangs the tree under the fixture's canvas, which lets the failure test count what is left there.
 * The large kPanel description serves the first two tests; the broken ones are small and stand in
 * their own table.
 */
#include "engine/ui/ui_prefab.h"

#include "engine/ui/button.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

/// A behaviour of the kind that the application's panels carry: its fields name other nodes of its description.
class Holder final : public Component {
public:
    // Either pointer may be null: the Holder on Row names no fields, and its test expects a null
    // label.
    Holder(Text* label, Node* row) : label(label), row(row) {}

    Text* label;
    Node* row;
    // Recorded during OnCreate, because once Build has returned a test can no longer tell whether
    // the label was ready in time.
    bool sawLabelWhenCreated = false;
    // Counts calls of OnEnable; zero proves that an inactive node's Holder was made but not
    // enabled.
    int enables = 0;

private:
    // Compares the text as well as the pointer, so a label that exists but has not received its
    // content yet does not pass.
    void OnCreate() override { sawLabelWhenCreated = label && label->GetText() == "Hello"; }
    void OnEnable() override { ++enables; }
};

class UiPrefab : public UiEventTest {
protected:
    UiPrefab() {
        // Paths start below the top of the description, not at the node that holds the component:
        // Check names its own child as Body/Check/Mark.
        RegisterPrefabComponent("Holder", [](Node& node, const PrefabFields& fields) {
            node.AddComponent<Holder>(fields.ComponentAt<Text>("label"), fields.NodeAt("row"));
        });
    }

    Node* Build(std::string_view description) { return BuildUiPrefab(description, "test", &canvas->GetNode()); }
};

// The behaviour sits on the top and names parts made after it, depth first: the rounds make that work.
constexpr std::string_view kPanel = R"({
    "name": "Panel", "size": [300, 200],
    "components": [{"type": "Holder", "label": "Body/Label", "row": "Body/Row"}, {"type": "ToggleGroup"}],
    "children": [
        {"name": "Body", "children": [
            {"name": "Label", "text": {"text": "Hello", "size": 20}},
            {"name": "Row", "active": false, "components": [{"type": "Holder"}]},
            {"name": "Ok", "position": [0, -60], "size": [80, 30], "image": {"raycastTarget": true},
             "components": [{"type": "Button"}]},
            {"name": "Check", "image": {}, "children": [{"name": "Mark", "image": {}}],
             "components": [{"type": "Toggle", "graphic": "Body/Check/Mark", "group": "", "isOn": true}]},
            {"name": "List", "components": [{"type": "ScrollView", "content": "Body/List/Content",
                                             "verticalScrollbar": "Body/List/Bar", "horizontal": false}],
             "children": [{"name": "Content"},
                          {"name": "Bar", "image": {}, "components": [{"type": "Scrollbar", "direction": 2}]}]}
        ]}
    ]
})";

TEST_F(UiPrefab, ComponentsNameTheOtherNodesOfTheirDescription) {
    Node* panel = Build(kPanel);
    ASSERT_NE(panel, nullptr);
    const Holder* holder = panel->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->sawLabelWhenCreated);
    // Row is inactive, so both the description's path and Find have to reach inactive nodes.
    EXPECT_EQ(holder->row, panel->Find("Body/Row"));

    // A node described inactive makes its components without enabling them.
    const Holder* hidden = panel->Find("Body/Row")->GetComponent<Holder>();
    EXPECT_EQ(hidden->label, nullptr);
    EXPECT_EQ(hidden->enables, 0);
    EXPECT_FALSE(panel->Find("Body/Row")->IsActiveSelf());

    const Toggle* toggle = panel->Find("Body/Check")->GetComponent<Toggle>();
    EXPECT_EQ(toggle->GetGraphic(), panel->Find("Body/Check/Mark")->GetComponent<Image>());
    // The toggle is described as on, so the group on the top node must list it. ActiveToggles
    // gives non-const pointers, hence the cast.
    EXPECT_EQ(panel->GetComponent<ToggleGroup>()->ActiveToggles(), std::vector<Toggle*>{const_cast<Toggle*>(toggle)});

    const ScrollView* list = panel->Find("Body/List")->GetComponent<ScrollView>();
    // Content is described by its name alone; the view refers to the RectTransform of that node.
    EXPECT_EQ(list->Content(), RectTransform::Of(*panel->Find("Body/List/Content")));
    EXPECT_EQ(list->VerticalScrollbar(), panel->Find("Body/List/Bar")->GetComponent<Scrollbar>());
    EXPECT_FALSE(list->horizontal);
}

// The click lands on the centre of Ok: the screen's middle is (200, 150), and 150 - 60 = 90.
TEST_F(UiPrefab, AButtonOfADescriptionTakesClicks) {
    Node* panel = Build(kPanel);
    ASSERT_NE(panel, nullptr);
    test::StepFrames(1);
    int clicks = 0;
    const Subscription counting = panel->Find("Body/Ok")->GetComponent<Button>()->onClick.Connect([&] { ++clicks; });
    // The panel stands in the middle of the 400 by 300 screen; the button 60 below its middle.
    Click({200, 90});
    EXPECT_EQ(clicks, 1);
}

// A description can fail late: in the second case node A is valid and would exist, but it has no
// Text for the label. All cases share one canvas, so a node left by one would also fail the count
// of those after it.
TEST_F(UiPrefab, ABrokenDescriptionLeavesNothingBehind) {
    const struct {
        const char* what;
        const char* description;
    } cases[] = {
        {"a path to no node", R"({"components": [{"type": "Holder", "row": "Nowhere"}]})"},
        {"a node without the component", R"({"children": [{"name": "A"}],
                                             "components": [{"type": "Holder", "label": "A"}]})"},
        {"an unknown type", R"({"children": [{"name": "A", "components": [{"type": "Nothing"}]}]})"},
        {"a field of the wrong type", R"({"components": [{"type": "Slider", "minValue": "low"}]})"},
        {"a name outside a list", R"({"image": {"type": "round"}})"},
        {"a child that is no object", R"({"children": [3]})"},
        {"no JSON", R"({"children": )"},
    };
    for (const auto& broken : cases) {
        EXPECT_EQ(Build(broken.description), nullptr) << broken.what;
        EXPECT_EQ(canvas->GetNode().ChildCount(), 0) << broken.what;
    }
}

TEST_F(UiPrefab, TheBuiltInNamePlateStillLoads) {
    EXPECT_TRUE(HasUiPrefab("UIPrefabs/panelBlood"));
    EXPECT_FALSE(HasUiPrefab("UIPrefabs/NoSuchPanel"));
    Node* plate = LoadUiPrefab("UIPrefabs/panelBlood");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->Find("nameimage/Name")->GetComponent<Text>()->GetText(), "Avatar");
    // HasUiPrefab and LoadUiPrefab are asked about the same two names, so their answers have to
    // agree.
    EXPECT_EQ(LoadUiPrefab("UIPrefabs/NoSuchPanel"), nullptr);
}

}  // namespace
}  // namespace qv::ui
