/*
 * Drives Lua-backed panels through injected pointer, key and frame steps and compares what their
 * Lua functions heard. The fixture's script appends each event to one Lua string, so a single
 * comparison checks both the calls and their order. Tests build a node tree, add the component,
 * wire it from C++ or Lua, act, and read the string back. A second fixture adds a dropdown with
 * its list and row template on top of that. Hooks are process-wide, so a test that points one at
 * its own locals replaces it before those locals go.
 */
#include <gmock/gmock.h>

#include "app/ui_kit/lua_panels/lobby_scene_util.h"
#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "app/ui_kit/lua_panels/lua_dropdown.h"
#include "app/ui_kit/lua_panels/touch_drag.h"
#include "app/ui_kit/text/ui_utils.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "core/runtime/config_files.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "lua_panel_test.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

using ::testing::ElementsAre;

/// A panel of buttons whose Lua module is a real Lua state: each module function that the panel calls records its
/// name, and clicks record the clicked node's name.
class LuaPanels : public test::LuaPanelTest {
protected:
    LuaPanels() {
        // The global heard grows by one "text;" per event. The name note is local to this chunk,
        // so a later script that wants it defines its own over the same global.
        lua.Run(R"(
            heard = ''
            function value(name) if name == 'heard' then return heard end return widths end
            local function note(text) heard = heard .. text .. ';' end
            TestPanel = {
                Awake = function(panel, parts) note('Awake ' .. panel.name .. ' ' .. parts.s_title.name) end,
                Start = function() note('Start') end,
            }
            function onClick(go) note('click ' .. go.name) end
            function addClick(panel, go) LuaBehaviour.Of(panel):AddClick(go, onClick) end
        )",
                "=test");
    }
    // The Lua function value knows "heard" by name and answers anything else with the global
    // widths, so another variable needs its own branch there.
    std::string Global(const char* name) { return lua::Ref::Global(lua, "value").Call<std::string>(name); }
    std::string Heard() { return Global("heard"); }
};

// The panel's children are placed before LuaBehaviour is added, because the key mapping is read
// straight after AddComponent, with no frame between. Box holds a second s_title to show that
// nested nodes are searched and that a repeated name yields one entry.
TEST_F(LuaPanels, ThePanelModuleHearsItsPartsAndClicksUntilTheyAreCleared) {
    Node& panel = Place("TestPanel", {0, 0}, {400, 300}).GetNode();
    Place("s_title", {0, 260}, {100, 40}, &panel);
    Node& deep = Place("Box", {200, 200}, {10, 10}, &panel).GetNode();
    Place("s_title", {0, 0}, {10, 10}, &deep);
    Place("btn_s_ok", {0, 0}, {10, 10}, &deep);
    Place("S_list", {0, 0}, {10, 10}, &deep);
    ui::Button& ok = MakeButton("Ok", {20, 20}, panel);
    auto& behaviour = panel.AddComponent<LuaBehaviour>();
    EXPECT_EQ(behaviour._keyMapping.size(), 2u) << "s_title once, and btn_s_ok; S_list is another name";
    // Of the two nodes named s_title, the panel's direct child is the one kept, not the one inside
    // Box.
    EXPECT_EQ(behaviour._keyMapping.at("s_title").Get()->Parent(), &panel);
    test::StepFrames(1);
    EXPECT_EQ(Heard(), "Awake TestPanel s_title;Start;");

    lua::Ref::Global(lua, "addClick").Call(&panel, &ok.GetNode());
    // A second AddClick for the same button throws and connects nothing more: the click below is
    // heard once, not twice.
    EXPECT_THROW(lua::Ref::Global(lua, "addClick").Call(&panel, &ok.GetNode()), lua::ScriptException);
    // The button covers x 20 to 80 and y 20 to 50, so this point is its centre.
    Click({50, 35});
    EXPECT_EQ(Heard(), "Awake TestPanel s_title;Start;click Ok;");
    // Cleared, the button's click reaches no released function.
    behaviour.ClearClick();
    Click({50, 35});
    EXPECT_EQ(Heard(), "Awake TestPanel s_title;Start;click Ok;");
    // After ClearClick the same button can be added again without the exception seen above.
    lua::Ref::Global(lua, "addClick").Call(&panel, &ok.GetNode());
    int othersHeard = 0;
    const Subscription other = ok.onClick.Connect([&] { ++othersHeard; });
    // RemoveClick goes by node and empties the button's whole listener list, so the C++ listener
    // connected just before is silenced along with the Lua one.
    behaviour.RemoveClick(&ok.GetNode());
    Click({50, 35});
    EXPECT_EQ(Heard(), "Awake TestPanel s_title;Start;click Ok;");
    EXPECT_EQ(othersHeard, 0) << "removing a click takes every listener of the button";

    // Its end lets the memory of the application state go.
    int cleared = 0;
    // The hook captures a local counter, so it is emptied again before the test returns.
    // DestroyImmediate makes the panel end at once, with no frame needed before the count is read.
    UiKitHooks::Get().clearMemory = [&] { ++cleared; };
    panel.DestroyImmediate();
    UiKitHooks::Get().clearMemory = {};
    EXPECT_EQ(cleared, 1);
}

// The openUrl hook collects addresses instead of opening a browser. The first page is asked for
// before the test sets a shipped folder, the second after, so the second shows ProductSiteUrl from
// the written file with "school/" appended.
TEST_F(LuaPanels, TheWebPagesAreTheProductSiteOfTheSettings) {
    std::vector<std::string> opened;
    LobbySceneUtil::GetHooks().openUrl = [&](const std::string& url) { opened.push_back(url); };
    LobbySceneUtil::OpenWebPage();
    const std::filesystem::path shipped = DataFolder() / "shipped";
    ASSERT_TRUE(
        WriteFileAtomically(shipped / "config_webSite.json", std::string(R"({"ProductSiteUrl": "https://a.test/"})")));
    ConfigFiles::SetShippedFolder(shipped);
    LobbySceneUtil::OpenWebPageOne();
    // The folder is withdrawn from the configuration before it is deleted, so no later lookup is
    // pointed at a missing directory.
    ConfigFiles::SetShippedFolder({});
    std::filesystem::remove_all(shipped);
    // The desktop opener goes back in place of the lambda, which refers to the local list.
    LobbySceneUtil::GetHooks().openUrl = UIUtils::OpenWithDesktop;
    EXPECT_THAT(opened, ElementsAre("https://www.quovale.com/", "https://a.test/school/"));
}

// ChangeLine acts on the state of the key at the moment of the call: without KeypadEnter held the
// text stays "hi", with it held one call appends one line break.
TEST_F(LuaPanels, ChangeLineAddsALineBreakWhileKeypadEnterIsHeld) {
    ui::RectTransform& rect = Place("Chat", {0, 0}, {200, 40});
    Node& label = Place("Text", {0, 0}, {200, 40}, &rect.GetNode()).GetNode();
    auto& field = rect.GetNode().AddComponent<ui::InputField>();
    field.SetTextComponent(&label.AddComponent<ui::Text>());
    field.SetLineType(ui::LineType::MultiLineNewline);
    field.SetText("hi");
    LobbySceneUtil::ChangeLine(&rect.GetNode());
    EXPECT_EQ(field.GetText(), "hi");
    input::inject::Press(input::KeyCode::KeypadEnter);
    // An injected press counts as held once a frame has processed it, hence the step and the
    // assertion before ChangeLine is called again.
    test::StepFrames(1);
    ASSERT_TRUE(input::IsHeld(input::KeyCode::KeypadEnter));
    LobbySceneUtil::ChangeLine(&rect.GetNode());
    EXPECT_EQ(field.GetText(), "hi\n");
    input::inject::Release(input::KeyCode::KeypadEnter);
    // The release needs a frame too, or the key would still be down for whatever runs next.
    test::StepFrames(1);

    int loggedOut = 0;
    LobbySceneUtil::GetHooks().loginOut = [&] { ++loggedOut; };
    // 10 and 6 are stored as their own digits, while after 41 the preference reads "6", as it did
    // the round before. The logout hook runs for each of the three calls, 41 included.
    for (const auto& [number, stored] : {std::pair(10, "10"), std::pair(6, "6"), std::pair(41, "6")}) {
        LobbySceneUtil::English(number);
        EXPECT_EQ(preferences::GetString("Language"), stored);
    }
    EXPECT_EQ(loggedOut, 3);
    LobbySceneUtil::GetHooks().loginOut = {};
}

// The pad spans 200 by 100 from the origin, so the press, both moves and the release stay over one
// node. The key node gets no drop function and shows the other ending, where the press is never
// finished.
TEST_F(LuaPanels, ATouchDragHandsItsDragAndDropToLuaAndWithoutADropFunctionKeepsWaiting) {
    // Each closure looks up the global heard when it runs, which lets the test empty it later
    // without wiring the functions again. The result of hand tells whether Of finds the component
    // that Add returned.
    lua.Run(R"(
        local function note(text) heard = heard .. text .. ';' end
        function hand(go, withDrop)
            local touch = TouchDrag.Add(go)
            touch.luaBeganDragFunction = function(x, y) note('began ' .. x .. ',' .. y) end
            touch.luaDragFunction = function(dx, dy) note('drag ' .. dx .. ',' .. dy) end
            touch.luaEndDragFunction = function() note('end') end
            if withDrop then touch.luaDropClickFunction = function() note('drop') end end
            return TouchDrag.Of(go) == touch
        end
    )",
            "=test");
    Node& pad = Place("Pad", {0, 0}, {200, 100}).GetNode();
    pad.AddComponent<ui::Image>();
    EXPECT_TRUE(lua::Ref::Global(lua, "hand").Call<bool>(&pad, true));
    MoveTo({50, 50});
    Press();
    MoveTo({80, 50});
    // The beginning is reported at the first move, 80,50, not at the press. The first step is
    // still measured from the press, 80 - 50 = 30, and this one from the previous move, 90 - 80
    // and 60 - 50, giving 10,10.
    MoveTo({90, 60});
    EXPECT_TRUE(pad.GetComponent<TouchDrag>()->Drop);
    Release();
    // The release over the object it was pressed on is a click as well, which begins again before the drop.
    EXPECT_EQ(Heard(), "began 80,50;drag 30,0;drag 10,10;began 90,60;end;drop;");
    EXPECT_FALSE(pad.GetComponent<TouchDrag>()->Drop);

    // A click is a press that waits for its release too; with nobody to tell of the drop it goes on waiting.
    Node& key = Place("Key", {250, 0}, {100, 100}).GetNode();
    key.AddComponent<ui::Image>();
    lua::Ref::Global(lua, "hand").Call(&key, false);
    lua.Run("heard = ''", "=test");
    Click({300, 50});
    EXPECT_EQ(Heard(), "began 300,50;");
    // Further frames do not end the wait: Drop stays true while no drop function is set.
    test::StepFrames(2);
    EXPECT_TRUE(key.GetComponent<TouchDrag>()->Drop);
    // A module may start a press itself.
    lua.Run("function press(go) TouchDrag.Of(go):OnPointerClick(7, 8) end", "=test");
    // Begins anew at 7,8 although the earlier click is still waiting; Drop being true does not
    // block it.
    lua::Ref::Global(lua, "press").Call(&key);
    EXPECT_EQ(Heard(), "began 300,50;began 7,8;");
}

// Both widths are requested while both nodes exist, then one node is destroyed before the report
// is due. Half a second of frames outlasts the delay, and the destroyed node's 80 never arrives.
TEST_F(LuaPanels, AWidthIsReportedLaterOnlyForANodeThatStillExists) {
    lua.Run("widths = '' function width(w) widths = widths .. w .. ';' end", "=test");
    Node& kept = Place("Kept", {0, 0}, {120, 10}).GetNode();
    Node& gone = Place("Gone", {0, 0}, {80, 10}).GetNode();
    LobbySceneUtil::Calcutewidth(&kept, lua::Ref::Global(lua, "width"));
    LobbySceneUtil::Calcutewidth(&gone, lua::Ref::Global(lua, "width"));
    gone.Destroy();
    test::StepSeconds(0.5);
    EXPECT_EQ(Global("widths"), "120;");
}

/// A dropdown on a search field whose parts are made but not yet given to it: the list and an entry template.
class Dropdowns : public LuaPanels {
protected:
    // The row serves as a template and is switched off, so it does not show as an entry itself.
    // Its label, delete button and toggle are hung on the LuaDropdownItem here, which is how tests
    // later reach them through dropdown.items.
    Dropdowns()
        : rect(Place("Search", {0, 250}, {200, 40})),
          field(rect.GetNode().AddComponent<ui::InputField>()),
          root(Place("List", {0, 0}, {200, 240}).GetNode()),
          row(Place("Row", {0, 0}, {200, 30}, &canvas->GetNode()).GetNode()) {
        field.SetTextComponent(&Place("Text", {0, 0}, {200, 40}, &rect.GetNode()).GetNode().AddComponent<ui::Text>());
        row.SetActive(false);
        auto& item = row.AddComponent<LuaDropdownItem>();
        item.itemText = &Place("Label", {0, 0}, {150, 30}, &row).GetNode().AddComponent<ui::Text>();
        item.deleteBtn = &MakeButton("Delete", {150, 0}, row);
        item.toggle = &row.AddComponent<ui::Toggle>();
    }

    // Members are initialised in this order, and field and dropdown are both built from rect, so
    // rect has to stay first.
    ui::RectTransform& rect;
    ui::InputField& field;
    Node& root;
    Node& row;
    // Added before the constructor body fills the row. Its inputField, itemRootObj and itemObj are
    // left for each test to set, from C++ or from Lua.
    LuaDropdown& dropdown = rect.GetNode().AddComponent<LuaDropdown>();
};

// Entries are added while the list is hidden, and Show reveals it. Picking and deleting both hide
// it again, which is why Show is repeated before the next action.
TEST_F(Dropdowns, TheDropdownListsNewestFirstAndPicksOrDeletesEntries) {
    dropdown.inputField = &field;
    dropdown.itemRootObj = &root;
    dropdown.itemObj = &row;
    std::vector<std::string> picked, deleted;
    // Detach keeps the handlers connected without a Subscription object to hold.
    dropdown.onValueChangedEvent.Connect([&](const std::string& text) { picked.push_back(text); }).Detach();
    dropdown.onDeleteOptionEvent.Connect([&](const std::string& text) { deleted.push_back(text); }).Detach();
    root.SetActive(false);

    dropdown.Add("a");
    dropdown.Add("b");
    test::StepFrames(1);
    ASSERT_EQ(dropdown.items.size(), 2u);
    EXPECT_EQ(dropdown.items[0]->itemText->GetText(), "b");
    EXPECT_EQ(dropdown.items[1]->itemText->GetText(), "a");
    dropdown.Show();
    EXPECT_TRUE(root.IsActiveSelf());

    // Index 1 is the older entry, "a". Switching its toggle on writes the text into the field,
    // raises the event and closes the list.
    dropdown.items[1]->toggle->SetIsOn(true);
    EXPECT_EQ(field.GetText(), "a");
    EXPECT_THAT(picked, ElementsAre("a"));
    EXPECT_FALSE(root.IsActiveSelf());

    dropdown.Show();
    dropdown.items[0]->deleteBtn->Press();
    EXPECT_THAT(deleted, ElementsAre("b"));
    ASSERT_EQ(dropdown.itemDatas.size(), 1u);
    EXPECT_EQ(dropdown.itemDatas[0].text, "a");
    EXPECT_FALSE(root.IsActiveSelf());
    dropdown.Add("a");
    EXPECT_EQ(dropdown.itemDatas.size(), 2u) << "no check for twins";
}

TEST_F(Dropdowns, LuaWiresADropdownThatNoTemplateWired) {
    // Lua assigns plain nodes and functions to the dropdown's fields. For inputField the node is
    // resolved to its InputField component, yet reading it back still offers the node's name.
    lua.Run(R"(
        function wire(go, root, row)
            local list = LuaDropdown.Of(go)
            list.inputField = go
            list.itemRootObj = root
            list.itemObj = row
            list.onValueChangedEvent = function(text) heard = heard .. 'picked ' .. text .. ';' end
            list.onDeleteOptionEvent = function(text) heard = heard .. 'deleted ' .. text .. ';' end
            list:Add('a')
            list:Add('b')
            return list.inputField.name .. ' ' .. list.itemRootObj.name .. ' ' .. list.itemObj.name .. ' '
                .. (list.onValueChangedEvent and 'set' or 'unset')
        end
        function rewire(go)
            local list = LuaDropdown.Of(go)
            list.onValueChangedEvent = list.onValueChangedEvent
            list.onDeleteOptionEvent = nil
        end
    )",
            "=test");
    EXPECT_EQ(lua::Ref::Global(lua, "wire").Call<std::string>(&rect.GetNode(), &root, &row), "Search List Row set");
    EXPECT_EQ(dropdown.inputField.Get(), &field);
    ASSERT_EQ(dropdown.items.size(), 2u);
    dropdown.Show();
    dropdown.items[1]->toggle->SetIsOn(true);
    EXPECT_EQ(field.GetText(), "a");
    dropdown.Show();
    dropdown.items[0]->deleteBtn->Press();
    EXPECT_EQ(Heard(), "picked a;deleted b;");
    // Set again or cleared, the Lua handler replaces the one before instead of adding to it.
    lua::Ref::Global(lua, "rewire").Call(&rect.GetNode());
    // The deletion of "b" left "a" at index 0. Setting the handler to itself must not double it,
    // so one more "picked a;" is heard. The delete handler is nil, so the last deletion is silent
    // but still removes the entry.
    dropdown.Show();
    dropdown.items[0]->toggle->SetIsOn(true);
    dropdown.Show();
    dropdown.items[0]->deleteBtn->Press();
    EXPECT_EQ(Heard(), "picked a;deleted b;picked a;");
    EXPECT_TRUE(dropdown.itemDatas.empty());
}

}  // namespace
}  // namespace qv
