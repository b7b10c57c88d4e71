/*
 * Drives a debug room server over real KCP connections on the loopback address and checks what it
 * answers and what its tables hold afterwards. The fixture starts a server for each test; a test
 * connects clients, sends records and steps both ends by hand until a reply or a table change
 * shows up. Each client stores the data messages it gets, so a test can count one kind or decode
 * the last of it. Clock, PlayerMgr, LogService, AppConst and QVAppService hold process-wide state,
 * so a test that changes them has to put them back before the next one runs.
 */
#include <gmock/gmock.h>

#include <deque>

#include "app/tools/studio_debug/debug_room_server.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/kcp/kcp_server_network_interface.h"
#include "net/room/package.h"
#include "net/room/player_mgr.h"
#include "online/sync/server/player_list.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using proto::MSGID;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr int32_t Id(MSGID id) {
    return ToMsgId(id);
}

/// A room client's connection, driven by the test.
struct Client {
    // Driver::Caller leaves the pumping to the test: nothing is sent or received on this link
    // until Step calls SocketUpdate, which keeps the order of events under the test's control.
    explicit Client(uint16_t port) : link(port, "127.0.0.1", {}, KcpNetworkInterface::Driver::Caller) {
        // The handler captures `this`, so a Client must stay at its address for as long as the
        // link lives. It is set before Connect so that no early message is missed, and packages
        // that carry no data are not recorded.
        link.OnRecAll = [this](Package package) {
            if (package.isData) received.emplace_back(package.msgId, std::move(package.data));
        };
        link.Connect();
    }

    template <class Record>
    void Send(MSGID id, const Record& record) {
        link.SendMessage(Id(id), ProtoTool::GetPacket(record));
    }

    // Counts since the client was made and never goes down. To wait for a further message of a
    // kind already received, take the count first and wait for it to grow, as Enter does.
    size_t Count(MSGID id) const { return std::ranges::count(received, Id(id), &std::pair<int32_t, Bytes>::first); }

    /// The last message of that kind.
    template <class Record>
    Record Last(MSGID id) const {
        // Searches from the newest message back, so a repeated answer yields the latest one.
        // Having none is a mistake in the test and throws, which gtest reports as a failure.
        for (auto message = received.rbegin(); message != received.rend(); ++message) {
            if (message->first == Id(id)) return ProtoTool::GetStruct<Record>(message->second);
        }
        throw std::logic_error("nothing of that kind has come");
    }

    KcpNetworkInterface link;
    std::vector<std::pair<int32_t, Bytes>> received;
};

class DebugRoomServerTest : public testing::Test {
protected:
    // Clock and PlayerMgr are static and outlive the fixture, so they are reset here as well as in
    // the destructor; a test then starts clean whatever ran before it.
    DebugRoomServerTest() {
        Clock::Reset();
        Clock::Advance(0);
        PlayerMgr::Reset();
        // Port 0 lets the system choose a free port, so runs side by side do not collide. Connect
        // asks the server for the number it got.
        EXPECT_TRUE(room.StartDebugServer(0));
    }
    ~DebugRoomServerTest() override {
        // Closes the room while its services, its player list and the clients still exist, since
        // members are destroyed only after this body.
        room.ServerClearUp(false);
        PlayerMgr::Reset();
        Clock::Reset();
    }

    /// A frame of 10 ms, of which the room's silence counts `frame` seconds.
    void Step(float frame = 0.01f) {
        // The clock moves 10 ms whatever `frame` is. Tests that need a long silence call
        // room.Update directly with a large value, which adds frame time without moving this clock
        // or the clients.
        Clock::Advance(0.01);
        for (Client& client : clients) client.link.SocketUpdate();
        room.Update(frame);
    }

    bool RunUntil(const std::function<bool()>& done) {
        // Gives up after 3000 steps, which is 30 s of clock and also 30 s of silence for a user
        // who sends nothing, far below the 300 s limit. The condition is tested before the first
        // step and once more at the end, so it must have no side effects.
        for (int steps = 0; steps < 3000 && !done(); ++steps) Step();
        return done();
    }

    Client& Connect() {
        // The port is read anew for each client because a restarted server may listen on another
        // one. The returned reference stays valid as more clients are added, since a deque does
        // not move its elements when it grows at the end.
        Client& client = clients.emplace_back(*room.server->LocalPort());
        EXPECT_TRUE(RunUntil([&] { return client.link.Valid(); }));
        return client;
    }

    /// Enters under the GUID, showing the key if there is one, and gives the answer.
    proto::SCEnterRoom Enter(Client& client, const std::string& guid, const std::optional<std::string>& key = {}) {
        // Taken before sending, so that a second entry on the same connection waits for its own
        // answer and does not read the earlier one.
        const size_t before = client.Count(MSGID::MSG_SCEnterRoom);
        proto::CSEnterRoom request{.player_guid = guid};
        // Without a key the token's parameter block is not created at all, which differs from
        // sending an empty token.
        if (key) request.publicParam.Ensure().token = *key;
        client.Send(MSGID::MSG_CSEnterRoom, request);
        EXPECT_TRUE(RunUntil([&] { return client.Count(MSGID::MSG_SCEnterRoom) > before; })) << guid;
        return client.Last<proto::SCEnterRoom>(MSGID::MSG_SCEnterRoom);
    }

    /// Enters under the GUID and joins the player registry, as a client does once its map has loaded.
    Client& Join(const std::string& guid) {
        Client& client = Connect();
        // The answer is dropped here, so a refused entry shows up only in the checks that follow.
        Enter(client, guid);
        client.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = guid});
        EXPECT_TRUE(RunUntil([&] { return client.Count(MSGID::MSG_SCPlayerLoadEntityOver) > 0; })) << guid;
        return client;
    }

    /// The connection id under which the room knows the user of that uid.
    uint32_t ConnOf(int32_t uid) const { return room.uidMap.Find(uid) ? *room.uidMap.Find(uid) : 0; }

    DebugCmdServices services;
    PlayerList players;
    // The room is handed the services and the player list, so both are declared before it and
    // destroyed after it.
    DebugRoomServer room{services, &players};
    std::deque<Client> clients;
};

TEST_F(DebugRoomServerTest, EntriesGetUidsFromOneAndEveryTableNamesThem) {
    Client& ann = Connect();
    const proto::SCEnterRoom first = Enter(ann, "100001");
    EXPECT_EQ(first.code, proto::ResponseCode::success);
    EXPECT_EQ(first.uid, 1);
    EXPECT_TRUE(first.loadEntityOver);
    EXPECT_TRUE(first.loadMapOver);
    EXPECT_EQ(Enter(Connect(), "100002").uid, 2);

    // Four tables must agree: `client` leads from uid to GUID, `playerMap` from GUID to uid,
    // `uidMap` from uid to connection, and the player list holds uid and connection together.
    EXPECT_EQ(room.client[1], "100001");
    EXPECT_EQ(room.client[2], "100002");
    EXPECT_EQ(*room.playerMap.Find("100002"), 2);
    EXPECT_NE(ConnOf(1), ConnOf(2));
    ASSERT_NE(players.FindByUid(1), nullptr);
    EXPECT_EQ(players.FindByUid(1)->conv, ConnOf(1));
}

TEST_F(DebugRoomServerTest, EnteringAgainKeepsTheUidAndFreesWhatTheOldConnectionHeld) {
    Client& first = Connect();
    Enter(first, "100001");
    const uint32_t old = ConnOf(1);
    // Piles up 100 s of silence for the user, so that the check below 1 s can tell a restarted
    // count from one carried over.
    room.Update(100);
    Client& second = Connect();
    EXPECT_EQ(Enter(second, "100001").uid, 1);
    EXPECT_NE(ConnOf(1), old);
    EXPECT_EQ(players.FindByConv(old), nullptr);
    EXPECT_LT(*room.timesMap.Find("100001"), 1) << "the silence starts again";
    EXPECT_EQ(room.server->PeerOf(old), std::nullopt);
    // The old slot is free again.
    EXPECT_EQ(Enter(Connect(), "100002").uid, 2);
    EXPECT_EQ(players.GetNextUid(), 3);
}

TEST_F(DebugRoomServerTest, TheSameConnectionEnteringTwiceIsAnsweredBothTimes) {
    Client& ann = Connect();
    Enter(ann, "100001");
    // Here the old and the new connection are the same one. Dropping the old one, as a second
    // entry from elsewhere does, would cut off the user who just entered.
    EXPECT_EQ(Enter(ann, "100001").uid, 1);
    EXPECT_EQ(ann.Count(MSGID::MSG_SCEnterRoom), 2u);
    EXPECT_TRUE(room.server->PeerOf(ConnOf(1)));
}

TEST_F(DebugRoomServerTest, SilenceOf300SecondsOfFrameTimeRemovesAUserAndAPingAt299KeepsIt) {
    Client& pinger = Connect();
    Enter(pinger, "100001");
    Enter(Connect(), "100002");
    // Both users now stand a little above 299 s, because the steps of connecting and entering
    // count too. Those steps must stay under one second, or 100 steps, for the pinger to survive
    // this frame.
    room.Update(299);
    pinger.Send(MSGID::MSG_CSPing, proto::CSPing{});
    ASSERT_TRUE(RunUntil([&] { return pinger.Count(MSGID::MSG_SCPing) == 1; }));
    // The silent user passes 300 s (299 + 2) and goes; the pinger, whose count began again at the
    // ping, is at about 2 s.
    room.Update(2);

    EXPECT_EQ(room.playerMap.Find("100002"), nullptr);
    EXPECT_EQ(room.client[2], "");
    EXPECT_EQ(room.uidMap.Find(2), nullptr);
    EXPECT_EQ(players.FindByUid(2), nullptr);
    EXPECT_NE(room.playerMap.Find("100001"), nullptr);
    // The pinger reaches about 299 s (2 + 297) and stays; the one second after that brings it to
    // the limit of 300.
    room.Update(297);
    EXPECT_NE(room.playerMap.Find("100001"), nullptr);
    room.Update(1);
    EXPECT_EQ(room.playerMap.Find("100001"), nullptr);
}

TEST_F(DebugRoomServerTest, TwentyFiveEntriesAndTimeOutsInARowEachGetTheFirstUid) {
    // 25 rounds are more than the 20 users a room takes, so places that were not given back would
    // run out. A single leak shows sooner: the next entry would get uid 2.
    for (int entry = 0; entry < 25; ++entry) {
        EXPECT_EQ(Enter(Connect(), "guid" + std::to_string(entry)).uid, 1) << entry;
        // One frame as long as the room's own limit removes the user at once, without stepping
        // through the time.
        room.Update(room.outTime);
        EXPECT_TRUE(room.playerMap.Empty());
    }
}

TEST_F(DebugRoomServerTest, TheTwentyFirstUserIsRefusedAndGetsNoUid) {
    // The uids must come in order, 1 for "100001" up to 20 for "100020", which also proves the
    // room full before the next entry is tried.
    for (int32_t uid = 1; uid <= 20; ++uid) ASSERT_EQ(Enter(Connect(), std::to_string(100000 + uid)).uid, uid);
    const test::ConsoleCapture log;
    LogService::EnableLog = true;
    const proto::SCEnterRoom refused = Enter(Connect(), "100021");
    EXPECT_EQ(refused.code, proto::ResponseCode::room_player_full);
    EXPECT_EQ(refused.uid, 0);
    EXPECT_EQ(room.playerMap.Find("100021"), nullptr);
    EXPECT_EQ(room.playerMap.Size(), 20u);
    EXPECT_THAT(log.Text(), HasSubstr("房间已经超过玩家最大数目了"));
    LogService::EnableLog = false;
}

TEST_F(DebugRoomServerTest, AnEntryWithoutAnAccountIsRefusedAndLeavesTheConnectionsUserInPlace) {
    Client& ann = Connect();
    Enter(ann, "100001");
    const test::ConsoleCapture log;
    LogService::EnableLog = true;
    const proto::SCEnterRoom refused = Enter(ann, "");
    EXPECT_EQ(refused.code, proto::ResponseCode::player_guid_err);
    EXPECT_EQ(refused.uid, 0);
    // The GUID is empty, so nothing stands between "playerguid:" and the comma; the connection id
    // is that of the user already there.
    EXPECT_THAT(log.Text(), HasSubstr("新入玩家数据错误无法添加,playerguid:,conv:" + std::to_string(ConnOf(1))));
    EXPECT_EQ(room.playerMap.Find(""), nullptr);
    EXPECT_EQ(*room.playerMap.Find("100001"), 1);
    ASSERT_NE(players.FindByUid(1), nullptr);
    EXPECT_EQ(players.FindByUid(1)->conv, ConnOf(1));
    EXPECT_EQ(players.GetNextUid(), 2);
    LogService::EnableLog = false;
}

TEST_F(DebugRoomServerTest, AConnectionWithoutAUserChangesNothingAndSpeaksForNobody) {
    Enter(Connect(), "100001");
    Client& stranger = Connect();
    stranger.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = "100001"});
    stranger.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = "unknown"});
    stranger.Send(MSGID::MSG_CSPing, proto::CSPing{});
    stranger.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
    // Messages are handled in the order sent, so the ping's answer shows that both load messages
    // before it were dealt with. The leave was sent after the ping and has no answer to wait for,
    // hence the extra step.
    ASSERT_TRUE(RunUntil([&] { return stranger.Count(MSGID::MSG_SCPing) == 1; }));
    Step();

    // Nobody enters the registry, least of all under uid 0, the server's own.
    EXPECT_EQ(stranger.Count(MSGID::MSG_SCPlayerLoadEntityOver), 2u);
    EXPECT_EQ(PlayerMgr::GetPlayerNum(), 0);
    EXPECT_EQ(*room.playerMap.Find("100001"), 1);
    EXPECT_NE(players.FindByUid(1), nullptr);
}

TEST_F(DebugRoomServerTest, ALeaveFreesTheSlotAndSendingToAUidWithoutAUserSendsNothing) {
    Client& ann = Connect();
    Enter(ann, "100001");
    std::vector<proto::TransferMsg> list{{.MsgId = 7}};
    // Nobody holds uid 5. The list is emptied even so, and a caller cannot tell from it whether
    // anything was sent.
    room.SendMsg(5, list);
    EXPECT_THAT(list, IsEmpty());
    list = {{.MsgId = 9}};
    // No user has uid -1, yet ann gets this message. Had 7 gone out it would have come first, so a
    // single message holding 9 proves it did not.
    room.SendMsg(-1, list);
    EXPECT_THAT(list, IsEmpty());
    ASSERT_TRUE(RunUntil([&] { return ann.Count(MSGID::MSG_P2C_TransferMsg2) > 0; }));
    EXPECT_EQ(ann.Count(MSGID::MSG_P2C_TransferMsg2), 1u);
    EXPECT_EQ(ann.Last<proto::P2C_TransferMsg2>(MSGID::MSG_P2C_TransferMsg2).transMsg.at(0).MsgId, 9);

    ann.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
    // A leave is watched through the room's table, and the freed uid 1 is then the next to be
    // given out.
    ASSERT_TRUE(RunUntil([&] { return room.playerMap.Empty(); }));
    EXPECT_EQ(players.GetNextUid(), 1);
}

TEST_F(DebugRoomServerTest, ClearingUpForgetsEveryoneAndOnlyAStopKeepsThePlayerNumber) {
    services.playerNum = services.allPlayerNum = 2;
    Enter(Connect(), "100001");
    // Stopping empties the user tables and sets allPlayerNum to 0 but leaves playerNum at 2; the
    // clear-up after it sets that to 0 as well.
    room.StopAllStudioEdit();
    EXPECT_EQ(services.playerNum, 2);
    EXPECT_EQ(services.allPlayerNum, 0);
    EXPECT_TRUE(room.playerMap.Empty() && room.uidMap.Empty() && room.timesMap.Empty());
    EXPECT_EQ(room.client[1], "");
    EXPECT_EQ(players.GetNextUid(), 1);
    room.ServerClearUp(false);
    EXPECT_EQ(services.playerNum, 0);
}

TEST_F(DebugRoomServerTest, StartingAgainClosesTheRunningServerFirst) {
    Enter(Connect(), "100001");
    // Called without a clear-up in between. The user of the first run must be gone from the tables
    // and the connections, so the next entry gets uid 1 again.
    ASSERT_TRUE(room.StartDebugServer(0));
    EXPECT_TRUE(room.playerMap.Empty());
    EXPECT_EQ(room.server->ConnectionCount(), 0u);
    EXPECT_EQ(Enter(Connect(), "100002").uid, 1);
}

/// A test player's name and account come from its uid, except in an editor that debugs nothing, where every player
/// is the editor's own user.
TEST_F(DebugRoomServerTest, TestPlayersAreNamedByUidUnlessTheEditorDebugsNothing) {
    AppConst().NickName = "Ann";
    AppConst().UserId = "ann-account";
    for (const DebugType type : {DebugType::Server, DebugType::None}) {
        SCOPED_TRACE(static_cast<int>(type));
        QVAppService::sharedInstance().DebugerType = type;
        PlayerMgr::Reset();
        room.ServerClearUp(false);
        ASSERT_TRUE(room.StartDebugServer(0));
        // These clients belong to the server just closed, and Step would go on pumping them.
        clients.clear();
        for (int32_t uid = 1; uid <= 3; ++uid) Join(std::to_string(100000 + uid));
        if (type == DebugType::None) {
            // All carry one account: the second drops the first and is not registered itself, so the third finds the
            // registry empty.
            EXPECT_EQ(PlayerMgr::GetPlayerNum(), 1);
            EXPECT_EQ(PlayerMgr::GetPlayerAccount(3), "ann-account");
            EXPECT_EQ(PlayerMgr::GetPlyerNickName(3), "Ann");
        } else {
            EXPECT_EQ(PlayerMgr::GetPlayerNum(), 3);
            // Both values come from uid 3, not from the GUID "100003": the account is "10003" and
            // the name "Test3".
            EXPECT_EQ(PlayerMgr::GetPlayerAccount(3), "10003");
            EXPECT_EQ(PlayerMgr::GetPlyerNickName(3), "Test3");
        }
    }
    QVAppService::sharedInstance() = {};
    AppConst() = {};
}

TEST_F(DebugRoomServerTest, WhereOneAloneMayEnterOnlyItsKeyLetsInAndItPlaysAsGiven) {
    room.AdmitOnly("the-key", proto::PlayerInfo{.Account = "me", .NickName = "Me"});
    // Like the fixture's Enter but with the GUID fixed to "me", so that the token is the one thing
    // that differs between attempts.
    const auto enter = [&](Client& client, const std::optional<std::string>& token) {
        proto::CSEnterRoom request{.player_guid = "me"};
        if (token) request.publicParam.Ensure().token = *token;
        const size_t before = client.Count(MSGID::MSG_SCEnterRoom);
        client.Send(MSGID::MSG_CSEnterRoom, request);
        EXPECT_TRUE(RunUntil([&] { return client.Count(MSGID::MSG_SCEnterRoom) > before; }));
        return client.Last<proto::SCEnterRoom>(MSGID::MSG_SCEnterRoom);
    };
    for (const std::optional<std::string>& token :
         {std::optional<std::string>(), std::optional<std::string>("guess")}) {
        Client& stranger = Connect();
        EXPECT_EQ(enter(stranger, token).code, proto::ResponseCode::account_be_reject);
        EXPECT_EQ(room.playerMap.Find("me"), nullptr);
    }
    Client& own = Connect();
    const proto::SCEnterRoom answer = enter(own, "the-key");
    EXPECT_EQ(answer.code, proto::ResponseCode::success);
    // Uid 1 shows that the two refused entries before it used up no place.
    EXPECT_EQ(answer.uid, 1);
    own.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = "me"});
    ASSERT_TRUE(RunUntil([&] { return PlayerMgr::GetPlayerNum() == 1; }));
    // Account and name are those handed to AdmitOnly, not made from the uid or taken from
    // AppConst.
    EXPECT_EQ(PlayerMgr::GetPlayerAccount(1), "me");
    EXPECT_EQ(PlayerMgr::GetPlyerNickName(1), "Me");

    // Cleared up, the server lets anyone in again, as the editor's test play needs.
    room.ServerClearUp(false);
    ASSERT_TRUE(room.StartDebugServer(0));
    clients.clear();
    EXPECT_EQ(Enter(Connect(), "100001").code, proto::ResponseCode::success);
}

/// Another process of the machine that reaches the port first, as a test of another run may, takes no uid: the test
/// players, who show the key, get the first ones and are named by them.
TEST_F(DebugRoomServerTest, InTestPlayAStrangerWithoutTheKeyWhoEntersFirstTakesNoUid) {
    const test::ConsoleCapture log;
    LogService::EnableLog = true;
    // With no PlayerInfo given, the key admits several players, who are named by uid; below, two
    // connections enter with the same key.
    room.AdmitOnly("room key");
    QVAppService::sharedInstance().DebugerType = DebugType::Server;
    // Nothing short of the whole key opens: not its start, nor the key with more behind it.
    for (const std::optional<std::string>& key :
         std::initializer_list<std::optional<std::string>>{std::nullopt, "guess", "", "room", "room key!"}) {
        EXPECT_EQ(Enter(Connect(), "-TeamEditor", key).code, proto::ResponseCode::account_be_reject)
            << key.value_or("(none)");
    }
    EXPECT_EQ(room.playerMap.Find("-TeamEditor"), nullptr);
    EXPECT_EQ(players.GetNextUid(), 1);

    for (const int32_t uid : {1, 2}) {
        const std::string guid = std::to_string(100000 + uid);
        Client& player = Connect();
        EXPECT_EQ(Enter(player, guid, "room key").uid, uid);
        player.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = guid});
        ASSERT_TRUE(RunUntil([&] { return PlayerMgr::FindByUid(uid) != nullptr; })) << guid;
        EXPECT_EQ(PlayerMgr::GetPlyerNickName(uid), "Test" + std::to_string(uid));
    }
    EXPECT_THAT(log.Text(), HasSubstr("An entry without this room's key is refused"));
    // One refused attempt, "room key!", contains the whole key, so this also fails if the log
    // repeats what a client offered.
    EXPECT_THAT(log.Text(), Not(HasSubstr("room key")));
    LogService::EnableLog = false;
    QVAppService::sharedInstance() = {};
}

TEST_F(DebugRoomServerTest, WhereOneAloneMayEnterAStrangersConnectionIsHeardOnlyAtTheDoor) {
    // The player of a local game may have no account, which a kick by no account must not find.
    room.AdmitOnly("the-key", proto::PlayerInfo{.NickName = "Me"});
    Client& own = Connect();
    proto::CSEnterRoom entry{.player_guid = "1"};
    entry.publicParam.Ensure().token = "the-key";
    own.Send(MSGID::MSG_CSEnterRoom, entry);
    // Sent without waiting for the entry's answer. It relies on order: the entry is handled first,
    // so the user exists when this arrives.
    own.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = "1"});
    ASSERT_TRUE(RunUntil([&] { return PlayerMgr::GetPlayerNum() == 1; }));

    Client& stranger = Connect();
    stranger.Send(MSGID::MSG_SCKickPlayer, proto::SCKickPlayer{.reason = "out"});
    stranger.Send(MSGID::MSG_C2P_ReqServerFlowData, proto::C2P_ReqServerFlowData{.code = 1});
    stranger.Send(MSGID::MSG_CSPlayerLoadEntityOver, proto::CSPlayerLoadEntityOver{.player_guid = "1"});
    // The door still answers, and after what came before.
    stranger.Send(MSGID::MSG_CSPing, proto::CSPing{});
    // The three messages before the ping are past once it is answered; without this wait, the
    // checks that nothing happened could pass too early.
    ASSERT_TRUE(RunUntil([&] { return stranger.Count(MSGID::MSG_SCPing) > 0; }));
    EXPECT_TRUE(PlayerMgr::FindByUid(1));
    EXPECT_EQ(own.Count(MSGID::MSG_SCKickPlayer), 0u);
    EXPECT_EQ(stranger.Count(MSGID::MSG_SCPlayerLoadEntityOver), 0u);
    EXPECT_FALSE(room.server->FlowConv);
}

TEST_F(DebugRoomServerTest, AKickThatNamesNoAccountEndsNoPlayerWhoHasNone) {
    // Outside the editor's debugging the test players take the process's account, which may be empty.
    Client& ann = Join("100001");
    ASSERT_EQ(PlayerMgr::GetPlayerAccount(1), "");
    Client& stranger = Connect();
    stranger.Send(MSGID::MSG_SCKickPlayer, proto::SCKickPlayer{.reason = "out"});
    // The sender gets the kick back although it never entered the room, while ann, whose account
    // is just as empty, is left alone.
    ASSERT_TRUE(RunUntil([&] { return stranger.Count(MSGID::MSG_SCKickPlayer) == 1; }));
    EXPECT_TRUE(PlayerMgr::FindByUid(1));
    EXPECT_EQ(ann.Count(MSGID::MSG_SCKickPlayer), 0u);
}

TEST_F(DebugRoomServerTest, AKickRequestEndsOnlyTheSendersConnectionAndNamesOnlyItsOwnAccount) {
    // Gives the three players the distinct accounts "10001" to "10003"; otherwise they would share
    // the process's account and could not all be registered.
    QVAppService::sharedInstance().DebugerType = DebugType::Server;
    Client& ann = Join("100001");
    Client& bob = Join("100002");
    Client& cid = Join("100003");
    ASSERT_EQ(PlayerMgr::GetPlayerNum(), 3);

    // Ann names bob's account, yet it is her own player that ends. Cid then names its own account,
    // and that one is repeated in the answer.
    ann.Send(MSGID::MSG_SCKickPlayer, proto::SCKickPlayer{.account = "10002", .reason = "out"});
    ASSERT_TRUE(RunUntil([&] { return ann.Count(MSGID::MSG_SCKickPlayer) == 1; }));
    const auto toAnn = ann.Last<proto::SCKickPlayer>(MSGID::MSG_SCKickPlayer);
    EXPECT_EQ(toAnn.account, "") << "another's account is not repeated";
    EXPECT_EQ(toAnn.reason, "out");
    EXPECT_FALSE(toAnn.isReplace);
    EXPECT_FALSE(PlayerMgr::FindByUid(1));
    EXPECT_TRUE(PlayerMgr::FindByUid(2)) << "the player named stays";
    EXPECT_EQ(bob.Count(MSGID::MSG_SCKickPlayer), 0u);

    cid.Send(MSGID::MSG_SCKickPlayer, proto::SCKickPlayer{.account = "10003", .reason = "bye"});
    ASSERT_TRUE(RunUntil([&] { return cid.Count(MSGID::MSG_SCKickPlayer) == 1; }));
    EXPECT_EQ(cid.Last<proto::SCKickPlayer>(MSGID::MSG_SCKickPlayer).account, "10003");
    EXPECT_FALSE(PlayerMgr::FindByUid(3));
    // Of three players ann and cid are gone, which leaves bob.
    EXPECT_EQ(PlayerMgr::GetPlayerNum(), 1);
    // The user tables keep a kicked user until it leaves or falls silent.
    EXPECT_NE(room.playerMap.Find("100003"), nullptr);
    QVAppService::sharedInstance() = {};
}

TEST_F(DebugRoomServerTest, FlowFiguresGoToWhoAskedUntilTheyAreStopped) {
    Client& ann = Connect();
    Enter(ann, "100001");
    Client& bob = Connect();
    Enter(bob, "100002");
    ann.Send(MSGID::MSG_C2P_ReqServerFlowData, proto::C2P_ReqServerFlowData{.code = 1});
    // Waits for two reports, since one alone could be a single reply to the request and not a
    // running feed.
    ASSERT_TRUE(RunUntil([&] { return ann.Count(MSGID::MSG_P2C_RespServerFlowData) >= 2; }));
    EXPECT_EQ(bob.Count(MSGID::MSG_P2C_RespServerFlowData), 0u);

    ann.Send(MSGID::MSG_C2P_ReqServerFlowData, proto::C2P_ReqServerFlowData{.code = 0});
    // The stop has taken effect once FlowConv is empty, so the count is taken after that and must
    // hold for another 300 steps, or 3 s of clock time.
    ASSERT_TRUE(RunUntil([&] { return !room.server->FlowConv; }));
    const size_t reports = ann.Count(MSGID::MSG_P2C_RespServerFlowData);
    for (int step = 0; step < 300; ++step) Step();
    EXPECT_EQ(ann.Count(MSGID::MSG_P2C_RespServerFlowData), reports);
}

}  // namespace
}  // namespace qv
