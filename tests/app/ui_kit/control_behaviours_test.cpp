/*
 * Drives small interface behaviours with simulated pointer moves, clicks and stepped frames, and
 * reads the effect from texts, colours, positions and counters. The fixture binds the kit to a Lua
 * state and loads helper functions there, so some checks reach a component from the script side
 * and others call it directly. Scene type and session hooks are shared state, which the tests put
 * back when they are done. The last test needs no fixture and looks at the picture made for a QR
 * code.
 */
#include <gmock/gmock.h>

#include "app/session/game_session_hooks.h"
#include "app/ui_kit/behaviours/pointer_behaviours.h"
#include "app/ui_kit/behaviours/screen_behaviours.h"
#include "app/ui_kit/text/loading_labels.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/owner.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

const Color kLightBlue(96 / 255.0f, 179 / 255.0f, 1, 1);
const Color kWhite(1, 1, 1, 1);
// The labels start in this colour, which is neither the entered nor the left one, so a label that
// was not touched can be told from one that was.
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

class ControlBehaviours : public ui::UiEventTest {
protected:
    ControlBehaviours() {
        BindUiKit(binder);
        // The helpers look up globals such as CountDown when they are called, and the binding
        // above supplies them. freeze stops the count with 3 seconds left for resume to run out.
        // fill counts only drags reported with exactly true, and strip returns the name of the
        // node read back from _rect.
        lua.Run(R"(
            function freeze(node) local c = CountDown.Of(node) c.IsTrue = false c.Times = 3 end
            function resume(node) CountDown.Of(node).IsTrue = true end
            ends = 0
            function endsSoFar() return ends end
            function fill(list, bar)
                local cells = LoadGameCellSprite.Of(list)
                cells.bar = bar
                cells.luaDragFunction = function(atEnd) if atEnd == true then ends = ends + 1 end end
            end
            function endDrag(list) LoadGameCellSprite.Of(list):OnEndDrag() end
            function barOf(list) return LoadGameCellSprite.Of(list).bar end
            function nameMap(node)
                local label = MapNameUtil.Of(node)
                label.fontSize = 20
                label:SetMapName("A map with a long long name", true)
            end
            function strip(node, content)
                local moving = ChangeAnchoredPosition.Of(node)
                moving.sliderTime = 0.25
                moving._rect = content
                moving._viewPort = node
                moving:calWidth(content)
                return moving._rect.name
            end
            function step(node) ChangeAnchoredPosition.Of(node):ClickMoveBtn() end
        )",
                "=test");
    }

    // Calls a global Lua function by name. Nodes are passed as pointers, and a caller that wants a
    // result names its type, as in Lua<int>("endsSoFar").
    template <class Result = void, class... Args>
    Result Lua(std::string_view function, const Args&... args) {
        return lua::Ref::Global(lua, function).Call<Result>(args...);
    }
    // The scene type is static and outlives the fixture, so it goes back to 0 for the tests that
    // follow.
    ~ControlBehaviours() override { QVEntityManager::SetCurSceneType(0); }

    // The image gives the button a graphic for the pointer to hit.
    ui::Button& MakeButton(const std::string& name, Vector2 at, Vector2 size = {100, 50}) {
        ui::RectTransform& rect = Place(name, at, size);
        rect.GetNode().AddComponent<ui::Image>();
        return rect.GetNode().AddComponent<ui::Button>();
    }

    // Declared before the binder, which is built on it, and so destroyed after it.
    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
};

TEST_F(ControlBehaviours, ALabelLightsUpUnderThePointerOnlyInItsOwnWorld) {
    // owner is the world that the label belongs to, world the current one, and entered the colour
    // expected under the pointer. Owner 0 lights up in either world; a server label in the client
    // world stays grey.
    struct Case {
        int owner, world;
        Color entered;
    };
    for (const Case& c : {Case{0, SERVER_OWNER, kLightBlue}, Case{0, CLIENT_OWNER, kLightBlue},
                          Case{CLIENT_OWNER, CLIENT_OWNER, kLightBlue}, Case{SERVER_OWNER, CLIENT_OWNER, kGrey}}) {
        QVEntityManager::SetCurSceneType(c.world);
        ui::RectTransform& rect = Place("Label", {100, 100}, {100, 40});
        Node& label = Place("Words", {0, 0}, {100, 40}, &rect.GetNode()).GetNode();
        ui::Text& text = label.AddComponent<ui::Text>();
        text.SetColor(kGrey);
        rect.GetNode().AddComponent<ui::Image>();
        auto& change = rect.GetNode().AddComponent<MouseEnterColorChange>();
        change.owner = c.owner;
        int entered = 0, left = 0, clicked = 0;
        const Subscription onEnter = change.MouseEnterListenerEvent.Connect([&](ui::PointerEventData&) { ++entered; });
        const Subscription onExit = change.MouseExitListenerEvent.Connect([&](ui::PointerEventData&) { ++left; });
        change.OnClickText = [&] { ++clicked; };
        // This point lies outside the label, so the next move is a real entry.
        MoveTo({10, 10});
        MoveTo({150, 120});
        EXPECT_EQ(text.GetColor(), c.entered) << c.owner << " in " << c.world;
        Click({150, 120});
        MoveTo({10, 10});
        // Leaving sets white in all four cases, not the grey that the label began with, even where
        // entering changed nothing.
        EXPECT_EQ(text.GetColor(), kWhite) << c.owner << " in " << c.world;
        // The events and the click arrive in the refused world too; the owner check limits only
        // the light colour.
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(clicked, 1);
        // The next case puts its label in the same place, so this one must be gone at once and not
        // take its pointer events.
        rect.GetNode().DestroyImmediate();
    }
}

TEST_F(ControlBehaviours, AClickPassesThroughAGraphicThatCancelsIt) {
    ui::Button& below = MakeButton("Below", {100, 100});
    int clicks = 0;
    const Subscription clicked = below.onClick.Connect([&] { ++clicks; });
    // Placed after the button and spanning 50 to 350 by 50 to 250, the cover lies over all of it.
    // Both clicks hit the same point, so only the added component explains the different result.
    ui::RectTransform& cover = Place("Cover", {50, 50}, {300, 200});
    cover.GetNode().AddComponent<ui::Image>().SetRaycastTarget(true);
    Click({150, 120});
    EXPECT_EQ(clicks, 0) << "the cover takes the click";
    cover.GetNode().AddComponent<CancelUIClickEvent>();
    Click({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlBehaviours, AClickOnACloseAreaAsksTheApplicationToCloseItsSearch) {
    std::vector<std::string> called;
    // The hook captures a local vector and is stored in shared state, so it is cleared below
    // before the vector goes out of scope.
    GameSessionHooks::Get().callApplicationLua = [&](std::string_view module, std::string_view function,
                                                     const ScriptValue::List&) {
        called.push_back(std::string(module) + "." + std::string(function));
    };
    ui::RectTransform& area = Place("Area", {0, 0}, {400, 300});
    area.GetNode().AddComponent<ui::Image>();
    area.GetNode().AddComponent<UIClosePanel>();
    Click({200, 150});
    GameSessionHooks::Get().callApplicationLua = {};
    EXPECT_THAT(called, testing::ElementsAre("Game.CloseSearch"));
}

TEST_F(ControlBehaviours, AButtonTakesItsPlaceInItsParentAndKnowsItsLabel) {
    ui::RectTransform& parent = Place("Parent", {0, 0}, {400, 200});
    ui::RectTransform& rect = Place("Button", {0, 0}, {80, 30}, &parent.GetNode());
    Node& label = Place("Text", {0, 0}, {80, 30}, &rect.GetNode()).GetNode();
    ui::Text& text = label.AddComponent<ui::Text>();
    rect.GetNode().SetLocalScale({2, 2, 2});
    auto& button = rect.GetNode().AddComponent<ButtonController>();
    button.BeginX = 0.25f;
    button.BeginY = 1;
    button.OffsetBeginX = 10;
    button.OffsetBeginY = -20;
    // The fields are set before the first frame, since that is when the button is placed.
    test::StepFrames(1);
    EXPECT_EQ(button.ButtonText(), &text);
    // Each coordinate is the parent's size times Begin plus the offset: 400 * 0.25 + 10 = 110 and
    // 200 * 1 - 20 = 180. The scale of 2 given above is reset to 1.
    EXPECT_EQ(rect.AnchoredPosition3D(), Vector3(110, 180, 0));
    EXPECT_EQ(rect.GetNode().LocalScale(), Vector3(1, 1, 1));
}

TEST_F(ControlBehaviours, ASpinnerTurnsFiveDegreesAFrameWhateverTheFramesLength) {
    Node& spinner = Place("Spinner", {0, 0}, {10, 10}).GetNode();
    auto& rotation = spinner.AddComponent<UIRotation>();
    test::StepFrames(60, 1.0 / 60);
    // The angle adds up by -5 a frame: 60 frames give -300, and 30 more, each twice as long, still
    // add only -150.
    EXPECT_FLOAT_EQ(rotation.angleSpeed, -300);
    test::StepFrames(30, 1.0 / 30);
    EXPECT_FLOAT_EQ(rotation.angleSpeed, -450);
    EXPECT_NEAR(spinner.LocalRotation().EulerAngles().z, 270, 1e-3) << "-450 is 270";
}

TEST_F(ControlBehaviours, ACountDownHoldsItsButtonForAMinuteAndStartsAgainWhenShown) {
    ui::Button& send = MakeButton("Send", {0, 0});
    send.SetInteractable(false);
    Node& counter = Place("Count", {0, 100}, {100, 40}).GetNode();
    ui::Text& text = counter.AddComponent<ui::Text>();
    auto& countDown = counter.AddComponent<CountDown>();
    countDown.sendCodeBtn = &send;
    test::StepFrames(1, 0.1);
    // The label drops the fraction: 60 - 0.1 = 59.9 shows as 59s.
    EXPECT_EQ(text.GetText(), "59s");
    // 59.9 seconds have passed now, so a tenth is left and the button is still held; the next 0.2
    // seconds cross zero.
    test::StepSeconds(59.8);
    EXPECT_TRUE(counter.IsActiveSelf());
    EXPECT_FALSE(send.Interactable());
    test::StepSeconds(0.2);
    EXPECT_EQ(text.GetText(), "0s");
    EXPECT_FALSE(counter.IsActiveSelf());
    EXPECT_TRUE(send.Interactable());
    EXPECT_FALSE(countDown.IsTrue);

    // Shown again, without a button, and frozen from Lua.
    countDown.sendCodeBtn = nullptr;
    counter.SetActive(true);
    // Showing the counter again starts it anew from 60, although it had stopped itself with IsTrue
    // false.
    EXPECT_EQ(countDown.Times, 60);
    test::StepFrames(1, 0.5);
    EXPECT_EQ(text.GetText(), "59s");
    Lua("freeze", &counter);
    test::StepSeconds(5);
    // Times is already 3 here, but a stopped counter does not rewrite its label.
    EXPECT_EQ(text.GetText(), "59s");
    Lua("resume", &counter);
    // Slightly more than the 3 seconds that freeze left, so the count crosses zero.
    test::StepSeconds(3.1);
    EXPECT_FALSE(counter.IsActiveSelf()) << "hidden at zero, with no button to give back";
}

TEST_F(ControlBehaviours, AListTellsLuaOfADragThatEndsWithItsScrollbarAtZero) {
    Node& list = Place("List", {0, 0}, {100, 100}).GetNode();
    ui::RectTransform& barRect = Place("Bar", {100, 0}, {10, 100});
    auto& scrollbar = barRect.GetNode().AddComponent<ui::Scrollbar>();
    list.AddComponent<LoadGameCellSprite>();
    // This drag ends before a bar or a function has been set, and it must pass without an error.
    Lua("endDrag", &list);
    Lua("fill", &list, &barRect.GetNode());
    // A value just above zero must not count as the end; only the exact 0 adds one, so the total
    // below is 1.
    for (const float value : {0.0001f, 0.0f}) {
        scrollbar.SetValue(value);
        Lua("endDrag", &list);
    }
    EXPECT_EQ(Lua<int>("endsSoFar"), 1);
    EXPECT_EQ(Lua<Node*>("barOf", &list), &barRect.GetNode());
}

TEST_F(ControlBehaviours, LuaNamesAMapAndSlidesAStrip) {
    Node& name = Place("MapName", {0, 0}, {300, 40}).GetNode();
    name.AddComponent<MapNameUtil>();
    Lua("nameMap", &name);
    // The test adds only MapNameUtil to this node, yet a Text is there once the name has been set.
    const ui::Text& text = *name.GetComponent<ui::Text>();
    // The first 14 characters stay and three dots replace the rest.
    EXPECT_EQ(text.GetText(), "A map with a l...");
    EXPECT_EQ(text.FontSize(), 20);

    ui::RectTransform& view = Place("View", {0, 100}, {200, 50});
    ui::RectTransform& content = Place("Content", {0, 0}, {400, 50}, &view.GetNode());
    view.GetNode().AddComponent<ChangeAnchoredPosition>();
    // The strip is 400 wide in a view of 200, so it has room to slide. The returned name shows
    // that the component kept the node it was given.
    EXPECT_EQ(Lua<std::string>("strip", &view.GetNode(), &content.GetNode()), "Content");
    test::StepSeconds(0.6);
    Lua("step", &view.GetNode());
    test::StepSeconds(0.5);
    // A shorter step stops sooner, further from its aim.
    EXPECT_LT(content.AnchoredPosition().x, -100);
    EXPECT_GT(content.AnchoredPosition().x, -140);
    // The flag is down again after half a second, twice the sliderTime of 0.25, so the slide has
    // ended.
    EXPECT_FALSE(view.GetNode().GetComponent<ChangeAnchoredPosition>()->canMove);
}

TEST(QRCodeRecord, HoldsAPictureOfItsCodeAndItsSource) {
    const QRCode code = QRCode::Make(7, "https://example.org/map?id=7", 120);
    EXPECT_EQ(code.source, 7);
    ASSERT_TRUE(code.sprite && code.sprite->texture);
    // The last argument of Make is the side of the square picture in pixels.
    EXPECT_EQ(code.sprite->texture->Size(), Vector2Int(120, 120));
    const render::Image& picture = code.sprite->texture->GetImage();
    // Counts the pixels whose red value is in the darker half. Of 14400 pixels, between 2880 and
    // 11520 must be dark, which rules out a blank picture and a solid one without fixing the exact
    // pattern.
    int dark = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) dark += picture.At(x, y).r < 128;
    EXPECT_GT(dark, 120 * 120 / 5) << "modules are drawn";
    EXPECT_LT(dark, 120 * 120 * 4 / 5);
}

}  // namespace
}  // namespace qv
