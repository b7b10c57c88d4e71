/*
 * Drives the dropdown from scripts, clicks and C++, and compares the entity's component with the
 * engine control behind it. The fixture runs the Lua text in kDropdown, which builds a caption, a
 * hidden list and one row, and parents the result to the interface last. The component names its
 * parts by guid, and Bound() gives the ui::Dropdown that shows them. The last two tests use
 * WidgetTest directly, because they build their entities asleep and decide themselves when these
 * enter the world or wake.
 */
#include <gmock/gmock.h>

#include <fmt/format.h>

#include "core/object_model/entity_manager.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "resources/store/asset_counters.h"
#include "ui/containers/scroll_rect.h"
#include "ui/containers/scroll_view_parts.h"
#include "ui/containers/ui_panel.h"
#include "ui/containers/ui_viewport.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dropdown.h"
#include "ui/widgets/image.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/text.h"
#include "widget_test.h"

namespace qv::test {
namespace {

/// What the built-in dropdown holds, made as a script would: a caption and, hidden below it, the list with one row.
constexpr const char* kDropdown = R"(
    local function place(object, parent, anchorMin, anchorMax, pivot, size, at)
        object.AnchorMin, object.AnchorMax, object.Pivot = anchorMin, anchorMax, pivot
        object.SizeDelta, object.AnchoredPosition = size, at or Vector2(0, 0)
        object.Parent = parent
        return object
    end
    local dropdown = World.Create("UiDropdown")
    dropdown.Name, dropdown.AnchoredPosition = "Colour", Vector2(0, 50)
    local label = place(World.Create("UiText"), dropdown, Vector2(0, 0), Vector2(1, 1), Vector2(0.5, 0.5), Vector2(0, 0))
    local picture = place(World.Create("UiImage"), dropdown, Vector2(0, 0.5), Vector2(0, 0.5), Vector2(0.5, 0.5),
        Vector2(0, 0))
    local list = place(World.Create("UiImage"), dropdown, Vector2(0, 0), Vector2(1, 0), Vector2(0.5, 1), Vector2(0, 30),
        Vector2(0, -2))
    list.IsVisible = false
    local row = place(World.Create("UiButton"), list, Vector2(0, 1), Vector2(1, 1), Vector2(0.5, 1), Vector2(0, 30))
    local rowPicture = place(World.Create("UiImage"), row, Vector2(0, 0.5), Vector2(0, 0.5), Vector2(0.5, 0.5),
        Vector2(0, 0))
    local rowLabel = place(World.Create("UiText"), row, Vector2(0, 0), Vector2(1, 1), Vector2(0.5, 0.5), Vector2(0, 0))
    dropdown.Template, dropdown.CaptionText, dropdown.CaptionImage = list, label, picture
    dropdown.ItemText, dropdown.ItemImage = rowLabel, rowPicture
    dropdown:SetOptions({ "Red", "Green", "Blue" })
    dropdown.Parent = World.Find(...)
)";

class DropdownTest : public WidgetTest {
protected:
    DropdownTest() {
        // The script is wrapped in a function that is called with the interface's guid, which is
        // what the three dots in its last line receive. It goes in as an argument to the format,
        // so its own braces are not taken for placeholders.
        RunOnClient(fmt::format("(function(...) {} end)({})", kDropdown, gameUi->GetGuid()));
        original = gameUi->GetChild<QVUiDropdown>();
    }

    // Reads the text that the engine control shows, not the one stored in the caption entity. The
    // dropdown must be bound and have a caption.
    static std::string Caption(const QVUiDropdown& dropdown) {
        return dropdown.UiDropdown.Bound()->CaptionText()->GetText();
    }

    // Points at the dropdown that the script made; the entity is not owned by the fixture.
    QVUiDropdown* original;
};

TEST_F(DropdownTest, APickInACopyIsTheCopysAloneAndCountsFromOne) {
    ASSERT_TRUE(original);
    // Doubled braces come out as single ones after formatting, which the Lua table needs. The
    // handlers are connected to both dropdowns, so a pick that reached the wrong one would be
    // printed too.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local original = World.Find({})
        local copy = original:Clone(original.Parent)
        copy.AnchoredPosition = Vector2(0, -50)
        for _, dropdown in ipairs({{ original, copy }}) do
            dropdown.ValueChanged:Connect(function(option)
                print(dropdown == copy and "copy" or "original", option, dropdown.value)
            end)
        end
        print(copy.Template ~= original.Template, copy.Template.Parent == copy))",
                                      original->GetGuid())),
              "true\ttrue");
    // The clone is the newest child, so it is the last one.
    const auto* copy = gameUi->GetChildren().back()->As<QVUiDropdown>();
    ASSERT_TRUE(copy && copy != original);
    EXPECT_EQ(Caption(*copy), "Red");

    // The copy stands 50 below the centre at y = 150, so y = 100 hits it and misses the original,
    // which stands 50 above.
    Click({200, 100});
    ASSERT_TRUE(copy->UiDropdown.Bound()->IsExpanded());
    EXPECT_EQ(copy->UiDropdown.Bound()->Rows().size(), 3);
    // Taken after the list has opened, so that the comparison below covers the pick alone.
    const int64_t marked = copy->UiDropdown.Tag();
    // Lands in the second of the rows, which are 30 high and hang below the copy.
    Click({200, 38});
    // The event counts options from 1 and the value counts from 0, so the second row gives 2 and
    // 1.
    EXPECT_EQ(Output(), "copy\t2\t1");
    EXPECT_FALSE(copy->UiDropdown.Bound()->IsExpanded());
    EXPECT_EQ(Caption(*copy), "Green");
    EXPECT_EQ(copy->UiDropdown.Tag(), marked) << "a pick marks nothing";
    EXPECT_EQ(original->UiDropdown.value(), 0);
    EXPECT_EQ(Caption(*original), "Red");

    // A script's choice picks as the player does.
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).value = 2", original->GetGuid())), "original\t3\t2");
    // Value 2 is the third option, which the event reported as 3.
    EXPECT_EQ(Caption(*original), "Blue");
}

TEST_F(DropdownTest, TheOptionsFollowTheCountAndSkipEntriesWithoutTextOrPicture) {
    QVUiDropdownComponent& state = original->UiDropdown;
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (const auto& option : state.Bound()->Options()) shown.push_back(option.text);
        return shown;
    };
    // The dropdown shows three options, so five entries are cut to three, in the control and in
    // the stored list alike.
    state.OptionsList.Set({"a", "b", "c", "d", "e"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(state.OptionsList(), (std::vector<std::string>{"a", "b", "c"}));
    state.OptionsList.Set({"a", ""});
    state.DropdownItemCount.Set(4);
    // Entries missing up to the count of 4 are filled in as "Option 3" and "Option 4". An entry
    // that was written empty stays empty and is left out of the control.
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "Option 3", "Option 4"})) << "the second has no text";
    // The picture list grows with the count as well, padded with empty names.
    EXPECT_EQ(state.OptionsSpriteList(), (std::vector<std::string>{"", "", "", ""}));

    // A script's count is held between 1 and 50: 0 becomes 1, 80 becomes 50, and 7 is kept.
    for (const auto& [written, stored] : {std::pair{0, 1}, {80, 50}, {7, 7}}) {
        original->SetValueForLua(UiDropdownComponentIndex, 33, written);
        EXPECT_EQ(state.DropdownItemCount(), stored) << written;
    }
    original->SetValueForLua(UiDropdownComponentIndex, 17, 9.0f);
    EXPECT_EQ(state.ColorMultiplier(), 9) << "a dropdown's multiplier has no bounds";
}

TEST_F(DropdownTest, ScriptsReachItsListsNavigationAndTransition) {
    // These lists are indexed from 0, unlike Lua tables, so index 3 is the fourth entry. The count
    // is raised to 4 before the longer list is assigned, because with a count of 3 "Cyan" would be
    // cut off. The outputs of the two prints are joined by a bar.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local dropdown = World.Find({})
        local options = dropdown.OptionsList
        print(options.Count, options[0], dropdown.OptionsSpriteList.Count)
        options:Add("Cyan")
        dropdown.DropdownItemCount = 4
        dropdown.OptionsList = options
        dropdown.OptionsSpriteList = {{ "", "qvid://green", "", "" }}
        dropdown.Navigation = 2
        dropdown.Transition = 0
        print(dropdown.OptionsList[3], dropdown.OptionsSpriteList[1], dropdown.Navigation, dropdown.Transition))",
                                      original->GetGuid())),
              "3\tRed\t3|Cyan\tqvid://green\t2\t0");
    const ui::Dropdown& control = *original->UiDropdown.Bound();
    // The script's writes must reach the engine control too: four options, Navigation 2 as
    // Vertical and Transition 0 as None.
    EXPECT_EQ(control.Options().size(), 4u);
    EXPECT_EQ(control.Options()[3].text, "Cyan");
    EXPECT_EQ(control.GetNavigation().mode, ui::Navigation::Mode::Vertical);
    EXPECT_EQ(control.GetTransition(), ui::Transition::None);
    original->UiDropdown.Transition.Set(UITransition{3});
    EXPECT_EQ(control.GetTransition(), ui::Transition::Animation);
}

TEST_F(DropdownTest, TheFlatFunctionsReplaceItsListsOnlyWithTexts) {
    const int32_t guid = original->GetGuid();
    // {0} is the dropdown's guid and {1} the interface's, which is not a dropdown.
    const std::string code = fmt::format(R"(
        local h = ScriptApiHelper
        h.QVUI_SetUIDropDownOption({0}, {{ "One", "Two" }}, 2)
        h.QVUI_SetUIDropDownOptionSprite({0}, {{ "qvid://one" }}, 2)
        h.QVUI_SetUIDropDownOption({0}, {{}}, 2)
        h.QVUI_SetUIDropDownOptionSprite({0}, {{}}, 2)
        h.QVUI_SetUIDropDownOption({1}, {{ "Lost" }}, 2))",
                                         guid, gameUi->GetGuid());
    // The calls with an empty list and the one on the interface change nothing and print nothing.
    EXPECT_EQ(RunOnClient(code), "");
    // The lists keep as many entries as the dropdown shows, three here.
    EXPECT_THAT(original->UiDropdown.OptionsList(), testing::ElementsAre("One", "Two", testing::_));
    // One picture was given for three places, so the other two stay empty.
    EXPECT_THAT(original->UiDropdown.OptionsSpriteList(), testing::ElementsAre("qvid://one", "", ""));
}

TEST_F(DropdownTest, APartThatLeavesIsReleasedAndTakenBackWhenItReturns) {
    QVUiDropdownComponent& state = original->UiDropdown;
    auto* caption = original->Resolve<QVUiText>(state.CaptionText());
    ASSERT_TRUE(caption);
    // Noted beforehand, because the component drops the guid when the caption leaves.
    const int32_t guid = caption->GetGuid();
    caption->SetParent(gameUi);
    // Zero stands for no part.
    EXPECT_EQ(state.CaptionText(), 0);
    caption->SetParent(original);
    // Nothing sets the caption again: coming back below the dropdown is enough to restore the guid
    // and the binding.
    EXPECT_EQ(state.CaptionText(), guid);
    EXPECT_EQ(state.Bound()->CaptionText(), caption->UiText.Bound());
}

TEST_F(DropdownTest, WhileEditingTheCaptionKeepsItsAuthorsText) {
    QVUiDropdownComponent& state = original->UiDropdown;
    auto* caption = original->Resolve<QVUiText>(state.CaptionText());
    ASSERT_TRUE(caption);
    caption->UiText.Text.Set("Pick a colour");
    // Setting the same guid again still binds the caption anew, and this is the moment when the
    // shown text is replaced by the current choice.
    state.CaptionText.Set(caption->GetGuid());
    EXPECT_EQ(Caption(*original), "Red") << "while playing it shows the choice";

    QVAppService::sharedInstance().IsPlayingMode = PlayingMode::nonePlay;
    state.CaptionText.Set(caption->GetGuid());
    // The caption's own text was never overwritten by the choice, so binding it again can bring it
    // back.
    EXPECT_EQ(Caption(*original), "Pick a colour");
}

TEST_F(DropdownTest, WhileEditingTheListShowsAsItsAuthorLeftItAndWhilePlayingOnlyOpen) {
    QVUiDropdownComponent& state = original->UiDropdown;
    auto* list = original->Resolve<QVUiImage>(state.Template());
    ASSERT_TRUE(list && list->GetGameObject());
    const Node& node = *list->GetGameObject();
    // The list's own IsVisible and the mode together decide whether its node is active. Each
    // change is followed by setting the template again, which applies the two.
    list->UiRectTransform.IsVisible.Set(true);
    state.Template.Set(list->GetGuid());
    EXPECT_FALSE(node.IsActiveSelf()) << "while playing, a list that its author left shown is hidden until it opens";

    QVAppService::sharedInstance().IsPlayingMode = PlayingMode::nonePlay;
    state.Template.Set(list->GetGuid());
    EXPECT_TRUE(node.IsActiveSelf());
    list->UiRectTransform.IsVisible.Set(false);
    state.Template.Set(list->GetGuid());
    // The opposite case: while editing, a list that its author hid stays hidden.
    EXPECT_FALSE(node.IsActiveSelf());
}

TEST_F(DropdownTest, AScrollRectThatWakesBelowItBecomesItsList) {
    auto& list = MakeEntity<QVUiScrollRect>(CLIENT_OWNER);
    list.EnterWorld();
    // The guid is set while the list has no parent yet, so the control can take it only when
    // SetParent wakes the list below the dropdown.
    original->UiDropdown.Template.Set(list.GetGuid());
    list.SetParent(original);
    ASSERT_TRUE(list.GetGameObject());
    // The control knows its list by the rect transform of the node, so that is what is compared.
    EXPECT_EQ(original->UiDropdown.Bound()->Template(), ui::RectTransform::Of(*list.GetGameObject()));
}

// Asleep, each asks for its own pictures ahead of waking.
TEST_F(WidgetTest, ATextThatWakesAfterItsDropdownBecomesItsCaption) {
    // Built asleep, as a loaded map is: the dropdown wakes first and finds no caption to bind yet.
    auto& dropdown = MakeEntity<QVUiDropdown>(CLIENT_OWNER);
    dropdown.EnterWorld();
    auto& panel = MakeEntity<QVUiPanel>(CLIENT_OWNER);
    panel.EnterWorld();
    // The caption will lie two levels down, inside a panel, so the dropdown has to be found beyond
    // the direct parent.
    panel.SetParent(&dropdown);
    auto& caption = MakeEntity<QVUiText>(CLIENT_OWNER);
    caption.EnterWorld();
    caption.SetParent(&panel);
    // Only the guid is stored at this point, since neither entity is awake.
    dropdown.UiDropdown.CaptionText.Set(caption.GetGuid());
    // Joining the interface wakes the whole tree, and the caption has to bind itself when its turn
    // comes after the dropdown's.
    dropdown.SetParent(gameUi);
    ASSERT_TRUE(caption.IsActive);
    // Comparing the engine texts shows a real binding and not just a matching guid.
    EXPECT_EQ(dropdown.UiDropdown.Bound()->CaptionText(), caption.UiText.Bound());
}

TEST_F(WidgetTest, WidgetsFetchTheirPicturesWhenPreloaded) {
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    auto& dropdown = MakeEntity<QVUiDropdown>(CLIENT_OWNER);
    dropdown.UiImage.SourceImage.Set("qvid://dropdown-back");
    dropdown.UiDropdown.PressedSprite.Set("qvid://dropdown-pressed");
    dropdown.UiDropdown.DisabledSprite.Set("qvid://dropdown-disabled");
    auto& scroll = MakeEntity<QVUiScrollRect>(CLIENT_OWNER);
    scroll.UiImage.SourceImage.Set("qvid://scroll-back");
    auto& button = MakeEntity<QVUiButton>(CLIENT_OWNER);
    button.UiImage.SourceImage.Set("qvid://button-back");
    button.UiButton.HighlightedSprite.Set("qvid://button-highlighted");
    // A panel and a viewport show the built-in panel picture.
    auto& panel = MakeEntity<QVUiPanel>(CLIENT_OWNER);
    auto& viewport = MakeEntity<QVUiViewPort>(CLIENT_OWNER);
    auto& port = MakeEntity<QVUiScrollRectViewPort>(CLIENT_OWNER);
    port.UiImage.SourceImage.Set("qvid://port-back");
    auto& field = MakeEntity<QVUiInputField>(CLIENT_OWNER);
    field.UiImage.SourceImage.Set("qvid://field-back");
    field.UiInputField.PressedSprite.Set("qvid://field-pressed");
    field.UiInputField.HighlightedSprite.Set("qvid://field-highlighted");
    field.UiInputField.DisabledSprite.Set("qvid://field-disabled");

    // The numbers count each widget's background and the state pictures set above: the dropdown
    // has one background and two states, the button one and one, the field one and three.
    for (const auto& [entity, pictures] : {std::pair<QVEntity*, int>{&dropdown, 3},
                                           {&scroll, 1},
                                           {&button, 2},
                                           {&panel, 1},
                                           {&viewport, 1},
                                           {&port, 1},
                                           {&field, 4}}) {
        entity->EnterWorld();
        // The total runs on across all the widgets, so only the difference belongs to this one.
        // The panel and the viewport each add 1 for the same built-in picture, so it counts
        // requests and not distinct pictures.
        const int32_t before = AssetCountHelper::GetTotalNum();
        // The preload is asked for by guid, after the entity has entered the world but without
        // waking it below an interface.
        ObjectsAssetCountHelper::SetPreObjAsset(entity->GetGuid(), true);
        EXPECT_EQ(AssetCountHelper::GetTotalNum() - before, pictures) << entity->Name();
    }
}

}  // namespace
}  // namespace qv::test
