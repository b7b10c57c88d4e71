/*
 * Steps a client through its screens and, at each stage, resizes the canvas through the sizes of
 * kScreens and expects the helpers of screen_overlaps.h to return empty lists of problems. The
 * first test lays out the built-in templates one by one, the second goes through the messages that
 * a sign-in can raise, and the third plays one long session against a server process. In that
 * session each stage starts from what the one before left, so panels are closed, lists emptied and
 * the canvas size put back before the next click.
 */
#include <filesystem>

#include "app/chat/chat_panel.h"
#include "app/chat/friends_panel.h"
#include "app/shell/login_client.h"
#include "app/shell/screen_overlaps.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/loading_view.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/runtime/app_const.h"
#include "engine/input/inject.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_prefab.h"
#include "online/social/friends_state.h"
#include "scenarios/process.h"

namespace qv {
namespace {

using ::testing::IsEmpty;

/// From a window of two players side by side to a full one, and a phone on its side.
constexpr Vector2Int kScreens[] = {{632, 356}, {960, 540}, {1280, 720}, {1920, 1080}, {2340, 1080}};

/// A client in this process that goes through every screen of a player's way, from the login into a game and its
/// menus, and lays each out at every size.
class ScreensLayout : public test::LoginClient {
protected:
    // The canvas size is static state, so it is put back for whichever test runs next in this
    // process.
    ~ScreensLayout() override { ui::Canvas::SetScreenSize({1280, 720}); }

    // The node that the templates are loaded under; given as a root, it has all the panels below
    // it checked against each other.
    static Node& Interface() { return UIGameObjectHandle::Instance()->GetNode(); }

    /// What overlaps on the screen of that name, at each size, with the roots' items checked against each other.
    static void ExpectNoOverlaps(const std::string& screen, std::initializer_list<Node*> roots) {
        for (const Vector2Int size : kScreens) {
            ui::Canvas::SetScreenSize(size);
            // The rectangles come from the layout of a frame, so frames have to run after the
            // resize or the previous size would be measured.
            test::StepFrames(2);
            EXPECT_THAT(test::OverlapsOf(roots), IsEmpty()) << screen << " at " << size.x << "x" << size.y;
            for (Node* root : roots) {
                // OffScreen takes a reference, so a null root is passed over here. Whether the
                // panel exists is settled elsewhere, by the caller's ASSERT_NE or by ExpectOpaque.
                if (root) EXPECT_THAT(test::OffScreen(*root), IsEmpty()) << screen << " at " << size.x << "x" << size.y;
            }
        }
        // The clicks that follow are aimed at the layout of 1280x720, which needs a frame to come
        // back into force.
        ui::Canvas::SetScreenSize({1280, 720});
        test::StepFrames(1);
    }

    /// A dialogue or panel over the game, whose every text must lie on an opaque backing of its own.
    static void ExpectOpaque(const std::string& screen, Node* root) {
        // A fatal assertion returns from this helper only: it keeps the null from being
        // dereferenced below, and the calling test goes on.
        ASSERT_NE(root, nullptr) << screen;
        EXPECT_THAT(test::SeeThrough(*root), IsEmpty()) << screen << " lets the game show through";
    }

    /// A message over the login, at each size: wholly on the screen, readable on its own backing, hit before the
    /// login's controls, which it covers, and its OK button hit first at the button's middle.
    static void ExpectAMessageOver(Node& login, PopupPanel& popup, const std::string& what) {
        Node& ok = *popup.GetNode().Find("Background/One/OKBtn");
        for (const Vector2Int size : kScreens) {
            ui::Canvas::SetScreenSize(size);
            test::StepFrames(2);
            const std::string where = fmt::format("{} at {}x{}", what, size.x, size.y);
            EXPECT_THAT(test::OffScreen(popup.GetNode()), IsEmpty()) << where;
            EXPECT_THAT(test::OverlapsOf({&popup.GetNode()}), IsEmpty()) << where;
            EXPECT_THAT(test::SeeThrough(popup.GetNode()), IsEmpty()) << where;
            // The node that a press at the middle of the given node would reach first, or null
            // where nothing is hit. The centre is taken anew at each call, as it moves with the
            // screen size.
            const auto firstHit = [](const Node& node) {
                const std::vector<ui::RaycastResult> hits =
                    ui::EventSystem::Current().RaycastAll(test::ScreenCentreOf(node));
                return hits.empty() ? nullptr : hits.front().node.Get();
            };
            Node* atOk = firstHit(ok);
            // The hit may be a child of the button, such as its label, so being within it is
            // enough.
            EXPECT_TRUE(atOk && atOk->IsWithin(ok)) << where;
            for (const char* control : {"Body/Name", "Body/Password", "Body/Enter"}) {
                Node* hit = firstHit(*login.Find(control));
                // The ray goes through the login control's own middle, yet the first hit has to
                // belong to the message; a hit on the control would mean that it can still be
                // pressed underneath.
                EXPECT_TRUE(hit && hit->IsWithin(popup.GetNode())) << where << ": " << control << " shows through";
            }
        }
        ui::Canvas::SetScreenSize({1280, 720});
        test::StepFrames(1);
    }

    // Its fatal assertion ends only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void SignIn() {
        ASSERT_TRUE(test::StepUntil([] { return Shown<LoginView>() != nullptr; }, 60)) << log.Text();
        Type("ann", "ann's secret");
        Shown<LoginView>()->SignIn();
    }
};

TEST_F(ScreensLayout, EveryBuiltInTemplateLaysOutAloneWithoutOverlapsAtEverySize) {
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Shown<LoginView>()->GetNode().SetActive(false);
    // Two levels up from the sample map, then down again: a map at /a/maps/sample gives
    // /a/builtin/UIPrefabs.
    const std::filesystem::path folder =
        std::filesystem::path(QV_SAMPLE_MAP).parent_path().parent_path() / "builtin/UIPrefabs";
    int laidOut = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        // The stem is the name to load by, so a file Foo.ext is loaded as "UIPrefabs/Foo". The
        // folder itself is the list, and a template added to it is tested without a change here.
        const std::string name = file.path().stem().string();
        Node* panel = ui::LoadUiPrefab("UIPrefabs/" + name, &Interface());
        ASSERT_NE(panel, nullptr) << name;
        panel->SetActive(true);
        ExpectNoOverlaps(name, {panel});
        // Removed at once rather than later, so that it is gone before the next template is loaded
        // under the same parent.
        panel->DestroyImmediate();
        ++laidOut;
    }
    // With an empty or wrong folder the loop would check nothing and still pass.
    EXPECT_GT(laidOut, 30);
}

TEST_F(ScreensLayout, WhatTheLoginSaysOfAMissingOrRefusedSignInLiesOverItAndThenTheLoginSignsIn) {
    PublishCrates();
    // The only account made here; the cases below rely on ann being taken and on this being the
    // right password.
    ASSERT_TRUE(backend.accounts.SignUp("ann", "ann's secret"));
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Node& login = Shown<LoginView>()->GetNode();
    // Both fields are overwritten each time, with empty text too, so nothing typed for an earlier
    // case carries over.
    const auto signInAs = [&](const std::string& name, const std::string& password) {
        login.Find("Body/Name")->GetComponent<ui::InputField>()->SetText(name);
        login.Find("Body/Password")->GetComponent<ui::InputField>()->SetText(password);
        Click(*login.Find("Body/Enter"));
    };
    const std::string gateway = AppConst().GatewayUrl;
    struct Case {
        const char* what;
        const char* name;
        const char* password;
        const char* says;
        /// Where the sign-in goes: nowhere that answers, unless it is the backend.
        bool nobodyAnswers = false;
    };
    // The order matters. The same wrong password for ann is sent twice in a row: the first time
    // brings the offer to make a new name, the second the refusal. The last case uses the right
    // password, so that only the connection can fail.
    const Case cases[] = {
        {"an empty name", "", "", "Type a name to sign in with."},
        {"no password", "bob", "", "Type the password of bob, or a new one to make the name."},
        {"a name that cannot be one", "bob smith", "secret",
         "The sign-in of bob smith was refused: a name is 1 to 64 letters, "
         "digits, '_', '-' or '.'."},
        {"a name that is taken, or new", "ann", "not ann's",
         "New name: ann is made with this password. Sign in again to make it, or correct the name; if ann is "
         "yours, the password is wrong."},
        {"a name that is taken, signed in again", "ann", "not ann's",
         "The sign-in of ann was refused: the name is taken, and the "
         "password is not its own."},
        {"a backend that does not answer", "ann", "ann's secret",
         "The sign-in of ann failed: Couldn't connect to server.", true},
    };
    for (const Case& each : cases) {
        // Port 1 of this machine refuses every connection.
        AppConst().GatewayUrl = each.nobodyAnswers ? "http://127.0.0.1:1/" : gateway;
        signInAs(each.name, each.password);
        PopupPanel* popup = nullptr;
        // The predicate also stores the popup that it finds, for the checks below.
        ASSERT_TRUE(test::StepUntil([&] { return (popup = Shown<PopupPanel>()) != nullptr; }, 60)) << each.what;
        EXPECT_EQ(popup->GetNode().Find("Background/Content")->GetComponent<ui::Text>()->GetText(), each.says);
        ExpectAMessageOver(login, *popup, each.what);
        Click(*popup->GetNode().Find("Background/One/OKBtn"));
        // The message has to be gone before the next case, whose wait would otherwise end at once
        // on this old one.
        EXPECT_EQ(Shown<PopupPanel>(), nullptr) << each.what;
        // The same view has to be showing still, as the next case types into its fields through
        // the reference taken at the start.
        EXPECT_EQ(Shown<LoginView>(), login.GetComponent<LoginView>()) << each.what;
    }
    AppConst().GatewayUrl = gateway;
    signInAs("ann", "ann's secret");
    // One row, for the one map published at the start, shows that the failures before did not keep
    // the right password from working.
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
}

TEST_F(ScreensLayout, APlayersWayFromTheLoginThroughTheLobbyIntoAGameAndItsMenusNeverOverprints) {
    // This line is how the test learns that the game was entered: the wait after the click on a
    // row watches for printed output.
    Write("map/client/main.lua", "print('entered')");
    // Written before the server process starts, as that is given this config folder on its command
    // line.
    Write("config/server_cfg.json", backend.RoomServerConfig());
    // The long name puts the lobby's row under strain, and the second map below makes the list two
    // rows long, the count that the waits look for.
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "The harbour at the end of the long road"},
                                       packer::PackMap(dataFolder / "map")));
    backend.Publish({.mapId = 2, .name = "Crates"}, packer::PackMap(dataFolder / "map"));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});

    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    ExpectNoOverlaps("the login", {&Interface()});
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(test::StepUntil(
        [] {
            // Both conditions are needed: measured before the dressing room entry is there, the
            // lobby would be checked without one of its controls.
            return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 2 &&
                   Interface().Find("DressingRoomEntry");
        },
        60))
        << log.Text();
    ExpectNoOverlaps("the lobby", {&Interface()});

    // A search that finds nothing says so, and the search's own panel lies over the lobby.
    Click(*Shown<LobbyView>()->GetNode().Find("Search"));
    Node* search = Scene::FindNode("SearchPanel");
    ASSERT_NE(search, nullptr) << log.Text();
    ExpectNoOverlaps("the search", {search});
    ExpectOpaque("the search", search);
    // The text is injected as typed input instead of being set on the field, so the field is
    // clicked first to receive it, and a frame runs before the search is started.
    Click(*search->Find("Box/s_Query"));
    input::inject::Text("nowhere");
    test::StepFrames(1);
    Click(*search->Find("Box/s_Find"));
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>()->Rows().empty(); }, 60));
    Node* empty = Shown<LobbyView>()->GetNode().Find("List/Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsActiveInHierarchy());
    // The message has to name what was searched for, not merely say that nothing was found.
    EXPECT_THAT(empty->GetComponent<ui::Text>()->GetText(), ::testing::HasSubstr("nowhere"));
    ExpectNoOverlaps("the lobby with no map found", {&Interface()});

    // The loading page, as a map's loading fills it.
    LoadingView::Show(false);
    LoadingView& loading = *LoadingView::Instance();
    // Name, progress and tip are all filled in before measuring, since an empty text could not
    // overlap anything.
    loading.SetMapName("The harbour at the end of the long road");
    loading.SetProgress(0.4f, "Loading");
    loading.SetTip("Almost there.");
    ExpectNoOverlaps("the loading page", {&loading.GetNode()});
    LoadingView::Close();

    // Closing the search shows every map again.
    Click(*Shown<LobbyView>()->GetNode().Find("Search"));
    // A press near the corner of the screen, away from the panel's box, closes the search; the
    // wait for two rows shows that the filter went with it.
    test::ClickAt({8, 8});
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>()->Rows().size() == 2; }, 60)) << log.Text();

    Click(*Shown<LobbyView>()->Rows()[0]);
    // A requested stop ends the wait too, so a client that gives up is reported without waiting
    // out the limit.
    ASSERT_TRUE(test::StepUntil([&] { return !printed.empty() || Outcome::IsStopRequested(); }, 60)) << log.Text();
    ASSERT_TRUE(test::StepUntil(
        [] {
            // The setting point alone is not enough, as a loading page that is still active would
            // lie over the game being measured.
            return LoadLocalUIService::UiSettingPoint() && !LoadingView::Instance()->GetNode().IsActiveInHierarchy();
        },
        60));
    // The chat panel shows once the chat is up; without a broker here it is shown as the chat would show it.
    ChatPanel* chat = ChatPanel::Show();
    ASSERT_NE(chat, nullptr);
    for (int line = 0; line < 3; ++line)
        chat->AddLine("carol: a line that someone said in the room, long enough to wrap");
    ExpectNoOverlaps("the game", {&Interface()});

    // The friends' panel, open with more applications and friends than the smallest window has room for, lies
    // beside the chat: none of the chat's controls under its backing, and its lists within the window.
    FriendsState& friends = FriendsState::Get();
    // The lists are filled before the panel is toggled open, so that it has these two requests
    // and, with those below, eight friends to show.
    for (const char* name : {"dora", "eve"})
        friends.IMFriendApplyList.push_back({.IMUserId = name, .PlayerName = std::string(name) + " the brave"});
    for (const char* name : {"bob", "carol", "frank", "grace", "heidi", "ivan"})
        friends.IMFriendList.push_back({.IMUserId = name, .PlayerName = name});
    // A guest's generated name is one long word; an account's name may fill a whole chat id.
    friends.IMFriendList.push_back({.IMUserId = "guestvmb191fd271", .PlayerName = "guestvmb191fd271"});
    // 64 characters is the longest name that the sign-in's refusal message allows, and W is among
    // the widest letters, so this is close to the worst case for a row.
    friends.IMFriendList.push_back({.IMUserId = "long", .PlayerName = std::string(64, 'W')});
    FriendsPanel::Toggle();
    test::StepFrames(1);
    ASSERT_NE(FriendsPanel::Shown(), nullptr);
    Node& friendsPanel = FriendsPanel::Shown()->GetNode();
    // A row built from the data shows that the panel is not being measured empty.
    ASSERT_NE(friendsPanel.Find("List/Viewport/Content/Friends/Row ivan"), nullptr);
    ExpectNoOverlaps("the friends beside the game", {&Interface()});
    ExpectOpaque("the friends", &friendsPanel);
    for (const Vector2Int size : kScreens) {
        ui::Canvas::SetScreenSize(size);
        test::StepFrames(2);
        const Rect panel = ui::RectTransform::Of(friendsPanel)->GetRect();
        // The panel's rectangle is in its own coordinates, so two opposite corners are transformed
        // and a rectangle is rebuilt from them, to be compared with the items' screen pixels. This
        // holds as long as the panel is not rotated.
        const Vector3 low = friendsPanel.TransformPoint({panel.x, panel.y, 0});
        const Vector3 high = friendsPanel.TransformPoint({panel.Max().x, panel.Max().y, 0});
        const Rect backing{low.x, low.y, high.x - low.x, high.y - low.y};
        for (const test::ScreenItem& item : test::ScreenItems(chat->GetNode())) {
            EXPECT_FALSE(item.rect.Overlaps(backing))
                << "the friends cover " << item.path << " at " << size.x << "x" << size.y;
        }
        // At 632x356, for example, the panel may be at most 356 high however many rows it holds,
        // so the rest has to scroll.
        EXPECT_LE(backing.height, static_cast<float>(size.y)) << size.x << "x" << size.y;
        for (const char* row : {"Row guestvmb191fd271", "Row long"}) {
            auto& name = *friendsPanel.Find(std::string("List/Viewport/Content/Friends/") + row + "/Name")
                              ->GetComponent<ui::Text>();
            // PreferredWidth is what the text would take on one line, so the text itself has to
            // fit its rectangle; being cut by a mask would not satisfy this.
            EXPECT_LE(name.PreferredWidth(), ui::RectTransform::Of(name.GetNode())->GetRect().width)
                << row << " runs past its name's room at " << size.x << "x" << size.y;
        }
        const std::string guest = friendsPanel.Find("List/Viewport/Content/Friends/Row guestvmb191fd271/Name")
                                      ->GetComponent<ui::Text>()
                                      ->GetText();
        // The width check would also pass if names were always shortened, so this one has to stay
        // complete at each size.
        EXPECT_EQ(guest, "guestvmb191fd271") << "a name that fits is shown whole";
    }
    // This loop resizes the canvas itself, without ExpectNoOverlaps, and so has to put the size
    // back itself.
    ui::Canvas::SetScreenSize({1280, 720});
    FriendsPanel::Toggle();
    // FriendsState is reached through a static Get, so the invented friends would outlast this
    // test.
    friends.IMFriendApplyList.clear();
    friends.IMFriendList.clear();

    test::TapKey(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    // The page is found by its position, as the second child of the slot, so reordering those
    // children breaks the lookups below.
    Node& page = *menu->Children().At(1);
    for (const char* tab : {"togplayer", "togsetting", "toghelp", "togshare"}) {
        Click(*page.Find(std::string("body/settinglife/") + tab));
        ExpectNoOverlaps(std::string("the menu's ") + tab, {menu});
        ExpectOpaque(std::string("the menu's ") + tab, menu);
        // Converted to a string so that the characters are compared and not two pointers.
        if (tab == std::string("togplayer")) {
            // The player's page shows what it is about: the name in this game and the code that friends ask by.
            const std::string said = page.Find("body/Scroll Viewplayer/Text")->GetComponent<ui::Text>()->GetText();
            EXPECT_THAT(said, ::testing::HasSubstr(AppConst().NickName));
            EXPECT_THAT(said, ::testing::HasSubstr(AppConst().UserId));
        }
    }
    page.Find("body/Scroll Viewsetting")->SetActive(true);
    // The loop ended on the share tab, so the settings are chosen again before a button among them
    // is pressed.
    Click(*page.Find("body/settinglife/togsetting"));
    Click(*page.Find("body/Scroll Viewsetting/Viewport/Content/actorlist/continue/btnleft"));
    Node* console = menu->Find("DeveloperConsoleInterface");
    ASSERT_NE(console, nullptr);
    ExpectNoOverlaps("the developer console", {console});
    ExpectOpaque("the developer console", console);

    // The dialogue is raised directly and the connection is left alone, so the server is still
    // running when it is stopped below.
    LoadLocalUIService::QuitDialogue("ERROR_CODE_02", "");
    ExpectNoOverlaps("the lost connection", {LoadLocalUIService::Slot("panelQuit")});
    ExpectOpaque("the lost connection", LoadLocalUIService::Slot("panelQuit"));
    // Stopped last, since the client was in its room until here; an exit code other than 0 fails
    // the test and shows the server's own errors.
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

}  // namespace
}  // namespace qv
