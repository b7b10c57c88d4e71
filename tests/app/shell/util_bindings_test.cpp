/*
 * Runs the shell's Lua utilities against real interface nodes and checks the effect from C++. The
 * fixture binds the modules, builds a small tree and defines Lua helper functions, which the tests
 * call by name with nodes, text or bytes as arguments. Tests of the host messages attach a
 * recording HostApp for as long as it is in scope and compare the calls it hears. Several tests
 * change process-wide state, such as AppConst, hooks and the log switch, and put it back
 * themselves. The last test uses a LuaManager of its own instead of the fixture.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/shell/bindings/bindings.h"
#include "app/shell/debug_line.h"
#include "app/shell/host/status_bar_manager.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/program/options.h"
#include "app/shell/util.h"
#include "app/ui_kit/behaviours/screen_behaviours.h"
#include "app/ui_kit/lua_panels/lua_handles.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/screen_rotation.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/settings.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_test.h"
#include "online/sync/client/client_network_service.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/lua_manager.h"
#include "support/console_capture.h"
#include "support/frames.h"

namespace qv {
namespace {

/// The application's Lua with the shell's utilities, over a small tree of interface nodes.
class UtilBindings : public ui::UiEventTest {
protected:
    // The bindings come before the script because its first line reads Luvrak.Util at once, not
    // when a function is called. Box and Icon are siblings below Panel, and Label lies inside Box,
    // which gives the lookups a child, a peer and a deeper descendant to find.
    UtilBindings() {
        BindUiKit(binder);
        BindUtil(binder);
        panel = &Place("Panel", {0, 0}, {200, 100}).GetNode();
        Node& box = Place("Box", {0, 0}, {50, 50}, panel).GetNode();
        Place("Label", {0, 0}, {50, 20}, &box).GetNode().AddComponent<ui::Text>();
        Place("Icon", {0, 0}, {20, 20}, panel).GetNode().AddComponent<ui::Image>();
        lua.Run(R"(
            local Util = Luvrak.Util
            function names(panel)
                local label = Util.RecursionFindChild(panel, "Label")
                local icon = Util.Peer(Util.Child(panel, "Box"), "Icon")
                return label.name .. " " .. icon.name .. " " .. (Util.Child(panel, "None") and "found" or "nil")
            end
            function spaced(label) Util.DisposeTextSpace(label, "a b  c") end
            function stretch(node) Util.RectTransformStretch(node) end
            function picture(node, name) Util.SetRawImageTextureFromLocal(node, name) end
            function copy(template, parent)
                local made = template:Instantiate(parent)
                return template.name .. " " .. made.name
            end
            function clear(node) Util.ClearChild(node) end
        )",
                "=test");
    }

    // Calls a global Lua function by its name and converts its result to Result; a call without a
    // Result is made for its effect only.
    template <class Result = void, class... Args>
    Result Lua(std::string_view function, const Args&... args) {
        return lua::Ref::Global(lua, function).Call<Result>(args...);
    }

    // The state is declared before the binder that is built on it, so it is also destroyed after
    // it.
    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
    Node* panel;
};

TEST_F(UtilBindings, APortraitKeeperUndoesALandscapeLockOnceAndThenLeavesTheScreenAlone) {
    int turns = 0;
    // The hook counts the turns and also makes them, since the screen has to be back in portrait
    // for the checks at the end.
    UiKitHooks::Get().turnToPortrait = [&] {
        ++turns;
        Util::ChangeScreenOrientationToPortrait();
    };
    panel->AddComponent<ChangeScreenOrientation>();
    // The keeper gets time to act before any lock, so that a turn made without need would be
    // counted.
    test::StepSeconds(2.5);
    EXPECT_EQ(turns, 0) << "a screen that was never locked";
    lua.Run("Luvrak.Util.ChangeScreenOrientationToLandscape()", "=test");
    EXPECT_FALSE(ScreenAutorotation::autorotateToPortrait);
    test::StepSeconds(3.5);
    // The hook outlives this test and holds a reference to the local `turns`, so it is emptied
    // before that variable goes.
    UiKitHooks::Get().turnToPortrait = {};
    // One turn in the whole 3.5 s shows that the keeper does not go on turning a screen that is
    // already free.
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(ScreenAutorotation::autorotateToPortrait && ScreenAutorotation::autorotateToPortraitUpsideDown);
    EXPECT_FALSE(ScreenAutorotation::autorotateToLandscapeLeft || ScreenAutorotation::autorotateToLandscapeRight);
}

TEST_F(UtilBindings, ANewWindowTitleIsLoggedWithTheEditionsTitleThatItFollows) {
    // The log switch, the edition and the account belong to the whole process. Each is exchanged
    // for a test value here and put back right after the script, before the result is compared.
    const bool logging = LogService::EnableLog.exchange(true);
    const std::string edition = std::exchange(AppConst().EditionType, "3");
    // The player's account, which a window of several players opened side by side shows until a map loads, is no
    // part of the title that a map's name makes.
    const std::string account = std::exchange(ProgramOptions::Current().account, "player1");
    const test::ConsoleCapture log;
    lua.Run(R"(SetWindowText.changeWindowTitle("Maze"))", "=test");
    LogService::EnableLog = logging;
    AppConst().EditionType = edition;
    ProgramOptions::Current().account = account;
    // The map's name is joined to the edition's title with a hyphen: "Quovale" and "Maze" make
    // "Quovale-Maze", and "player1" is not in it.
    EXPECT_THAT(log.Text(), testing::HasSubstr("$$$set windowsTile,titleName isMaze\ntitleName is:Maze\n"
                                               "$$$$$$$Quovale\nold project name is:Quovale\nnew project name "
                                               "is:Quovale-Maze\n"));
}

TEST_F(UtilBindings, TheModulesFindNodesBelowAndBeside) {
    // "None" names no child, so Util.Child gives nil and the script's last word is "nil" rather
    // than "found".
    EXPECT_EQ(Lua<std::string>("names", panel), "Label Icon nil");
}

TEST_F(UtilBindings, TheModulesLayOutFillAndClearNodes) {
    Node& label = *panel->Find("Box/Label");
    Lua("spaced", &label);
    // Each blank becomes a no-break space of its own, so the two blanks between b and c stay two.
    EXPECT_EQ(label.GetComponent<ui::Text>()->GetText(), "a\u00A0b\u00A0\u00A0c");

    Node& box = *panel->Find("Box");
    Lua("stretch", &box);
    test::StepFrames(1);
    // Box began as 50 by 50 and now has the full 200 by 100 of Panel, its parent.
    EXPECT_EQ(ui::RectTransform::Of(box)->GetRect().Size(), Vector2(200, 100));

    Node& icon = *panel->Find("Icon");
    Lua("picture", &icon, std::string("White"));
    const ui::Image& image = *icon.GetComponent<ui::Image>();
    ASSERT_TRUE(image.GetSprite());
    EXPECT_TRUE(image.GetSprite()->texture);

    // This has to come last, as it removes the nodes that label, box and icon refer to. They are
    // counted a frame later.
    Lua("clear", panel);
    test::StepFrames(1);
    EXPECT_EQ(panel->ChildCount(), 0);
}

TEST_F(UtilBindings, ATemplateThatLuaHoldsIsMadeIntoNodes) {
    const ByteView text = AsBytes(R"({"name": "Row", "size": [10, 10]})");
    // The template shares ownership of a copy of the bytes, so it does not depend on the view they
    // were read from.
    const UiTemplate row{"Row", std::make_shared<const Bytes>(text.begin(), text.end())};
    // The first name is read from the template and the second from the node made of it; the copy
    // takes the name without any suffix.
    EXPECT_EQ(Lua<std::string>("copy", row, panel), "Row Row");
    EXPECT_NE(panel->Find("Row"), nullptr);
}

TEST_F(UtilBindings, AskingForTheUserInfoSendsTheHostToItsRouteWithTheCallbackEscaped) {
    // HostApp::attached points at this object from its constructor to its destructor, so messages
    // reach it only within this test. It reads the first argument as text and throws if there is
    // none or if it has another type.
    struct Recorder final : HostApp {
        Recorder() { attached = this; }
        ~Recorder() { attached = nullptr; }
        void Call(std::string_view method, const Arguments& arguments) override {
            calls.push_back(std::string(method) + " " + std::get<std::string>(arguments.at(0)));
        }
        std::vector<std::string> calls;
    } host;
    BindHostApp(binder);
    lua.Run(R"(ScriptApiHelper.engineUserInfo("Got User&x=1"))", "test");
    // Escaping keeps the name one parameter value: the blank becomes %20, & becomes %26 and =
    // becomes %3D. Left plain, "&x=1" would read as a second parameter.
    EXPECT_THAT(host.calls,
                ::testing::ElementsAre("toAppForRoute /action/engineUserInfo?callbackFuncName=Got%20User%26x%3D1"));

    // What the user has read goes to a host only where it runs the lobby.
    host.calls.clear();
    AppConst().IMUserId = "ann";
    // The same call is made twice, before and after isPlatform is set, and only the second is
    // heard. What the host gets is the user's own id "ann", not the "bob" that the script passed.
    lua.Run(R"(ScriptApiHelper.IMMsgReadForApp("bob"))", "test");
    AppConst().isPlatform = true;
    lua.Run(R"(ScriptApiHelper.IMMsgReadForApp("bob"))", "test");
    AppConst() = {};
    EXPECT_THAT(host.calls, ::testing::ElementsAre("toAppForIMHaveRead ann"));
}

TEST_F(UtilBindings, AnIosHostHearsEachMessageThroughItsOwnFunction) {
    struct IosHost final : HostApp {
        IosHost() { attached = this; }
        ~IosHost() { attached = nullptr; }
        void Call(std::string_view function, const Arguments& arguments) override {
            std::string call(function);
            for (const auto& argument : arguments) {
                // Arguments are variants, so each is formatted by the type it holds: a bool prints
                // as true, a number as 4.
                call += " " + std::visit([](const auto& value) { return fmt::format("{}", value); }, argument);
            }
            calls.push_back(call);
        }
        // The kind decides which function names a message is sent under; the recorder above leaves
        // it at the default.
        Kind GetKind() const override { return Kind::Ios; }
        std::vector<std::string> calls;
    } host;
    BindHostApp(binder);
    lua.Run(R"(
        InterfaceForApp.DisplayWifi()
        InterfaceForApp.HidWifi()
        InterfaceForApp.VersionForApp("1.2")
        InterfaceForApp.toAppForRoute("/action/engineBoot")
        -- An Android host's own messages that an iOS host has no function for go nowhere.
        InterfaceForApp.hiddenPower()
        InterfaceForApp.toAppForRoute("/again")
        -- Nor can it end the program, which quits by itself.
        InterfaceForApp.KillApplication())",
            "test");
    // Seven script calls give six entries: DisplayWifi makes two, hiddenPower and KillApplication
    // make none, and the other four make one each.
    EXPECT_THAT(host.calls, ::testing::ElementsAre("Show true", "BarStyle 4", "Show false", "VersionForApp 1.2",
                                                   "Route /action/engineBoot", "Route /again"));
    EXPECT_TRUE(FrameLoop::IsQuitting());
}

TEST_F(UtilBindings, AnEmbeddedProgramTellsAnIosHostThroughItsFunctionsWithTheirArguments) {
    // The kind is a parameter so that one set of messages can be told to both hosts. Only one host
    // can be attached at a time, so each lives in a block of its own.
    struct Host final : HostApp {
        explicit Host(Kind kind) : kind(kind) { attached = this; }
        ~Host() { attached = nullptr; }
        void Call(std::string_view function, const Arguments& arguments) override {
            std::string call(function);
            for (const auto& argument : arguments) {
                call += " " + std::visit([](const auto& value) { return fmt::format("{}", value); }, argument);
            }
            calls.push_back(call);
        }
        Kind GetKind() const override { return kind; }
        Kind kind;
        std::vector<std::string> calls;
    };
    AppConst().isPlatSubmit = true;
    // Nine messages are told. The iOS host hears eight of them, as readiness is dropped, and the
    // Android host hears all nine.
    const auto tell = [] {
        InterfaceForApp::FilePathForApp("from", "to");
        InterfaceForApp::toAppForStartGame("7");
        InterfaceForApp::RequestRoomFailed("full");
        InterfaceForApp::toAppForUploadVideoDataErrorCode(1, 2);
        InterfaceForApp::toAppForBornEntityError("bad", 3);
        InterfaceForApp::toAppForUploadClothEntity("thumb", "cloth", "f1");
        InterfaceForApp::toAppForResourcesIsReadyOK();
        InterfaceForApp::DontStartGame();
        InterfaceForApp::QueryRecordLimit();
    };
    {
        Host ios(HostApp::Kind::Ios);
        tell();
        // Readiness has no function of an iOS host.
        EXPECT_THAT(ios.calls, ::testing::ElementsAre("PathForApp from to", "GameIDForApp 7", "GameFailedForApp full",
                                                      "UploadVideoDataErrorCode 1 2", "BornEntityError bad 3",
                                                      "UploadClothEntity thumb cloth f1", "ForQuitGameHandle",
                                                      "QueryRecordLimit"));
        // Every other message that an iOS host has a function for, each with its own arguments.
        ios.calls.clear();
        InterfaceForApp::GetServerInfoFailedForApp();
        InterfaceForApp::toAppForVersionType("beta");
        InterfaceForApp::releaseResourcesSucceed();
        InterfaceForApp::toAppForLogOutAccount();
        InterfaceForApp::toAppForEnterGame();
        InterfaceForApp::quitGame();
        InterfaceForApp::toAppForUploadVideoDataSucceed("f2", "a2");
        InterfaceForApp::toAppForUploadVideoEntity("thumb", "dance", "f3");
        InterfaceForApp::toAppForLeaveDisplayWindow();
        InterfaceForApp::toAppForClothTextureData("texture", "f4");
        InterfaceForApp::toAppForClothTextureDataFailed();
        InterfaceForApp::toAppForGoToUserDiyPage("scene9");
        InterfaceForApp::OutChangeCloth();
        InterfaceForApp::toAppForTakePhotoSucceed();
        InterfaceForApp::toAppForGetUserClothData();
        EXPECT_THAT(ios.calls, ::testing::ElementsAre(
                                   "GetServerInfoFailedForApp", "versionTypeStrForApp beta", "ReleasResourcesSucceed",
                                   "ForBeLogoutMsg", "EnterGame", "QuitGameForApp ", "UploadVideoDataSucceed f2 a2",
                                   "UploadVideoEntity thumb dance f3", "LeaveDisplayWindow",
                                   "ClothTextureData texture f4", "ClothTextureDataFailed", "GoToUserDiyPage scene9",
                                   "OutChangeClothForApp", "ForTakePhotoSucceed", "GetUserClothData"));
        ios.calls.clear();
        // Without a room, quitGame was heard above with an argument that prints as nothing, which
        // leaves the blank after its name. With room 42 the same call carries the number.
        ClientNetworkService::Singleton().matchInfo.roomId = 42;
        InterfaceForApp::quitGame();
        ClientNetworkService::Singleton().matchInfo = {};
        EXPECT_THAT(ios.calls, ::testing::ElementsAre("QuitGameForApp 42"));
    }
    {
        // An Android host hears the same messages by its activity's methods, and none of the iOS functions.
        Host android(HostApp::Kind::Android);
        tell();
        // Neither of these two may add an entry: the list below still holds just the nine messages
        // that were told.
        StatusBarManager::Route("/direct");
        StatusBarManager::Show(true);
        EXPECT_THAT(android.calls,
                    ::testing::ElementsAre("toAppForFilePath from to", "toAppForStartGame 7",
                                           "toAppForRequestRoomFailed full", "toAppForUploadVideoDataErrorCode 1 2",
                                           "toAppForBornEntityError bad 3", "toAppForUploadClothEntity thumb cloth f1",
                                           "toAppForResourcesIsReady true", "ForQuitGameHandle", "QueryRecordLimit"));
        // An Android host ends the program itself.
        InterfaceForApp::KillApplication();
        EXPECT_EQ(android.calls.back(), "ExitGame");
        // The program leaves its own loop running here, unlike with an iOS host, where the same
        // call makes it quit.
        EXPECT_FALSE(FrameLoop::IsQuitting());
    }
    // Puts back isPlatSubmit, and with it every other constant, for the tests that follow.
    AppConst() = {};
}

TEST_F(UtilBindings, TheModulesCallEachOtherByNameWithAndWithoutResults) {
    // CallMethod takes the module and the function as two names, CallMethodEx as one name with a
    // dot. Wrapping a call in #{...} counts its results, which is 0 both for a function that
    // returns nothing and for one that does not exist.
    lua.Run(R"(
        Shop = {}
        function Shop.Price(item, count) return item .. "!", count * 2 end
        function Shop.Note(text) Shop.noted = text end
        local Util = Luvrak.Util
        function results()
            local text, price = Util.CallMethod("Shop", "Price", "hat", 3)
            local none = #{Util.CallMethodEx("Shop.Note", "seen")}
            local missing = #{Util.CallMethod("Shop", "Absent")}
            return text .. " " .. price .. " " .. Shop.noted .. " " .. none .. " " .. missing
        end
    )",
            "=test");
    EXPECT_EQ(Lua<std::string>("results"), "hat! 6 seen 0 0");
}

TEST_F(UtilBindings, TextIsCutAtTheFirstCharacterThatPassesTheWidth) {
    Node& label = *panel->Find("Box/Label");
    ui::Text& text = *label.GetComponent<ui::Text>();
    text.SetFontSize(20);
    const ui::FontPtr font = ui::FontLibrary::Default();
    ASSERT_TRUE(font);
    // The width is measured with the font rather than written as a number, so the test holds for
    // whatever default font is loaded.
    const float two = font->Advance('a', 20) + font->Advance('b', 20);
    // The script reads `cut` and `shown` right after the call, so the callback has to run before
    // CalculateLengthOfText returns.
    lua.Run(R"(
        function fit(width, label, text)
            local cut, shown
            Luvrak.Util.CalculateLengthOfText(width, text, label, false, function(c, s) cut, shown = c, s end)
            return (cut and "true" or "false") .. " " .. shown
        end
    )",
            "=test");
    // Half a unit more than "ab" needs lets those two letters through, and c is the first to pass
    // the width. At 1000 nothing is cut and the flag is false.
    EXPECT_EQ(Lua<std::string>("fit", two + 0.5f, &label, std::string("abc")), "true ab");
    EXPECT_EQ(Lua<std::string>("fit", 1000.0f, &label, std::string("abc")), "false abc");
    // No width of its own is the label's.
    EXPECT_EQ(Lua<std::string>("fit", 0.0f, &label, std::string(40, 'w')).substr(0, 5), "true ");
}

TEST_F(UtilBindings, ACameraDrawsIntoATextureOfTheImagesSizeThatTheImageShows) {
    Node& eye = Node::Create("Eye");
    Node& icon = *panel->Find("Icon");
    // The camera is added first because the next call makes it draw into the new texture. The
    // release function reads the width afterwards to show whether the script's handle still has a
    // texture.
    lua.Run(R"(
        function target(node, image)
            Luvrak.Util.AddCamera(node)
            return Luvrak.Util.CreateRenderTextureAndSetToCameraWithRawImageRect(node, image)
        end
        function release(texture)
            Luvrak.Util.ReleaseRenderTexture(texture)
            return texture.width
        end
    )",
            "=test");
    const LuaTexture texture = Lua<LuaTexture>("target", &eye, &icon);
    const render::Camera* camera = eye.GetComponent<render::Camera>();
    ASSERT_TRUE(camera && texture.texture);
    EXPECT_EQ(camera->target, texture.texture);
    EXPECT_EQ(camera->background, render::Background::Color);
    // The texture takes its size from Icon, which was placed as 20 by 20.
    EXPECT_EQ(texture.texture->Size(), Vector2Int(20, 20));
    EXPECT_EQ(icon.GetComponent<ui::Image>()->GetSprite()->texture, texture.texture);
    // The script's hold goes; the camera and the image keep theirs.
    EXPECT_EQ(Lua<int>("release", texture), 0);
    EXPECT_EQ(camera->target, texture.texture);
    eye.Destroy();
}

TEST_F(UtilBindings, TagsLayersShadowsAndTheCanvasAreSetForAWholeSubtree) {
    Node& root = Node::Create("Root");
    Node& child = Node::Create("Child", &root);
    auto& line = child.AddComponent<render::LineRenderer>();
    root.AddComponent<ui::Canvas>();
    render::SetScreenSize({500, 1100});
    lua.Run(R"(
        function dress(root)
            Luvrak.Util.setTagLayer(root, "Marked", 5)
            Luvrak.Util.DisableShadow(root)
            Luvrak.Util.SetCanvasRadio(root)
        end
    )",
            "=test");
    Lua("dress", &root);
    // The script was given only the root, so values found on the child prove that the calls went
    // down the tree.
    EXPECT_EQ(child.Tag(), "Marked");
    EXPECT_EQ(child.Layer(), 5);
    EXPECT_FALSE(line.castsShadows || line.receivesShadows);
    const ui::CanvasScaler scaler = root.GetComponent<ui::Canvas>()->Scaler();
    EXPECT_EQ(scaler.referenceResolution, Vector2(500, 1000));
    EXPECT_EQ(scaler.matchWidthOrHeight, 0.5f);
    root.Destroy();
}

TEST_F(UtilBindings, AFreeScreenTurnsEveryWay) {
    // The lock comes first because it forbids portrait, so the check below cannot pass merely on
    // the state the screen started in.
    lua.Run("Luvrak.Util.ChangeScreenOrientationToLandscape() Luvrak.Util.ChangeScreenOrientationToFree()", "=test");
    EXPECT_TRUE(ScreenAutorotation::autorotateToPortrait && ScreenAutorotation::autorotateToLandscapeLeft);
    // The answer depends on the machine's network, so the two functions are only required to agree
    // with each other.
    EXPECT_EQ(lua::Ref::Global(lua, "Luvrak.Util.NetAvailable").Call<bool>(),
              lua::Ref::Global(lua, "Luvrak.Util.IsWifi").Call<bool>());
}

TEST_F(UtilBindings, ADrawnRayIsARedLineAlongItsDirectionForAMinute) {
    // The fixture does not bind the value types, and the script below needs Vector3.
    lua::BindValueTypes(binder);
    lua.Run("Luvrak.Util.DrawRay(Vector3(1, 2, 3), Vector3(0, 0, 5)) Luvrak.Util.Drawline(Vector3(), Vector3(1, 0, 0))",
            "=test");
    // Handles are kept instead of pointers because the nodes are destroyed during the test; a
    // handle to a node that is gone tests as false.
    std::vector<Handle<Node>> lines;
    for (Node* root : Scene::Active().Roots()) {
        if (root->Name() == "Debug Line") lines.emplace_back(*root);
    }
    ASSERT_EQ(lines.size(), 2u);
    const auto& ray = *lines[0]->GetComponent<render::LineRenderer>();
    // The second argument of DrawRay is a direction, not an end point: (1, 2, 3) plus (0, 0, 5)
    // ends at (1, 2, 8).
    EXPECT_EQ(ray.points, (std::vector<Vector3>{{1, 2, 3}, {1, 2, 8}}));
    EXPECT_EQ(ray.colors.Evaluate(0.5f), Color::Red());
    EXPECT_EQ(lines[1]->GetComponent<render::LineRenderer>()->colors.Evaluate(0.5f), Color::Black());
    // Stepping to one second before the limit and then two more checks both sides of it: the lines
    // are still there at first, and gone one second after the limit.
    test::StepSeconds(DebugLine::kShownSeconds - 1);
    EXPECT_TRUE(lines[0] && lines[1]);
    test::StepSeconds(2);
    EXPECT_FALSE(lines[0] || lines[1]);
}

TEST_F(UtilBindings, ImagesShowTheBuiltInStandInsOrTheDecodedPicture) {
    Node& icon = *panel->Find("Icon");
    // The sprite is looked up again at each call, because every one of the Lua functions may
    // replace it.
    const auto shownWidth = [&] { return icon.GetComponent<ui::Image>()->GetSprite()->texture->Width(); };
    lua.Run(R"(
        function head(node) Luvrak.Util.SetHeadRawImageTextureFromLocal(node) end
        function loading(node) Luvrak.Util.SetLoadingImage(node) end
        function picture(node, bytes) Luvrak.Util.SetRawImageTextureFromBuffer(node, bytes) end
    )",
            "=test");
    Lua("head", &icon);
    EXPECT_EQ(shownWidth(), render::LoadBuiltinTexture("icon_head_02")->Width());
    Lua("loading", &icon);
    EXPECT_EQ(shownWidth(), render::LoadBuiltinTexture("LoadingSprite/loading0")->Width());
    // Empty bytes are no error: the image falls back to a built-in picture.
    Lua("picture", &icon, Bytes{});
    EXPECT_EQ(shownWidth(), render::LoadBuiltinTexture("icon_map_big 1")->Width());
    // The picture is 3 pixels wide and 2 high, so a width of 3 shows that these bytes were decoded
    // and that width and height were not swapped.
    const Bytes png = render::Image(3, 2).EncodePng();
    Lua("picture", &icon, png);
    EXPECT_EQ(shownWidth(), 3);
    // A damaged picture leaves the one shown.
    Lua("picture", &icon, Bytes{1, 2, 3});
    EXPECT_EQ(shownWidth(), 3);
}

TEST(ApplicationLua, ACallByNameGivesTheFunctionsResults) {
    LuaManager application;
    LuaService::DoLuaString(application.State(), R"(
        Shop = {}
        function Shop.Price(item, count) return item .. "!", count * 2, nil, {} end
    )",
                            "=test");
    const ScriptValue::List results = application.CallFunction("Shop.Price", ScriptValue::List{"hat", 3});
    // The nil in third place counts as a result, so the list has four entries and the table after
    // it is not lost.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[1].Number(), 6);
    lua_State* L = application.State()->MainThread();
    // Pushed in order, the four results lie at -4 to -1 on the stack: the text, the number, nil
    // and the table.
    for (const ScriptValue& result : results) result.Push(L);
    EXPECT_EQ(lua::Get<std::string>(L, -4), "hat!");
    EXPECT_TRUE(lua_isnil(L, -2) && lua_istable(L, -1));
    // Takes off exactly the four values pushed above, so the stack is level again before the next
    // call.
    lua_pop(L, 4);
    // A name with no function behind it gives an empty list, the same as a function without
    // results.
    EXPECT_TRUE(application.CallFunction("Shop.Absent").empty());
}

}  // namespace
}  // namespace qv
