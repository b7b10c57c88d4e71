/*
 * Plays the client from login to lobby, map and back, inside the test process, and checks what the
 * screens show, what the backend was asked and what is left in memory. LobbyGame adds the shared
 * steps: EnterFromTheLobby clicks a map's row, WaitUntilEntered waits for the map's script to
 * print, and RowsAre waits for the length of the list. A test sets up maps, accounts and failing
 * replies on the backend, starts at the login, then clicks and steps frames until the expected
 * view shows. Views come and go with the screens, so most waits look them up again through Shown
 * or by node name at each step.
 */
#include "app/shell/login_client.h"
#include "app/shell/screen_overlaps.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/loading_view.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "characters/avatar/avatar.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity_class.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/input/inject.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "fixtures/render/screen_picture.h"
#include "fixtures/render/stage.h"
#include "scenarios/process.h"
#include "ui/widgets/network_tip.h"

namespace qv {
namespace {

/// A client in this process that signs in, chooses maps in the lobby and leaves them by its menus, as a player does.
class LobbyGame : public test::LoginClient {
protected:
    static void Key(input::KeyCode key) { test::TapKey(key); }

    /// Waits for the lobby's list and clicks the map of that name.
    void EnterFromTheLobby(const std::string& name) {
        // A lobby that is not up yet counts as an empty list, so the wait simply goes on. The row
        // is taken in the same step that ends the wait, and is clicked straight after. If two rows
        // bore the name, the later one would win, as the loop does not break.
        Node* row = nullptr;
        ASSERT_TRUE(test::StepUntil(
            [&] {
                LobbyView* lobby = Shown<LobbyView>();
                for (Node* each : lobby ? lobby->Rows() : std::vector<Node*>{}) {
                    if (each->Find("Name")->GetComponent<ui::Text>()->GetText() == name) row = each;
                }
                return row != nullptr;
            },
            60))
            << log.Text();
        Click(*row);
    }

    // The caller must empty printed between two entries, or the line left from the last map ends
    // this wait at once.
    void WaitUntilEntered() {
        // A stop request ends the wait too, so a client that gives up fails here with its reason
        // instead of using up the whole limit.
        ASSERT_TRUE(test::StepUntil([&] { return !printed.empty() || Outcome::IsStopRequested(); }, 60)) << log.Text();
        ASSERT_FALSE(Outcome::IsStopRequested()) << Outcome::Reason() << log.Text();
    }

    /// Whether the lobby comes to show that many maps.
    static bool RowsAre(size_t count) {
        // The match is exact, so a list that is still empty, or still shows the former search,
        // keeps the wait going. The view is checked for null first because the lobby may not have
        // been built yet.
        return test::StepUntil([count] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == count; },
                               60);
    }

    /// Signs ann in where the backend offers the crates and a second map, and waits until the lobby shows both.
    void SignInBesideASecondMap() {
        // Both maps are published before the sign-in, so the first list the lobby asks for can
        // already hold the two.
        PublishCrates();
        backend.Publish({.mapId = 2, .name = "Harbour"}, packer::PackMap(dataFolder / "map"));
        // An ASSERT inside a helper returns from that helper alone. This wrapper passes the
        // failure on, so the login view is not dereferenced below when the start went wrong.
        ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
        Type("ann", "ann's secret");
        Shown<LoginView>()->SignIn();
        ASSERT_TRUE(RowsAre(2)) << log.Text();
    }
};

// Enters and leaves the same map twenty times against a room server in a process of its own, and
// compares the heap after the warm rounds with the heap after the last.
TEST_F(LobbyGame, SignsInAndPlaysTwentyMapsFromTheLobbyLeavingByTheMenu) {
    constexpr int kRounds = 20, kWarmRounds = 6;
    // The script has to be on disk before PackMap packs the folder. Its one printed line is the
    // sign by which WaitUntilEntered knows that the map runs in the client.
    Write("map/client/main.lua", "print('entered')");
    Write("config/server_cfg.json", backend.RoomServerConfig());
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "Crates"}, packer::PackMap(dataFolder / "map")));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});

    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    LoginView& login = *Shown<LoginView>();
    // The account is made at the backend directly, so a single click on Enter leads to the lobby.
    // A name that nobody has would first bring up a message asking for a second sign-in.
    backend.accounts.SignUp("ann", "ann's secret");
    login.GetNode().Find("Body/Name")->GetComponent<ui::InputField>()->SetText("ann");
    login.GetNode().Find("Body/Password")->GetComponent<ui::InputField>()->SetText("ann's secret");
    Click(*login.GetNode().Find("Body/Enter"));
    LogService::EnableLog = false;

    size_t warmHeap = 0, heap = 0;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_NO_FATAL_FAILURE(EnterFromTheLobby("Crates")) << round;
        ASSERT_NO_FATAL_FAILURE(WaitUntilEntered()) << round;
        // The whole list is compared, so a script that ran twice in one entry would give two lines
        // and fail.
        ASSERT_EQ(printed, std::vector<std::string>{"entered"}) << round;
        // Without this the next round's WaitUntilEntered would return on this round's line, before
        // the map has been entered again.
        printed.clear();
        // Escape opens the menu, whose quit button leads back to the lobby.
        ASSERT_TRUE(test::StepUntil(
            [] {
                // The order matters: the loading view is asked for only once the setting point
                // exists. Escape is then tapped after the loading view has gone from the screen.
                return LoadLocalUIService::UiSettingPoint() &&
                       !LoadingView::Instance()->GetNode().IsActiveInHierarchy();
            },
            60))
            << round;
        Key(input::KeyCode::Escape);
        Node* menu = LoadLocalUIService::Slot("panelGamesetting");
        ASSERT_NE(menu, nullptr) << round;
        // The button's path starts at the panel's second child, so this line depends on the order
        // of the panel's children.
        Click(*menu->Children().At(1)->Find("down/btnquit"));
        ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() != nullptr; }, 60)) << round;
        // Leaving a map must destroy what the client owned in it. Anything left would pile up over
        // the rounds and follow the player into the next map.
        EXPECT_TRUE(QVEntityManager::GetAllQVEntity(CLIENT_OWNER).empty()) << round;
        // The stand-in backend shares this process, and the requests it keeps for the tests are not the program's:
        // the lobby's own asking again, which comes more often the slower the machine, would count against it.
        backend.server.ForgetRequests();
        // The reading is taken at the same point of each round, back in the lobby with the kept
        // requests dropped, so that rounds compare like with like. uordblks is glibc's count of
        // the bytes now held by allocations.
        heap = mallinfo2().uordblks;
        if (round == kWarmRounds) warmHeap = heap;
    }
    // The base is the heap after round 6, when what is allocated once has had time to settle. The
    // 14 rounds after it may add less than 163840 bytes together, about 11.7 KB each, so a steady
    // leak larger than that per round fails.
    EXPECT_LT(heap, warmHeap + 160 * 1024);
    // The lobby asks for its list again by itself, so the player who left is no longer counted, without Refresh.
    EXPECT_TRUE(test::StepUntil(
        [] {
            const std::vector<Node*> rows = Shown<LobbyView>()->Rows();
            return rows.size() == 1 &&
                   rows[0]->Find("Players")->GetComponent<ui::Text>()->GetText() == "0 / 50 playing";
        },
        60))
        << Shown<LobbyView>()->Rows()[0]->Find("Players")->GetComponent<ui::Text>()->GetText();
    EXPECT_EQ(server.Stop(), 0) << server.Errors();
}

// The room process is killed while the player is in the map, and the client must end up in the
// lobby by way of a dialogue, without stopping itself.
TEST_F(LobbyGame, ALostRoomShowsTheDialogueWhoseButtonLeadsToTheLobby) {
    Write("map/client/main.lua", "print('entered')");
    Write("config/server_cfg.json", backend.RoomServerConfig());
    backend.rooms.Open(backend.Publish({.mapId = 1, .name = "Crates"}, packer::PackMap(dataFolder / "map")));
    test::Process server({"--type", "server", "--config", dataFolder / "config", "0"});
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Type("ann", "ann's secret");
    Shown<LoginView>()->SignIn();
    ASSERT_NO_FATAL_FAILURE(EnterFromTheLobby("Crates"));
    ASSERT_NO_FATAL_FAILURE(WaitUntilEntered());

    server.Kill();
    // The client gives a silent room half a minute.
    Node* dialogue = nullptr;
    // The limit is 120 where the other waits here have 60, because the client's own patience with
    // the silent room is part of this wait. The slot is read again at each step, since the
    // dialogue may not exist at first.
    ASSERT_TRUE(test::StepUntil(
        [&] {
            dialogue = LoadLocalUIService::Slot("panelQuit");
            return dialogue && dialogue->IsActiveInHierarchy();
        },
        120))
        << log.Text();
    const std::string code = dialogue->Find("Background/ErrorCode")->GetComponent<ui::Text>()->GetText();
    // Either code is accepted, so the test does not depend on which of the two the client reports
    // for the lost room.
    EXPECT_THAT(code, testing::AnyOf("ERROR_CODE_01", "ERROR_CODE_02"));
    EXPECT_FALSE(Outcome::IsStopRequested());

    Click(*dialogue->Find("Background/ExitBtn"));
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() != nullptr; }, 60)) << log.Text();
    EXPECT_TRUE(QVEntityManager::GetAllQVEntity(CLIENT_OWNER).empty());
}

TEST_F(LobbyGame, AMapListThatFailsShowsTheNetworkTipWhoseButtonAsksAgain) {
    PublishCrates();
    // Given without a count, this override is spent by the time the tip's button asks again, and
    // that ask brings the real list of one map. The later override with 1000 outlasts the rest of
    // the test.
    backend.server.Override("match/maps", {.status = backend::Reply::kServerError});
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Type("ann", "ann's secret");
    Shown<LoginView>()->SignIn();

    NetWorkTip* tip = nullptr;
    ASSERT_TRUE(test::StepUntil(
        [&] {
            Node* panel = Scene::FindNode("NetWorkTip");
            tip = panel ? panel->GetComponent<NetWorkTip>() : nullptr;
            return tip && tip->GetNode().IsActiveInHierarchy();
        },
        60))
        << log.Text();
    EXPECT_NE(tip->GetNode().Find("Background/Content")->GetComponent<ui::Text>()->GetText(), "");
    // The tip may come up before the lobby does, or over a lobby without rows. Both are accepted,
    // but a lobby that lists maps after a failed ask is not.
    ASSERT_TRUE(Shown<LobbyView>() == nullptr || Shown<LobbyView>()->Rows().empty());

    Click(*tip->GetNode().Find("Background/OKBtn"));
    // The tip has to close on the click itself, which is checked before waiting for the new
    // answer.
    EXPECT_FALSE(tip->GetNode().IsActiveInHierarchy());
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();

    // The refresh button's list is the player's own ask too.
    backend.server.Override("match/maps", {.status = backend::Reply::kServerError}, 1000);
    Click(*Shown<LobbyView>()->GetNode().Find("Refresh"));
    ASSERT_TRUE(test::StepUntil([&] { return tip->GetNode().IsActiveInHierarchy(); }, 60)) << log.Text();

    // The lobby's own repeated ask, failing while the lobby is on show, says so as well.
    tip->GetNode().SetActive(false);
    // Nothing is clicked after the tip is hidden by hand, and the failing replies still stand, so
    // its return comes from an ask the lobby makes on its own.
    EXPECT_TRUE(test::StepUntil([&] { return tip->GetNode().IsActiveInHierarchy(); }, 60)) << log.Text();
}

TEST_F(LobbyGame, WhileTheMapListKeepsFailingTheNetworkTipAsksAgainWithReturnAndLeadsToTheLoginWithEscape) {
    PublishCrates();
    // A backend that has gone, as when the host stops.
    backend.server.Override("match/maps", {.status = backend::Reply::kServerError}, 1000);
    // Requests have to be kept from before the first ask, because the counts compared below are
    // read from what the backend has kept.
    backend.server.KeepRequests();
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Type("ann", "ann's secret");
    Shown<LoginView>()->SignIn();
    Node* tip = nullptr;
    // Each call looks the tip up again and stores it in tip, so the pointer follows the scene, and
    // a tip that has been destroyed reads as not showing.
    const auto shows = [&] {
        tip = Scene::FindNode("NetWorkTip");
        return tip && tip->IsActiveInHierarchy();
    };
    ASSERT_TRUE(test::StepUntil(shows, 60)) << log.Text();
    EXPECT_TRUE(tip->Find("Background/LeaveBtn")->IsActiveSelf()) << "the player needs a way out";
    EXPECT_THAT(test::OverlapsOf({tip}), testing::IsEmpty());

    // Return asks again at once; its answer may fail within the same frame and bring the tip straight back.
    const size_t asked = backend.server.Received("match/maps").size();
    Key(input::KeyCode::Return);
    // A tip that still shows is fine only if a further request has come in. With one request
    // counted before the key, a visible tip and still one request would mean that Return did
    // nothing.
    EXPECT_TRUE(!shows() || backend.server.Received("match/maps").size() > asked);
    // Both conditions must hold in the same step: the higher count alone does not show that the
    // new failure was reported, and the tip alone could be the old one.
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("match/maps").size() > asked && shows(); }, 60))
        << "asked again, and failed again" << log.Text();

    // The tip may be gone with the lobby: it is found again by name.
    Key(input::KeyCode::Escape);
    EXPECT_FALSE(shows());
    ASSERT_TRUE(test::StepUntil([] { return Shown<LoginView>() != nullptr; }, 60)) << log.Text();
    EXPECT_EQ(AppConst().Token, "") << "the way out signs out";
    EXPECT_FALSE(Outcome::IsStopRequested());
}

TEST_F(LobbyGame, ASignInThatFailsSaysWhyOverTheLoginWhichThenSignsInAgain) {
    PublishCrates();
    backend.server.Override("account/signIn", {.status = backend::Reply::kServerError});
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    // The node is kept from before the failure, so that the comparison further down can tell this
    // same login from one built anew.
    Node& login = Shown<LoginView>()->GetNode();
    Type("ann", "ann's secret");
    Shown<LoginView>()->SignIn();

    PopupPanel* popup = nullptr;
    ASSERT_TRUE(test::StepUntil(
        [&] {
            popup = Shown<PopupPanel>();
            return popup && popup->GetNode().IsActiveInHierarchy();
        },
        60))
        << log.Text();
    // The message must name the account and the status the backend gave, here 500 from the
    // overridden reply.
    EXPECT_EQ(popup->GetNode().Find("Background/Content")->GetComponent<ui::Text>()->GetText(),
              "The sign-in of ann failed: HTTP status 500.");
    EXPECT_EQ(Shown<LoginView>(), login.GetComponent<LoginView>()) << "the login stays, to be tried again";
    EXPECT_EQ(Shown<LobbyView>(), nullptr);
    EXPECT_FALSE(Outcome::IsStopRequested());

    Click(*popup->GetNode().Find("Background/One/OKBtn"));
    EXPECT_FALSE(popup->GetNode().IsActiveInHierarchy());
    // Nothing is typed again before this second try, so the form must have kept the name and the
    // password through the failure and the popup.
    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
}

TEST_F(LobbyGame, ASecondClickWhileANewNameSignsInWaitsForTheFirstWhichEntersTheLobby) {
    PublishCrates();
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    // A new name takes a sign-in and a sign-up, each hashing the password, before anything shows.
    Type("newcomer", "new secret");
    Shown<LoginView>()->SignIn();
    // No frame is stepped between the two calls by the test, so the second comes while the first
    // is still on its way. Were it sent as well, two sign-ups for one name could compete and one
    // would end in a message.
    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
    const PopupPanel* popup = Shown<PopupPanel>();
    // A popup that was never built passes as well as one that is hidden. The text after << is read
    // only when the expectation fails, and then popup is not null.
    EXPECT_FALSE(popup && popup->GetNode().IsActiveInHierarchy())
        << popup->GetNode().Find("Background/Content")->GetComponent<ui::Text>()->GetText();
}

TEST_F(LobbyGame, TheLobbysLogOutButtonForgetsTheDressedAvatarAndReturnsToTheLogin) {
    PublishCrates();
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Type("ann", "ann's secret");
    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
    // The login must be gone by now, or the wait for it after the log-out would be met at once and
    // prove nothing.
    ASSERT_EQ(Shown<LoginView>(), nullptr);
    const Handle<QVAvatar> dressed = &MakeEntity<QVAvatar>(SERVER_OWNER);
    HumanChangeCloth::e1 = dressed;
    // The token is copied, because the client empties its own on log-out while the backend must
    // still be asked about the old one.
    const std::string token = AppConst().Token;
    ASSERT_TRUE(backend.accounts.HoldsToken("ann", token));

    Node* logOut = Shown<LobbyView>()->GetNode().Find("LogOut");
    ASSERT_NE(logOut, nullptr);
    Click(*logOut);
    EXPECT_EQ(HumanChangeCloth::e1.Get(), nullptr);
    ASSERT_TRUE(test::StepUntil([] { return Shown<LoginView>() != nullptr; }, 60)) << log.Text();
    // The backend has retired the token, which the client has forgotten.
    EXPECT_TRUE(test::StepUntil([&] { return !backend.accounts.HoldsToken("ann", token); }));
    EXPECT_EQ(AppConst().Token, "");
    // The log-out may leave the avatar itself alive. In that case the test destroys it, so that it
    // does not stay behind among the entities.
    if (QVAvatar* left = dressed.Get()) left->Destroy();

    // Another name signs in to the same lobby.
    Type("bob", "bob's secret");
    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
}

TEST_F(LobbyGame, ANameThatNobodyHasIsMadeOnlyWhenASecondSignInConfirmsWhatTheLoginSaid) {
    PublishCrates();
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    const auto popupText = [&] {
        PopupPanel* popup = nullptr;
        // This is an EXPECT because the lambda returns a string, and ASSERT works only in
        // functions that return void.
        EXPECT_TRUE(test::StepUntil([&] { return (popup = Shown<PopupPanel>()) != nullptr; }, 60)) << log.Text();
        // The text is copied before the click below closes the popup it is read from.
        const std::string text = popup->GetNode().Find("Background/Content")->GetComponent<ui::Text>()->GetText();
        Click(*popup->GetNode().Find("Background/One/OKBtn"));
        return text;
    };
    TypeNew("anne", "anne's secret");
    Shown<LoginView>()->SignIn();
    EXPECT_THAT(popupText(), testing::StartsWith("New name: anne is made with this password."));
    EXPECT_FALSE(backend.accounts.Find("anne")) << "nothing is made yet";
    // Another name, or another password, is offered anew.
    TypeNew("anna", "anne's secret");
    Shown<LoginView>()->SignIn();
    EXPECT_THAT(popupText(), testing::StartsWith("New name: anna is made"));
    // The offer for anna has replaced the first one for anne, so going back to anne is answered
    // with an offer again and not taken as a confirmation.
    TypeNew("anne", "anne's secret");
    Shown<LoginView>()->SignIn();
    EXPECT_THAT(popupText(), testing::StartsWith("New name: anne is made"));
    EXPECT_FALSE(backend.accounts.Find("anne"));

    // Name and password are unchanged since the last offer, so this sign-in confirms it and makes
    // the account.
    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
    EXPECT_EQ(Shown<LobbyView>()->GetNode().Find("Account")->GetComponent<ui::Text>()->GetText(), "Signed in as anne");
    EXPECT_TRUE(backend.accounts.Find("anne"));
}

TEST_F(LobbyGame, AnEmptySearchAndALogOutShowEveryMapAgainAndTheNameFieldSelectsAllAfterALogOut) {
    ASSERT_NO_FATAL_FAILURE(SignInBesideASecondMap());
    Node& lobby = Shown<LobbyView>()->GetNode();
    EXPECT_EQ(lobby.Find("Account")->GetComponent<ui::Text>()->GetText(), "Signed in as ann");
    // The lambda returns nothing, which lets it use ASSERT. As that leaves only the lambda, each
    // call is wrapped in ASSERT_NO_FATAL_FAILURE.
    const auto search = [&](const std::string& text) {
        Click(*lobby.Find("Search"));
        Node* panel = Scene::FindNode("SearchPanel");
        ASSERT_NE(panel, nullptr) << log.Text();
        Click(*panel->Find("Box/s_Query"));
        if (!text.empty()) input::inject::Text(text);
        // The typed text gets a frame to arrive in the field before Find is clicked and reads it.
        test::StepFrames(1);
        Click(*panel->Find("Box/s_Find"));
    };
    // Of the two names, Crates and Harbour, only the second contains har, so one row is left.
    ASSERT_NO_FATAL_FAILURE(search("har"));
    ASSERT_TRUE(RowsAre(1)) << log.Text();
    ASSERT_NO_FATAL_FAILURE(search(""));
    ASSERT_TRUE(RowsAre(2)) << "a search for nothing shows every map";
    EXPECT_EQ(lobby.Find("Title")->GetComponent<ui::Text>()->GetText(), "Choose a map");

    // The player logs out with a search in force. If it outlived the log-out, bob would find one
    // row below instead of two.
    ASSERT_NO_FATAL_FAILURE(search("har"));
    ASSERT_TRUE(RowsAre(1)) << log.Text();
    Click(*lobby.Find("LogOut"));
    ASSERT_TRUE(test::StepUntil([] { return Shown<LoginView>() != nullptr; }, 60)) << log.Text();
    // Ctrl+A in the name field selects what it holds, which the next letters replace.
    Node& name = *Shown<LoginView>()->GetNode().Find("Body/Name");
    name.GetComponent<ui::InputField>()->SetText("ann");
    Click(name);
    input::inject::Press(input::KeyCode::LeftControl);
    Key(input::KeyCode::A);
    // Control is released before the letters are typed, so that they go in as text. Had Ctrl+A
    // selected nothing, letters of ann would remain beside bob and the comparison would fail.
    input::inject::Release(input::KeyCode::LeftControl);
    input::inject::Text("bob");
    test::StepFrames(1);
    EXPECT_EQ(name.GetComponent<ui::InputField>()->GetText(), "bob");

    Type("bob", "bob's secret");
    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(RowsAre(2)) << "the search went with the log-out";
    EXPECT_EQ(Shown<LobbyView>()->GetNode().Find("Title")->GetComponent<ui::Text>()->GetText(), "Choose a map");
    EXPECT_EQ(Shown<LobbyView>()->GetNode().Find("Account")->GetComponent<ui::Text>()->GetText(), "Signed in as bob");
}

TEST_F(LobbyGame, TheLoginAndTheLobbyDrawTheirParts) {
    std::optional<render::Renderer> drawing(render::OpenOffscreen({1280, 720}));
    PublishCrates();
    backend.Publish({.mapId = 2, .name = "Harbour"}, packer::PackMap(dataFolder / "map"));
    // Two frames are stepped before each picture, so that texts and views changed just before have
    // been laid out when it is taken.
    const auto picture = [&](const std::string& name) {
        test::StepFrames(2);
        return test::ShootScreen(*drawing, name);
    };
    const auto brightness = [](const render::Image& shot, const Node& node) {
        return test::Brightness(test::PixelAt(shot, node));
    };

    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Node& login = Shown<LoginView>()->GetNode();
    backend.accounts.SignUp("ann", "ann's secret");
    login.Find("Body/Name")->GetComponent<ui::InputField>()->SetText("ann");
    login.Find("Body/Password")->GetComponent<ui::InputField>()->SetText("ann's secret");
    const render::Image loginShot = picture("login");
    EXPECT_GT(brightness(loginShot, *login.Find("Body/Name")), 200) << "the light name field";

    Shown<LoginView>()->SignIn();
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 2; }, 60))
        << log.Text();
    const std::vector<Node*> rows = Shown<LobbyView>()->Rows();
    EXPECT_EQ(rows[0]->Find("Name")->GetComponent<ui::Text>()->GetText(), "Crates");
    EXPECT_EQ(rows[1]->Find("Players")->GetComponent<ui::Text>()->GetText(), "0 / 50 playing");
    const render::Image lobbyShot = picture("lobby");
    // The row is compared with the page in the same picture and not with a fixed number, so the
    // colours may change as long as a row stays the brighter of the two.
    EXPECT_GT(brightness(lobbyShot, *rows[1]), brightness(lobbyShot, Shown<LobbyView>()->GetNode()))
        << "a row stands out of the page";
}

TEST_F(LobbyGame, TheSearchKeepsTheMapsItNamesAndTheRefreshWaitsBeforeAskingAgain) {
    std::optional<render::Renderer> drawing(render::OpenOffscreen({1280, 720}));
    ASSERT_NO_FATAL_FAILURE(SignInBesideASecondMap());
    Node& lobby = Shown<LobbyView>()->GetNode();

    // The pointer lights a map's name up.
    ui::Text& name = *Shown<LobbyView>()->Rows()[1]->Find("Name")->GetComponent<ui::Text>();
    input::inject::MouseTo(test::ScreenCentreOf(*Shown<LobbyView>()->Rows()[1]));
    test::StepFrames(2);
    // The lit colour is a light blue: red 96 / 255 is about 0.376, green 179 / 255 about 0.702,
    // and blue is full.
    EXPECT_EQ(name.GetColor(), Color(96 / 255.0f, 179 / 255.0f, 1, 1));

    Click(*lobby.Find("Search"));
    Node* search = Scene::FindNode("SearchPanel");
    ASSERT_NE(search, nullptr) << log.Text();
    Click(*search->Find("Box/s_Query"));
    // Typed in capitals, the search must still find Harbour, so letter case does not count.
    input::inject::Text("HAR");
    test::StepFrames(1);
    test::ShootScreen(*drawing, "search");
    Click(*search->Find("Box/s_Find"));
    ASSERT_TRUE(RowsAre(1)) << log.Text();
    EXPECT_EQ(Shown<LobbyView>()->Rows()[0]->Find("Name")->GetComponent<ui::Text>()->GetText(), "Harbour");
    // The panel is looked for one frame later, as its node need not be gone within the click that
    // closes it.
    test::StepFrames(1);
    EXPECT_EQ(Scene::FindNode("SearchPanel"), nullptr) << "the search closes";

    // A click beside the box closes the search too, and forgets it: every map shows again.
    Click(*lobby.Find("Search"));
    search = Scene::FindNode("SearchPanel");
    ASSERT_NE(search, nullptr);
    test::ClickAt({20, 20});
    test::StepFrames(1);
    EXPECT_EQ(Scene::FindNode("SearchPanel"), nullptr);
    ASSERT_TRUE(RowsAre(2)) << log.Text();

    backend.Publish({.mapId = 3, .name = "Harvest"}, packer::PackMap(dataFolder / "map"));
    ui::Button& refresh = *lobby.Find("Refresh")->GetComponent<ui::Button>();
    Node& wait = *lobby.Find("Refresh/Wait");
    Click(*lobby.Find("Refresh"));
    EXPECT_TRUE(wait.IsActiveSelf());
    EXPECT_FALSE(refresh.Interactable());
    // The label is read straight after the click, while the countdown still stands at its first
    // value.
    EXPECT_EQ(wait.GetComponent<ui::Text>()->GetText(), "4s");
    // Three rows also show that the earlier search is forgotten: HAR would keep Harbour and
    // Harvest and leave out Crates, giving two.
    ASSERT_TRUE(RowsAre(3)) << "Harvest too";
    // The hold is counted in game time, which a loaded machine makes slow.
    test::StepSeconds(LobbyView::kRefreshHold);
    EXPECT_TRUE(refresh.Interactable());
    EXPECT_FALSE(wait.IsActiveSelf());
}

TEST_F(LobbyGame, TheLastOfAsManyMapsAsTheContentHoldsShowsWholeAtTheEndOfTheListAtEverySize) {
    std::optional<render::Renderer> drawing(render::OpenOffscreen({1280, 720}));
    PublishCrates();
    // The content's maps, the one chosen beside them, and a name too long for its row.
    for (uint64_t id = 2; id <= 8; ++id) {
        const std::string name =
            id == 8 ? "The harbour at the end of the long and winding coastal road, past the lighthouse"
                    : "Map " + std::to_string(id);
        backend.Publish({.mapId = id, .name = name}, packer::PackMap(dataFolder / "map"));
    }
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Type("ann", "ann's secret");
    Shown<LoginView>()->SignIn();
    // Crates and the maps with ids 2 to 8 make eight rows.
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 8; }, 60))
        << log.Text();
    ui::ScrollView& list = *Shown<LobbyView>()->GetNode().Find("List")->GetComponent<ui::ScrollView>();
    // Turns a node's local rectangle into screen space by its lowest and highest corners, which is
    // enough for nodes that are not rotated. Here y grows upwards, so y is a row's foot and
    // Max().y its head.
    const auto screenRect = [](const Node& node) {
        const Rect local = ui::RectTransform::Of(node)->GetRect();
        const Vector3 low = node.TransformPoint({local.Min().x, local.Min().y, 0});
        const Vector3 high = node.TransformPoint({local.Max().x, local.Max().y, 0});
        return Rect::FromMinMax({low.x, low.y}, {high.x, high.y});
    };
    for (const Vector2Int size : {Vector2Int{632, 356}, {960, 540}, {1280, 720}, {1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        drawing->GetSurface().Resize(size);
        // The first argument is the place along the list, 1 for its start and 0 for its end, and
        // the second picks the vertical axis. It is set again for each size because the pass
        // before left the list at its end.
        list.SetNormalizedPosition(1, 1);
        test::StepFrames(2);
        // As the list opens, each row shows whole or not at all: none ends at the list's frame.
        for (const Node* row : Shown<LobbyView>()->Rows()) {
            const Rect shown = screenRect(*row);
            const Rect viewport = screenRect(list.Viewport()->GetNode());
            const bool inside = shown.y >= viewport.y - 0.5f && shown.Max().y <= viewport.Max().y + 0.5f;
            // A row passes if it lies inside the frame or wholly below it, with half a pixel
            // allowed for rounding. With the frame's foot at 100, a row from 80 to 110 fails,
            // while one from 60 to 100 passes as not shown.
            EXPECT_TRUE(inside || shown.Max().y <= viewport.y + 0.5f) << row->Name() << " is cut by the frame";
        }
        test::ShootScreen(*drawing, "lobby_start_" + std::to_string(size.x));
        list.SetNormalizedPosition(0, 1);
        test::StepFrames(2);
        const Rect viewport = screenRect(list.Viewport()->GetNode());
        const Rect last = screenRect(*Shown<LobbyView>()->Rows().back());
        EXPECT_GE(last.y, viewport.y - 0.5f) << "the last row's foot";
        EXPECT_LE(last.Max().y, viewport.Max().y + 0.5f);
        EXPECT_THAT(test::OverlapsOf({&Shown<LobbyView>()->GetNode()}), testing::IsEmpty());
        test::ShootScreen(*drawing, "lobby_end_" + std::to_string(size.x));
    }
}

TEST_F(LobbyGame, AClientStoppedAtTheLoginWritesItsLastFrame) {
    // The path is set before the client starts, and the frame is written there when it stops.
    options.screenshot = dataFolder / "login.png";
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    test::StepFrames(2);
    Outcome::RequestStop();
    // The file is read only after the frame loop reports that it is quitting; right after the stop
    // request it may not have been written.
    ASSERT_TRUE(test::StepUntil(FrameLoop::IsQuitting)) << log.Text();
    const std::optional<Bytes> file = ReadFile(options.screenshot);
    ASSERT_TRUE(file) << log.Text();
    EXPECT_GT(
        test::Brightness(test::PixelAt(render::Image::Decode(*file), *Shown<LoginView>()->GetNode().Find("Body/Name"))),
        200)
        << "the light name field";
}

TEST_F(LobbyGame, TheLoginsMessagesDrawOverItsFormAtEverySizeAndLeaveItWorking) {
    std::optional<render::Renderer> drawing(render::OpenOffscreen({960, 540}));
    PublishCrates();
    // With ann known to the backend, a wrong password for her is a refusal, while bob, whom nobody
    // signed up, gets the offer of a new name.
    ASSERT_TRUE(backend.accounts.SignUp("ann", "ann's secret"));
    ASSERT_NO_FATAL_FAILURE(StartAtTheLogin());
    Node& login = Shown<LoginView>()->GetNode();
    Node& name = *login.Find("Body/Name");
    const auto signInAs = [&](const std::string& account, const std::string& password) {
        name.GetComponent<ui::InputField>()->SetText(account);
        login.Find("Body/Password")->GetComponent<ui::InputField>()->SetText(password);
        Click(*login.Find("Body/Enter"));
    };
    // Tells how much blue outweighs red. A grey pixel gives 0 whatever its brightness, so the dark
    // cover over the form cannot pass for the blue button.
    const auto blue = [](Color32 pixel) { return pixel.b - pixel.r; };
    // The address is copied, since the cases below overwrite the setting that the client reads.
    const std::string gateway = AppConst().GatewayUrl;
    struct Case {
        const char* picture;
        const char* name;
        const char* password;
        bool nobodyAnswers = false;
    };
    for (const Case& each :
         {Case{"empty_name", "", ""}, Case{"no_password", "bob", ""}, Case{"taken_name", "ann", "not ann's"},
          Case{"new_name", "bob", "bob's secret"}, Case{"no_answer", "ann", "ann's secret", true}}) {
        // Port 1 of this machine refuses every connection.
        AppConst().GatewayUrl = each.nobodyAnswers ? "http://127.0.0.1:1/" : gateway;
        signInAs(each.name, each.password);
        PopupPanel* popup = nullptr;
        ASSERT_TRUE(test::StepUntil([&] { return (popup = Shown<PopupPanel>()) != nullptr; }, 60)) << each.picture;
        Node& ok = *popup->GetNode().Find("Background/One/OKBtn");
        // One popup stays open through the three sizes, so the layout must follow a resize while
        // it shows. The surface keeps the last size, 1920x1080, for the picture taken after OK.
        for (const Vector2Int size : {Vector2Int{960, 540}, Vector2Int{1280, 720}, Vector2Int{1920, 1080}}) {
            drawing->GetSurface().Resize(size);
            test::StepFrames(2);
            const render::Image shot = test::ShootScreen(*drawing, fmt::format("{}_{}", each.picture, size.x));
            const std::string where = fmt::format("{} at {}x{}", each.picture, size.x, size.y);
            EXPECT_GT(blue(test::PixelAt(shot, ok)), 50) << where << ": the OK button";
            // The same pixel of the name field is measured twice: below 60 while the popup covers
            // the form, and above 200 once OK has closed it.
            EXPECT_LT(test::Brightness(test::PixelAt(shot, name)), 60) << where << ": the name field under the popup";
        }
        Click(ok);
        const render::Image after = test::ShootScreen(*drawing, fmt::format("{}_closed", each.picture));
        EXPECT_GT(test::Brightness(test::PixelAt(after, name)), 200) << each.picture << ": the form again";
    }
    // The last case left the address where nobody answers, so it has to be put back before the
    // sign-in that must succeed.
    AppConst().GatewayUrl = gateway;
    signInAs("ann", "ann's secret");
    ASSERT_TRUE(test::StepUntil([] { return Shown<LobbyView>() && Shown<LobbyView>()->Rows().size() == 1; }, 60))
        << log.Text();
}

}  // namespace
}  // namespace qv
