/*
 * Plays the real client service against a room server in the same process, through entering,
 * loading the map, being kicked, losing the server and teleporting. The fixture writes the
 * client's hooks down as short texts in the order they fire, and the tests compare that list to
 * prove what a player is told, and that it is told once. Start signs the client in, Play goes on
 * until the map has arrived, and AwaitClose waits for the end of the connection. The client is a
 * singleton, so Start sets its fields afresh each time. Frames advance only when a test steps
 * them, while the client's socket is read on a thread of its own.
 */
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/values/string_value.h"
#include "core/runtime/app_const.h"
#include "core/runtime/game_services.h"
#include "engine/physics/body.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/worker_guest.h"
#include "online/sync/physics/worker_host.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/room_server_hooks.h"
#include "room_test.h"
#include "world/parts/part.h"

namespace qv {
namespace {

using test::StepUntil;
using testing::ElementsAre;
using State = ClientNetworkService::ConnectedState;

/// The real client service, with the room server in the same process.
class RoomClient : public test::RoomTest {
protected:
    // The base is set up and the room's map loaded before the client is hooked in. Its Update then
    // runs in the Update phase of each stepped frame. The connections are kept in subscriptions,
    // because the handlers write to this fixture's events.
    void SetUp() override {
        RoomTest::SetUp();
        FinishLoading();
        ClientRoomHooks& hooks = ClientRoomHooks::Get();
        subscriptions.push_back(FrameLoop::On(Phase::Update).Connect([] { Client().Update(); }));
        subscriptions.push_back(
            hooks.refused.Connect([this](std::string_view code) { events.push_back("refused " + std::string(code)); }));
        subscriptions.push_back(hooks.mapReceived.Connect([this] { events.push_back("map"); }));
        subscriptions.push_back(hooks.leaving.Connect([this] { events.push_back("leaving"); }));
        subscriptions.push_back(hooks.quitDialogue.Connect([this](std::string_view title, const std::string& text) {
            events.push_back(fmt::format("{} {}", title, text));
        }));
        subscriptions.push_back(hooks.changeScene.Connect([this](const std::string& host, int32_t port, const auto&) {
            events.push_back(fmt::format("to {} {}", host, port));
        }));
    }

    static ClientNetworkService& Client() { return ClientNetworkService::Singleton(); }

    // With hasMap false the client enters but does not yet say that its map has loaded, so it
    // holds a uid without being a player. A given sign replaces the one from the account's seat.
    void Start(bool hasMap = true, std::optional<std::string> sign = {}) {
        QVAppService::sharedInstance().IsDebugMode = false;
        Client().ServerPort = PhysicNetworkService::Singleton().ServerPort;
        Client().RoomId = roomId;
        Client().PlayerGuid = Client().matchInfo.account = account;
        Client().matchInfo.sign = sign.value_or(Seat(account).sign);
        AppConst().Token = Seat(account).token;
        Client().ConnectEnd = false;
        Client().LoadLoadRemoteSceneEnd = hasMap;
        Client().Initialize();
    }

    void Play() {
        // Cleared so that Play can follow an earlier visit in the same test. The exchange below
        // empties the list again, so what a test then finds there happened after the map arrived.
        events.clear();
        Start();
        ASSERT_TRUE(StepUntil([&] { return !events.empty(); }));
        ASSERT_THAT(std::exchange(events, {}), ElementsAre("map"));
    }

    static void AwaitClose() {
        ASSERT_TRUE(StepUntil([] { return Client().NetworkState() == State::Closed; }));
        // A few more frames, so that a message shown late or a second time still lands in events
        // before the test compares them.
        test::StepFrames(3);
    }

    std::vector<std::string> events;
    /// Whom the client plays. A seat that a kick has ended takes nobody again.
    std::string account = "bob";
};

TEST_F(RoomClient, EntersFollowsTheWorldAndLeaves) {
    auto& text = Spawn<QVStringValue>(Workspace());
    // A long value, which has to arrive whole: it is compared character by character with the
    // server's below.
    text.StringValue.Value.Set(std::string(120'000, 'x'));
    std::optional<int32_t> delivered;
    subscriptions.push_back(RoomServerHooks::Get().mapDelivered.Connect([&](int32_t uid) { delivered = uid; }));
    Join("ann");

    Start(false);
    // -1 stands for no ping measured yet; the wait below ends once an answer has given a real
    // delay.
    EXPECT_EQ(Client().PingDelayTime(), -1);
    ASSERT_TRUE(StepUntil([] { return Client().ConnectEnd && Client().PingDelayTime() >= 0; }));
    // ann took uid 1. The client has its uid as soon as it is let in, but the registry does not
    // list it until it reports its map.
    EXPECT_EQ(QVGameMainPlayerService::sharedInstance().PlayerId, 2);
    EXPECT_FALSE(PlayerMgr::FindByUid(2));
    Client().LoadLoadRemoteSceneEnd = true;
    Client().OnLoadMapOver();
    ASSERT_TRUE(StepUntil([&] { return delivered == 2; }));

    const auto* twin = QVEntityManager::GetQVEntityByGuid<QVStringValue>(text.GetGuid(), CLIENT_OWNER);
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->StringValue.Value(), text.StringValue.Value());
    text.SetName("renamed");
    // The same twin is watched while the server renames the original, so this covers ongoing
    // changes after the snapshot.
    ASSERT_TRUE(StepUntil([&] { return twin->Name() == "renamed"; }));

    Client().OnLeaveRoom();
    AwaitClose();
    EXPECT_FALSE(PlayerMgr::FindByUid(2));
    // Leaving of one's own accord shows no dialogue and fires no leaving event.
    EXPECT_THAT(events, ElementsAre("map"));
}

TEST_F(RoomClient, ASecondWordThatTheMapHasLoadedLeavesThePlayerIn) {
    Play();
    ASSERT_TRUE(PlayerMgr::FindByUid(1));
    Client().OnLoadMapOver();
    // Ends on either outcome, the log line or the loss of the player, so a failure shows at once
    // and not by a timeout. The next line tells which it was.
    ASSERT_TRUE(
        StepUntil([&] { return log.Text().find("两次加入房间") != std::string::npos || !PlayerMgr::FindByUid(1); }));
    EXPECT_TRUE(PlayerMgr::FindByUid(1));
}

TEST_F(RoomClient, TellsOnceWhyItIsOut) {
    Start(true, "forged");
    AwaitClose();
    // Exactly one event: the closing that follows a refusal must not add a dialogue of its own.
    EXPECT_THAT(events, ElementsAre("refused account_err"));

    Play();
    // It entered with its seat's sign: the token of its sign-in never crossed the room's connection.
    const ClientPlayer* bob = PhysicNetworkService::Singleton().Clients().FindByAccount("bob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->publicParam.token, Seat("bob").sign);
    PhysicNetworkService::Singleton().KickPlayerByUid(1, {.reason = "idle"});
    AwaitClose();
    EXPECT_THAT(events, ElementsAre("ERROR_CODE_03 idle"));
}

TEST_F(RoomClient, StaysForAMoveToAnotherGameAndOtherwiseSaysWhyItWasRemoved) {
    // Somebody stays, so that the room stays open for those who come after a kick.
    Join("ann");
    Play();
    PhysicNetworkService::Singleton().KickPlayerByUid(2, {.reason = "moving", .kickType = proto::KickType::ChangeGame});
    // Waits for the client to log the kick. Without that, the checks below could pass simply
    // because the message had not arrived.
    ASSERT_TRUE(StepUntil([&] { return log.Text().find("MSG_SCKickPlayermoving") != std::string::npos; }));
    test::StepFrames(3);
    EXPECT_NE(Client().NetworkState(), State::Closed);
    EXPECT_THAT(events, testing::IsEmpty());

    const struct {
        proto::SCKickPlayer kick;
        // A replaced player sees text 110097 even though a reason was given; a kick without a
        // reason shows text 5190.
        int32_t text;
    } kicks[] = {{{.reason = "ignored", .isReplace = true}, 110097}, {{}, 5190}};
    for (const auto& [kick, text] : kicks) {
        // A new account for each round, as the kicked one cannot come back to its seat. The uid is
        // 2 both times: ann keeps 1, and the first round's slot is free again.
        account = fmt::format("player{}", text);
        Play();
        PhysicNetworkService::Singleton().KickPlayerByUid(2, kick);
        AwaitClose();
        EXPECT_THAT(events, ElementsAre("ERROR_CODE_03 " + LanguageUtils::GetLanguage(text))) << text;
    }
}

TEST_F(RoomClient, GivesUpOnASilentServer) {
    Play();
    // Stops the server's part of each frame, so nothing answers the client from here on although
    // the connection was never closed.
    serverSteps.Disconnect();
    // What the server sent last may still wait in the client's socket, and counts as heard whenever its thread reads
    // it; the silence begins once a pass that started after this has been made. The frames wait for it.
    const uint64_t passes = Client().SocketPasses();
    // A limit in real time, since stepping frames does not drive the socket's thread; a stuck
    // thread then fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Client().SocketPasses() < passes + 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(Client().SocketPasses(), passes + 2);
    // After 29 seconds of silence the client holds on, and after 31 it has given up, so the limit
    // lies between the two.
    test::StepSeconds(29);
    EXPECT_EQ(Client().NetworkState(), State::Connected);
    test::StepSeconds(2);
    EXPECT_EQ(Client().NetworkState(), State::Closed);
    test::StepFrames(3);
    // The dialogue's text is empty, which leaves the space after the title.
    EXPECT_THAT(events, ElementsAre("ERROR_CODE_01 "));
}

TEST_F(RoomClient, NothingOfTheOldRoomFollowsATeleport) {
    Play();
    OutputMsgSystem::SendToPlayer(1, SC_ChangeSceneMsg{.psAddr = "there:7001"});
    // The client is on its way out after the first message, so this second destination must not
    // show in events.
    OutputMsgSystem::SendToPlayer(1, SC_ChangeSceneMsg{.psAddr = "stale"});
    AwaitClose();
    // The address "there:7001" is split into host and port, and leaving is announced before the
    // change of scene.
    EXPECT_THAT(events, ElementsAre("leaving", "to there 7001"));
    ASSERT_TRUE(StepUntil([] { return PlayerMgr::GetPlayerNum() == 0; }));
    // Leaving gave up the seat: coming back takes a new match.
    tickets.clear();
    Play();
}

TEST_F(RoomClient, FollowsTheServersBodiesUntilItIsKicked) {
    auto& box = Spawn<QVPart>(Workspace());
    box.IsCreateByServer = true;
    box.PhysicsProperty.Anchored.Set(false);
    ASSERT_TRUE(box.PhysicsProperty.Rigidbody());
    Play();
    auto* twin = QVEntityManager::GetQVEntityByGuid<QVPart>(box.GetGuid(), CLIENT_OWNER);
    ASSERT_TRUE(twin);
    const PySyncDistributedWorkerGuest* guest = PhysicsSync::Get().FindGuest();
    // The physics link connects apart from the room's, so having the map does not mean that it is
    // up yet.
    ASSERT_TRUE(StepUntil([&] { return guest->IsConnectedToServer(); }));
    EXPECT_EQ(guest->ClientIndex(), 1);

    // The second move goes as a difference from what the client has acknowledged.
    for (const Vector3 place : {Vector3{3, 40, -2}, Vector3{3.5f, 38, -2}}) {
        // Moved on the server alone; the client's body can get there only through the physics
        // link. The velocity is cleared so that speed from falling does not carry over.
        box.PhysicsProperty.Rigidbody()->SetPosition(place);
        box.PhysicsProperty.Rigidbody()->SetVelocity({});
        ASSERT_TRUE(StepUntil([&] {
            const physics::Body* body = twin->PhysicsProperty.Rigidbody();
            return body && Vector3::Distance(const_cast<physics::Body*>(body)->Position(), place) < 0.2f;
        })) << place.y;
    }
    // The client follows the body without taking charge of it: the authority index is 0, not the
    // client's own 1.
    EXPECT_EQ(PhysicsSync::Get().RecordOf(*twin)->GetAuthorityIndex(), 0);

    PhysicNetworkService::Singleton().KickPlayerByUid(1, {.reason = "idle"});
    AwaitClose();
    // The kick has to end the physics link too, on both sides; otherwise the host would keep a
    // slot for a client that is gone.
    EXPECT_FALSE(guest->IsConnectedToServer());
    EXPECT_EQ(PhysicsSync::Get().Host()->StateOf(1), PySyncDistributedWorkerHost::ClientState::Disconnected);
}

}  // namespace
}  // namespace qv
