/*
 * Tests the links between UI controls and Lua for two kinds of panel: the editor's, whose buttons
 * and fields report to script functions, and the shop's, where a long press on an entry asks a
 * script for its detail. The fixture loads one script with the tables the panels call and with
 * helpers that add listeners. Whatever the script hears goes into the string heard, so a test
 * compares one text for content, order and number of calls. Because that string keeps growing,
 * later checks repeat the earlier entries unless a test empties it.
 */
#include <gmock/gmock.h>

#include "app/ui_kit/lua_panels/child_finger_event.h"
#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "app/ui_kit/lua_panels/lua_behaviour_for_studio.h"
#include "app/ui_kit/lua_panels/lua_dropdown.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "app/ui_kit/ui_kit_prefabs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"
#include "lua_panel_test.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

/// Panels of the editor and of the shop, whose Lua is a real state that notes what it hears.
class StudioPanels : public test::LuaPanelTest {
protected:
    StudioPanels() {
        BindLuaBehaviourForStudio(binder);
        lua.Run(R"(
            heard = ''
            function value() return heard end
            function note(text) heard = heard .. text .. ';' end
            EditorPanel = {
                Awake = function(panel, parts) note('Awake ' .. panel.name .. ' ' .. (parts == nil and 'alone' or 'parts')) end,
                Start = function() note('Start') end,
            }
            FrameworkShopUtil = {
                displayCommodityDetail = function(entry, image) note('detail ' .. entry .. ' ' .. image.name) end,
            }
            local function onClick(go) note('click ' .. go.name) end
            function addClick(panel, go) LuaBehaviourForStudio.Of(panel):AddClick(go, onClick) end
            function listen(panel, toggle, field, dropdown)
                local behaviour = LuaBehaviourForStudio.Of(panel)
                behaviour:AddToggleValueChangeEvent(toggle, function(go, on) note(go.name .. ' ' .. (on and 'on' or 'off')) end)
                behaviour:AddInputFieldValueChangedEvent(field, function(go, text) note(go.name .. ' ' .. text) end)
                behaviour:AddLuaDropDownDeleteEvent(dropdown, function(go, text) note('deleted ' .. text) end)
                behaviour:AddLuaDropDownValChangedEvent(dropdown, function(go, text) note('picked ' .. text) end)
            end
        )",
                "=test");
    }

    std::string Heard() { return lua::Ref::Global(lua, "value").Call<std::string>(); }
};

TEST_F(StudioPanels, TheEditorsPanelKeysButtonsByNameAndPassesOnItsControlsChanges) {
    Node& panel = Place("EditorPanel", {0, 0}, {400, 300}).GetNode();
    Node& left = Place("Left", {0, 0}, {200, 300}, &panel).GetNode();
    Node& right = Place("Right", {200, 0}, {200, 300}, &panel).GetNode();
    ui::Button& first = MakeButton("Ok", {20, 20}, left);
    ui::Button& second = MakeButton("Ok", {20, 20}, right);
    auto& behaviour = panel.AddComponent<LuaBehaviourForStudio>();
    test::StepFrames(1);
    EXPECT_EQ(Heard(), "Awake EditorPanel alone;Start;");

    lua::Ref::Global(lua, "addClick").Call(&panel, &first.GetNode());
    // Clicks are kept by the node's name, so a second "Ok" is refused with a script error even
    // though it is another node. The refused button stays without a listener: of the two clicks
    // below, one is heard.
    EXPECT_THROW(lua::Ref::Global(lua, "addClick").Call(&panel, &second.GetNode()), lua::ScriptException);
    Click({50, 35});
    Click({250, 35});
    EXPECT_EQ(Heard(), "Awake EditorPanel alone;Start;click Ok;");
    // Removed by its name, a click reaches nothing that was added at run time, by the panel or by other code.
    int others = 0;
    const Subscription other = second.onClick.Connect([&] { ++others; });
    // The name "Ok" leads to the entry that the first button made, so that one falls silent. The
    // listeners on the node passed in, the second button, are dropped too, including the one that
    // counts others.
    behaviour.RemoveClick(&second.GetNode());
    Click({50, 35});
    Click({250, 35});
    EXPECT_EQ(Heard(), "Awake EditorPanel alone;Start;click Ok;");
    EXPECT_EQ(others, 0);
    // The name is free again after the removal, so the same call that threw above now succeeds.
    lua::Ref::Global(lua, "addClick").Call(&panel, &second.GetNode());
    behaviour.ClearClick();
    Click({250, 35});
    EXPECT_EQ(Heard(), "Awake EditorPanel alone;Start;click Ok;");

    auto& toggle = Place("Sound", {0, 100}, {20, 20}, &left).GetNode().AddComponent<ui::Toggle>();
    auto& fieldRect = Place("Title", {0, 150}, {100, 20}, &left);
    auto& field = fieldRect.GetNode().AddComponent<ui::InputField>();
    field.SetTextComponent(&Place("Text", {0, 0}, {100, 20}, &fieldRect.GetNode()).GetNode().AddComponent<ui::Text>());
    Node& list = Place("Recent", {0, 200}, {100, 60}, &right).GetNode();
    auto& dropdown = list.AddComponent<LuaDropdown>();
    lua::Ref::Global(lua, "listen").Call(&panel, &toggle.GetNode(), &fieldRect.GetNode(), &list);
    // Brings the toggle to a known state, and the string is then emptied of whatever that noted,
    // so the SetIsOn(true) below is certain to be a change.
    toggle.SetIsOn(false);
    lua.Run("heard = ''", "=test");
    toggle.SetIsOn(true);
    field.SetText("map");
    // The dropdown's own listeners stay beside the panel's.
    int picks = 0;
    const Subscription own = dropdown.onValueChangedEvent.Connect([&](const std::string&) { ++picks; });
    // The events are raised directly, without building options or opening the list. The extra
    // listener hears "a" but not "b", which belongs to the delete event.
    dropdown.onValueChangedEvent.Emit("a");
    dropdown.onDeleteOptionEvent.Emit("b");
    EXPECT_EQ(Heard(), "Sound on;Title map;picked a;deleted b;");
    EXPECT_EQ(picks, 1);
}

/// A shop list: the switch on the list, and below it each entry in its own holder, with its picture.
class ShopList : public StudioPanels {
protected:
    ShopList() {
        Node& shop = Place("Shop", {0, 0}, {400, 300}).GetNode();
        shop.AddComponent<AvatarListSwitch>();
        for (const auto& [name, x] : {std::pair("Hat", 0.f), std::pair("Coat", 200.f)}) {
            // The inner Place makes the holder, named "HatGoods" or "CoatGoods", and the outer one
            // puts the entry in it. The detail is asked for by the holder's name, not the entry's.
            Node& entry = Place(name, {x, 0}, {100, 100},
                                &Place(std::string(name) + "Goods", {x, 0}, {100, 100}, &shop).GetNode())
                              .GetNode();
            entry.AddComponent<ui::Image>();
            Place("Image", {0, 0}, {50, 50}, &entry).GetNode().AddComponent<ui::Image>();
            // In the order of the loop: 0 is the hat, 1 the coat.
            entries.push_back(&entry.AddComponent<ChildFingerEvent>());
        }
    }

    /// Holds the press on the point for that long, then lets go.
    void Hold(Vector2 at, double seconds) {
        MoveTo(at);
        Press();
        // The press is still down on return. The caller calls Release itself, after any checks it
        // makes while the press is held.
        test::StepSeconds(seconds);
    }

    std::vector<ChildFingerEvent*> entries;
};

TEST_F(ShopList, HalfASecondsPressOpensTheEntrysDetailOnceAndOtherEntriesWaitMeanwhile) {
    test::StepFrames(1);
    // 0.45 and 0.55 seconds lie on either side of the half second a long press takes.
    Hold({50, 50}, 0.45);
    Release();
    EXPECT_EQ(Heard(), "");

    Hold({50, 50}, 0.55);
    EXPECT_EQ(Heard(), "detail HatGoods Image;");
    test::StepSeconds(1);
    EXPECT_EQ(Heard(), "detail HatGoods Image;") << "once until the press is lifted";
    Release();

    // While the hat holds the press, the coat's is ignored; lifting anywhere ends it.
    MoveTo({50, 50});
    Press();
    ui::PointerEventData data;
    // There is one simulated pointer and it is already down on the hat, so the coat's handler is
    // called directly to stand for a second press.
    entries[1]->OnPointerDown(data);
    EXPECT_FALSE(entries[1]->ifClickSelf);
    test::StepSeconds(0.6);
    EXPECT_EQ(Heard(), "detail HatGoods Image;detail HatGoods Image;");
    Release();
}

TEST_F(StudioPanels, AShopListFromATemplateAndTheEntriesCopiedFromItOpenTheirDetailOnALongPress) {
    RegisterUiKitPrefabs();
    // The list's switch, an entry holder whose entry carries the long press, and its picture: the entry copied by
    // the list's module must keep them.
    Node* shop = ui::BuildUiPrefab(R"({
        "name": "Shop", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 300],
        "components": [{"type": "AvatarListSwitch"}],
        "children": [{"name": "HatGoods", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                      "size": [100, 100],
                      "children": [{"name": "Hat", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
                                    "image": {"color": [1, 1, 1, 1], "raycastTarget": true},
                                    "components": [{"type": "ChildFingerEvent"}],
                                    "children": [{"name": "Image", "size": [50, 50], "image": {}}]}]}]
    })",
                                   "shop", &canvas->GetNode());
    ASSERT_NE(shop, nullptr);
    // Copied before any frame has run and then renamed and moved. The entry inside is still called
    // "Hat", so "CoatGoods" in the result shows that the name comes from the copy's own holder.
    Node& coat = shop->Find("HatGoods")->Clone(shop);
    coat.SetName("CoatGoods");
    ui::RectTransform::Of(coat)->SetAnchoredPosition({200, 0});
    test::StepFrames(1);
    for (const Vector2 at : {Vector2{50, 50}, Vector2{250, 50}}) {
        MoveTo(at);
        Press();
        test::StepSeconds(0.6);
        Release();
        // A frame between the presses lets the first one end before the next entry is pressed; the
        // two share one switch, which lets one entry hold the press at a time.
        test::StepFrames(1);
    }
    EXPECT_EQ(Heard(), "detail HatGoods Image;detail CoatGoods Image;");
}

}  // namespace
}  // namespace qv
