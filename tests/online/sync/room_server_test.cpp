#include <unistd.h>

#include <map>

#include "net/protocol/records/game_data.h"
#include "net/protocol/records/match.h"
#include "net/protocol/records/room_links.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/recyclable_byte_buffer.h"
#include "net/room/room_hooks.h"
#include "net/web/web_hooks.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/room_server_hooks.h"
#include "online/sync/server/server_state.h"
#include "online/sync/teleport/teleport_helper.h"
#include "room_test.h"

namespace qv {
namespace {

using proto::MSGID;
using proto::ResponseCode;
using test::RawClient;
using test::StepUntil;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class RoomServer : public test::RoomTest {
protected:
    // Wraps the body in the same frame that a client's own gameplay messages use and puts it
    // straight on the link, so a test can send any kind with any content.
    static void SendGameplay(RawClient& client, MsgType kind, ByteView body) {
        client.link.SessionSend(OutputMsgSystem::MakeFrame(CLIENT_OWNER, kind, body), 0);
    }

    template <class Record>
    static std::vector<Record> Gameplay(RawClient& client, MsgType kind) {
        Settle(client);
        Settle(client);
        std::vector<Record> records;
        for (const Bytes& body : client.Received(MSGID::MSG_P2C_TransferMsg2)) {
            RecyclableByteBuffer message(body);
            // A gameplay message begins with its kind in 16 bits and the record follows. The kind
            // has to be read first, as Remaining starts where reading stopped.
            if (MsgType{message.ReadInt16()} == kind) records.push_back(msgpack::Decode<Record>(message.Remaining()));
        }
        return records;
    }

    // Slots hold whoever has entered, even before the map is reported; PlayerMgr holds those who
    // were admitted after that.
    static PlayerList& Slots() { return PhysicNetworkService::Singleton().Clients(); }
};

// Covers how slots are numbered: 1 to 20, one for each connection, with a returning account taking
// back its own.
TEST_F(RoomServer, GivesOutTwentySlotsAndOneToEachConnection) {
    RawClient& first = Connect();
    EXPECT_EQ(Enter(first, "").code, ResponseCode::player_guid_err);
    EXPECT_EQ(Enter(first, "alias").uid, 1);
    // Another account on the same connection takes over slot 1 and does not use up a second one.
    EXPECT_EQ(Enter(first, "p1").uid, 1);
    // Asked again on the same connection: the player is seated anew, and the connection goes on being answered.
    EXPECT_EQ(Enter(first, "p1").uid, 1);
    Settle(first);
    // The slot found by uid and the one found by account have to be the same connection; a stale
    // entry for "alias" would tell them apart.
    EXPECT_EQ(Slots().FindByUid(1)->conv, Slots().FindByAccount("p1")->conv);
    for (int uid = 2; uid <= 20; ++uid) EXPECT_EQ(Enter(Connect(), fmt::format("p{}", uid)).uid, uid);
    RawClient& late = Connect();
    EXPECT_EQ(Enter(late, "p21").code, ResponseCode::room_player_full);
    // The refused newcomer must not have displaced the holder of the last slot.
    EXPECT_EQ(Slots().FindByUid(20)->playerguid, "p20");
    // Uids outside 1 to 20 give null and do not reach past the table.
    for (const int32_t stranger : {0, -1, 21}) EXPECT_FALSE(Slots().FindByUid(stranger));

    first.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
    ASSERT_TRUE(StepUntil([&] { return !first.Received(MSGID::MSG_SCLeaveRoom).empty(); }));
    // The first connection is p1's and the following ones are those of p2, p3 and so on, so the
    // one six places on is p7's.
    RawClient& replaced = *std::next(clients.begin(), 6);
    // Slot 1 has just become free, yet p7 gets its own slot 7 back, and the older connection that
    // held it is told that it was replaced.
    EXPECT_EQ(Enter(late, "p7").uid, 7);
    EXPECT_EQ(Slots().FindByAccount("p7")->uid, 7);
    EXPECT_FALSE(Slots().FindByUid(1));
    ASSERT_TRUE(StepUntil([&] { return replaced.Received(MSGID::MSG_SCKickPlayer).size() == 2; }));
    EXPECT_TRUE(ProtoTool::GetStruct<proto::SCKickPlayer>(replaced.Received(MSGID::MSG_SCKickPlayer)[0]).isReplace);

    // A replaced connection is finished: entering under a new name must not win it a slot,
    // although slot 1 is free.
    replaced.Send(MSGID::MSG_CSEnterRoom, proto::CSEnterRoom{.player_guid = "back"});
    Settle(late);
    EXPECT_FALSE(Slots().FindByAccount("back"));
}

TEST_F(RoomServer, AdmitsThoseWhoStillWaitOnceItsMapIsLoaded) {
    RawClient& gone = Connect();
    RawClient& waiting = Connect();
    // Both report their map while the room's own is still loading, so both have to wait. "gone"
    // then leaves and must not be admitted later.
    ReportLoaded(gone, Enter(gone, "gone").uid, "gone");
    ReportLoaded(waiting, Enter(waiting, "bob").uid, "bob", "../../etc/passwd");
    gone.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
    Settle(waiting);
    EXPECT_EQ(PlayerMgr::GetPlayerNum(), 0);

    FinishLoading();
    // bob holds uid 2 because "gone" had taken 1. The template that was a path is dropped, and bob
    // is admitted without one.
    EXPECT_THAT(PlayerMgr::GetPlayers().Keys(), ElementsAre(2));
    EXPECT_EQ(PlayerMgr::GetSuitItem(2)->RoleTemplate, "");
    EXPECT_TRUE(ServerState::Instance().runPhysics);
    // After the two questions at the door, the report of the admission.
    const auto entry = Report<proto::P2M_PlayerEnterRoom>("match/enterRoom", 3);
    EXPECT_EQ(std::tuple(entry.RoomId, entry.MapId, entry.Account), std::tuple(roomId, kGameId, "bob"));

    // Destroying the clients ends their connections without a leave message; the server has to
    // notice that by itself.
    clients.clear();
    ASSERT_TRUE(StepUntil([] { return PlayerMgr::GetPlayerNum() == 0; }));
    // The second leave report is bob's, as the first came from "gone". With nobody left, the room
    // also asks to be closed.
    EXPECT_EQ(Report<proto::P2M_PlayerLeaveRoom>("match/leaveRoom", 2).sign, Seat("bob").sign);
    EXPECT_EQ(Report<proto::P2M_StartCloseBattleRoom>("match/startCloseRoom").RoomId, roomId);
}

TEST_F(RoomServer, TakesAnAvatarTemplateOnlyByAPlainFileName) {
    FinishLoading();
    // Pairs of what is sent and what is kept. Separators, a drive prefix or a leading dot make a
    // name unfit, and it becomes empty; a plain name stays as it is, with or without an extension.
    const std::pair<const char*, const char*> templates[] = {
        {"hero", "hero"},    {"hero.json", "hero.json"},
        {"/etc/passwd", ""}, {"a/../../x", ""},
        {"a\\b", ""},        {"c:hero", ""},
        {".hero", ""},
    };
    int number = 0;
    for (const auto& [given, taken] : templates) {
        const std::string account = fmt::format("p{}", ++number);
        RawClient& client = Connect();
        const int32_t uid = Enter(client, account).uid;
        ReportLoaded(client, uid, account, given);
        // A bad template does not keep the player out: the suit exists in each case and differs in
        // its template alone.
        ASSERT_TRUE(PlayerMgr::GetSuitItem(uid)) << given;
        EXPECT_EQ(PlayerMgr::GetSuitItem(uid)->RoleTemplate, taken) << given;
    }
}

TEST_F(RoomServer, TakesOnlyTheFirstPlayerOfAJoin) {
    FinishLoading();
    RawClient& ann = Connect();
    const int32_t uid = Enter(ann, "ann").uid;
    // A join that lists no players is ignored, and the connection can still send a proper one
    // afterwards.
    ann.Send(MSGID::MSG_CSPlayerLoadMapOver, proto::R2P_JoinBattleRoom{});
    Settle(ann);
    EXPECT_EQ(PlayerMgr::GetPlayerNum(), 0);

    const proto::PlayerInfo annInfo{.Account = "ann", .Sign = Seat("ann").sign};
    const proto::PlayerInfo bobInfo{.Account = "bob", .Sign = Seat("bob").sign};
    ann.Send(
        MSGID::MSG_CSPlayerLoadMapOver,
        proto::R2P_JoinBattleRoom{.sBatPlayer = {{.Uid = uid, .Info = annInfo}, {.Uid = uid + 1, .Info = bobInfo}}});
    Settle(ann);
    EXPECT_THAT(PlayerMgr::GetPlayers().Keys(), ElementsAre(uid));
    EXPECT_EQ(PlayerMgr::GetPlayerAccount(uid), "ann");
}

TEST_F(RoomServer, NoClientSpeaksForAnother) {
    FinishLoading();
    // ann gets uid 1 and eve uid 2, while the stranger connects without entering. The loop below
    // lets eve and the stranger claim to be uid 1 in each message.
    RawClient& ann = Join("ann");
    RawClient& eve = Join("eve");
    RawClient& stranger = Connect();
    std::vector<int32_t> heard;
    subscriptions.push_back(RoomServerHooks::Get().mapDelivered.Connect([&](int32_t uid) { heard.push_back(uid); }));
    subscriptions.push_back(RoomHooks::Get().robotCommand.Connect([&](int32_t, int32_t uid) { heard.push_back(uid); }));

    for (RawClient* client : {&eve, &stranger}) {
        ReportLoaded(*client, 1, "intruder");
        client->Send(MSGID::MSG_R2P_PlayerOffLine, proto::R2P_PlayerOffLine{.Uid = 1});
        client->Send(MSGID::MSG_R2P_RespRestMap, proto::R2P_RespResetMap{});
        client->Send(MSGID::MSG_C2P_RobotTestMsg, proto::C2P_RobotTestMsg{.Uid = 1});
        // A body that cannot be parsed as an entry; the server has to survive it and go on
        // answering the connection.
        client->link.SendMessage(ToMsgId(MSGID::MSG_CSEnterRoom), Bytes{0xff});
        SendGameplay(*client, MsgType::MsgTypeCsSendMapEntityOver, Bytes{0, 0, 0, 1});
        for (const char* account : {"ann", "eve"}) {
            SendGameplay(*client, MsgType::MsgTypeC2S_PlayerArrived, msgpack::Encode(CS_PlayerArrived{account}));
        }
        Settle(*client);
    }
    // One entry, from eve's word that the map has arrived. It counts for her own uid 2 although
    // its body names 1. The stranger's word and the robot commands for uid 1 raise nothing.
    EXPECT_THAT(heard, ElementsAre(2));
    EXPECT_EQ(PlayerMgr::GetPlayerAccount(1), "ann");
    EXPECT_EQ(ServerState::Instance().ServerStatus, PhysicServerStatus::Fighting);
    EXPECT_THAT(Gameplay<SC_PlayerArrived>(ann, MsgType::MsgTypeS2C_PlayerArrived),
                ElementsAre(testing::Field(&SC_PlayerArrived::account, "eve")));

    // From here on the local address counts as a room service, which may report a player offline.
    // eve shares that address but sits in a slot, so her word still does not remove ann; the
    // stranger's does.
    PhysicNetworkServiceHelper::Singleton().config.RoomServiceAddresses = {"127.0.0.1"};
    for (RawClient* client : {&eve, &stranger}) {
        client->Send(MSGID::MSG_R2P_PlayerOffLine, proto::R2P_PlayerOffLine{.Uid = 1});
        Settle(*client);
        EXPECT_EQ(PlayerMgr::FindByUid(1) == nullptr, client == &stranger);
    }
}

TEST_F(RoomServer, ARoomThatAllHaveLeftGoesBackToItsGameWhenTheManagerSendsSomeoneIn) {
    FinishLoading();
    PhysicNetworkServiceHelper::Singleton().config.RoomServiceAddresses = {"127.0.0.1"};
    RawClient& manager = Connect();
    // The second pair makes sure that a room already in its game is left as it is.
    for (const auto& [before, after] : {std::pair{PhysicServerStatus::AllPlayerOffLine, PhysicServerStatus::Fighting},
                                        std::pair{PhysicServerStatus::Fighting, PhysicServerStatus::Fighting}}) {
        ServerState::Instance().ServerStatus = before;
        manager.Send(MSGID::MSG_R2P_PlayerWillEnter, proto::R2P_PlayerWillEnter{});
        Settle(manager);
        EXPECT_EQ(ServerState::Instance().ServerStatus, after);
    }
}

TEST_F(RoomServer, HandsTheRoomServicesRankListsAndStoredValuesToTheEventsTheyNameAndAPlayersToNone) {
    FinishLoading();
    RawClient& ann = Join("ann");
    PhysicNetworkServiceHelper::Singleton().config.RoomServiceAddresses = {"127.0.0.1"};
    RawClient& service = Connect();
    std::vector<std::string> heard;
    subscriptions.push_back(WebHooks::Get().scriptEvent.Connect([&](const WebScriptEvent& event) {
        for (const WebValue& value : event.arguments) {
            // Rank lists arrive as records and stored values as text; anything else is written as
            // "?" and would fail the comparison below.
            const auto* list = std::get_if<std::vector<proto::DynamicRecord>>(&value);
            const auto* text = std::get_if<std::string>(&value);
            heard.push_back(event.name + " " + (list ? fmt::format("list of {}", list->size()) : text ? *text : "?"));
        }
    }));
    using Ranking = proto::Match2R_Resp_GetGameDataRank;
    const Ranking ranks{.RankDataList = {{.RankIndex = 1, .ParamValue = 40, .Account = "ann"}}, .EventParam = "ranks"};
    // ann sends first, from the same address as the service. Her three messages must raise no
    // event, so the list below holds one set of three and not two.
    for (RawClient* client : {&ann, &service}) {
        client->Send(MSGID::MSG_R2P_RespGameRand, ranks);
        Ranking mine = ranks;
        mine.EventParam = "mine";
        client->Send(MSGID::MSG_R2P_RespMyGameRank, mine);
        client->Send(MSGID::MSG_R2P_RespGameData, proto::R2P_GetAccountData{.retVal = "12", .EventParam = "value"});
        Settle(*client);
    }
    EXPECT_THAT(heard, ElementsAre("ranks list of 1", "mine list of 1", "value 12"));
}

TEST_F(RoomServer, TellsEveryConnectionOfItsLoadedMapAndItsIds) {
    FinishLoading();
    RawClient& player = Join("ann");
    RawClient& service = Connect();
    // A connection that has said nothing yet may be a forged address, to which nothing goes out to all.
    Settle(service);
    ServerState::Instance().RoomGuid = 300;
    PhysicNetworkService::Singleton().ServerId = 7;
    ServerState::Instance().InformRSLoadSceneEnd();
    PhysicNetworkService::Singleton().SendConnectVerifyMsg();
    for (RawClient* client : {&player, &service}) {
        ASSERT_TRUE(StepUntil([&] { return client->Received(MSGID::MSG_P2R_ConnectVerify).size() == 1; }));
        // The body is a single number field with the room's id. Protobuf writes 300 as two bytes
        // of seven bits each, low bits first: 300 = 2 * 128 + 44, which gives 0xAC (44 with the
        // continuation bit) and 0x02.
        EXPECT_THAT(client->Received(MSGID::MSG_P2R_LoadSceneEnd), ElementsAre(Bytes{0x08, 0xAC, 0x02}));
        const auto verify =
            ProtoTool::GetStruct<proto::P2R_ConnectVerify>(client->Received(MSGID::MSG_P2R_ConnectVerify).front());
        EXPECT_EQ(verify.PsId, 7);
        EXPECT_EQ(verify.PsPid, getpid());
    }
}

TEST_F(RoomServer, LetsInOnlyWhomTheManagerSeatedAndKeepsThePlayerIn) {
    FinishLoading();
    RawClient& ann = Join("ann");
    // Remembered to show later that ann still has the very same connection, and not merely a slot
    // of the same number.
    const uint32_t annConnection = Slots().FindByAccount("ann")->conv;
    // Another room of the same map, served elsewhere, where eve and mallory hold seats too.
    const uint64_t otherRoom = backend.rooms.Open(backend.rooms.Find(roomId)->map);
    backend.rooms.Rooms()->at(otherRoom).address = "127.0.0.1:1";
    const std::string eveToken = Seat("eve", otherRoom).token;
    const std::string signForOtherRoom = Seat("mallory", otherRoom).sign;

    // Without a token the whole publicParam stays unset, which differs from sending an empty token
    // and has to be refused just the same.
    const auto request = [&](const std::string& account, std::optional<std::string> token) {
        proto::CSEnterRoom entry{.roomId = roomId, .player_guid = account};
        if (token) entry.publicParam.Ensure().token = *token;
        return entry;
    };
    const std::pair<proto::CSEnterRoom, ResponseCode> forgeries[] = {
        {request("ann", "guessed"), ResponseCode::account_err},
        {request("ann", std::nullopt), ResponseCode::account_err},
        {request("ann", eveToken), ResponseCode::account_err},
        {request("nobody", "guessed"), ResponseCode::account_err},
        {request("eve", eveToken), ResponseCode::verfiy_abnormal},
    };
    for (const auto& [forgery, refusal] : forgeries) {
        EXPECT_EQ(Enter(Connect(), forgery).code, refusal) << forgery.player_guid;
    }

    // A seat of its own and a sign for somebody else's, or for another room.
    RawClient& mallory = Connect();
    const int32_t malloryUid = Enter(mallory, "mallory").uid;
    // Five reports that must fail: mallory's name with ann's sign, with her sign for the other
    // room and with none, then ann's name with ann's own sign and with mallory's. Even a matching
    // name and sign do not help on a connection that entered as somebody else.
    ReportLoaded(mallory, malloryUid, "mallory", {}, Seat("ann").sign);
    ReportLoaded(mallory, malloryUid, "mallory", {}, signForOtherRoom);
    ReportLoaded(mallory, malloryUid, "mallory", {}, "");
    ReportLoaded(mallory, malloryUid, "ann", {}, Seat("ann").sign);
    ReportLoaded(mallory, malloryUid, "ann", {}, Seat("mallory").sign);
    EXPECT_FALSE(PlayerMgr::FindByUid(malloryUid));
    EXPECT_EQ(PlayerMgr::GetPlayerNum(), 1) << "ann, once";
    // With the right sign she gets in, so the failed reports have not cost her the seat.
    ReportLoaded(mallory, malloryUid, "mallory");
    EXPECT_TRUE(PlayerMgr::FindByUid(malloryUid));

    Settle(ann);
    // None of the attempts may have disturbed ann: no kick, the same connection and the same name
    // under uid 1.
    EXPECT_THAT(ann.Received(MSGID::MSG_SCKickPlayer), IsEmpty());
    EXPECT_EQ(Slots().FindByAccount("ann")->conv, annConnection);
    EXPECT_EQ(PlayerMgr::GetPlayerAccount(1), "ann");

    // The real player, back on a new connection with its own seat's sign, takes its place again.
    RawClient& again = Connect();
    EXPECT_EQ(Enter(again, "ann").uid, 1);
    // The first of the two kicks says that she was replaced, so the old connection can tell this
    // apart from being thrown out.
    ASSERT_TRUE(StepUntil([&] { return ann.Received(MSGID::MSG_SCKickPlayer).size() == 2; }));
    EXPECT_TRUE(ProtoTool::GetStruct<proto::SCKickPlayer>(ann.Received(MSGID::MSG_SCKickPlayer)[0]).isReplace);
    ReportLoaded(again, 1, "ann");
    // The new visit's seat is proved by the manager's answer, which may come a few steps later on a loaded machine.
    EXPECT_TRUE(StepUntil([&] { return PlayerMgr::GetPlayerAccount(1) == "ann"; }));
    // The visit that the new one replaced did not leave the room: had the manager heard so, the seat would be gone
    // and the manager's answer to the new visit's report would make the room kick the player who came back.
    Settle(again);
    for (const auto& report : backend.server.Received("match/leaveRoom")) {
        EXPECT_NE(ProtoTool::GetStruct<proto::P2M_PlayerLeaveRoom>(AsBytes(report.body)).Account, "ann");
    }
    EXPECT_TRUE(backend.rooms.Find(roomId)->seats.contains("ann"));
}

TEST_F(RoomServer, ASlotWithoutAnAccountLeavesUnderTheRegistrysOneOrIsOnlyFreed) {
    FinishLoading();
    RawClient& ann = Join("ann");
    RawClient& bob = Connect();
    RawClient& watcher = Connect();
    ASSERT_EQ(Enter(bob, "bob").uid, 2);
    // Neither slot names its account; the registry knows only ann's uid.
    for (const int32_t uid : {1, 2}) Slots().FindByUid(uid)->playerguid.clear();
    const auto leave = [](RawClient& client) {
        client.Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
        ASSERT_TRUE(StepUntil([&] { return !client.Received(MSGID::MSG_SCLeaveRoom).empty(); }));
    };
    leave(ann);
    EXPECT_FALSE(Slots().FindByUid(1));
    EXPECT_FALSE(PlayerMgr::FindByUid(1));
    EXPECT_EQ(Report<proto::P2M_PlayerLeaveRoom>("match/leaveRoom").Account, "ann");

    // Nobody that the registry knows: the slot is freed and the manager hears of no one.
    leave(bob);
    EXPECT_FALSE(Slots().FindByUid(2));
    // bob's connection has left, so a third one is used to give the server time for a report that
    // should not come. The count of one is ann's.
    Settle(watcher);
    EXPECT_THAT(backend.server.Received("match/leaveRoom"), SizeIs(1));
}

TEST_F(RoomServer, AsksTheManagerOnceForEntriesRepeatedBeforeItsAnswer) {
    RawClient& ann = Connect();
    proto::CSEnterRoom entry{.roomId = roomId, .player_guid = "ann"};
    // The seat's sign serves as the token for entering.
    entry.publicParam.Ensure().token = Seat("ann").sign;
    for (int i = 0; i < 50; ++i) ann.Send(MSGID::MSG_CSEnterRoom, entry);
    ASSERT_TRUE(StepUntil([&] { return !ann.Received(MSGID::MSG_SCEnterRoom).empty(); }));
    Settle(ann);
    // Fifty entries, one question: repeats that arrive while the manager's answer is pending are
    // not passed on.
    EXPECT_EQ(backend.server.Received("match/enterRoom").size(), 1U);
    EXPECT_EQ(ProtoTool::GetStruct<proto::SCEnterRoom>(ann.Received(MSGID::MSG_SCEnterRoom).at(0)).uid, 1);
    // Once answered, the connection is asked about again, and may not become bob with ann's sign.
    entry.player_guid = "bob";
    // Gives bob a real seat, so the refusal is due to ann's sign and not to a missing seat.
    Seat("bob");
    EXPECT_EQ(Enter(ann, entry).code, ResponseCode::account_err);
    EXPECT_EQ(backend.server.Received("match/enterRoom").size(), 2U);
    // The refused change of name leaves the connection's slot with ann.
    EXPECT_EQ(Slots().FindByAccount("ann")->uid, 1);
    EXPECT_FALSE(Slots().FindByAccount("bob"));
}

TEST_F(RoomServer, ObeysTheManagersHeartbeatAnswers) {
    using Answer = proto::M2P_Resp_HeatBeat;
    FinishLoading();
    Join("ann");
    RawClient& bob = Join("bob");
    // Three kinds of entry: an account that is not in the room, ann with a sign that is not her
    // present one, and bob with his own. bob alone is kicked; a kick meant for an earlier visit
    // must not hit the present one.
    const Answer kicks{.code = Answer::RespType::KickPlayer,
                       .kickInfo = {{"nobody", ""}, {"ann", "old sign"}, {"bob", Seat("bob").sign}}};
    backend.server.Override("match/heatbeat", backend::Reply::Of(kicks));
    ASSERT_TRUE(StepUntil([&] { return bob.Received(MSGID::MSG_SCKickPlayer).size() == 2; }));
    EXPECT_THAT(PlayerMgr::GetPlayers().Keys(), ElementsAre(1));

    backend.rooms.Close(roomId);
    // The manager no longer knows the room, and the room reacts by reporting itself closed.
    EXPECT_EQ(Report<proto::P2M_CloseBattleRoom>("match/closeRoom").RoomId, roomId);
}

TEST_F(RoomServer, ReportsWholeMinutesAndTheDeviceWithoutItsTimeStamp) {
    using Leave = proto::P2M_PlayerLeaveRoom;
    FinishLoading();
    std::map<std::string, RawClient*> players;
    for (const std::string account : {"ann", "bob"}) {
        RawClient& client = Connect();
        proto::CSEnterRoom entry{.roomId = roomId, .player_guid = account, .enterType = 1};
        entry.publicParam = proto::PlatPublicParam{.lang = "en", .token = Seat(account).sign, .ts = "12"};
        ReportLoaded(client, Enter(client, entry).uid, account);
        players[account] = &client;
    }
    // Two reports for each player, one on entering and one on admission, make four. Language and
    // enter type are passed on, and the time stamp arrives empty.
    const auto entry = Report<proto::P2M_PlayerEnterRoom>("match/enterRoom", 4);
    EXPECT_EQ(std::tuple(entry.PublicParam->lang, entry.PublicParam->ts, entry.enterType), std::tuple("en", "", 1));
    const auto stay = [&](int seconds) {
        // Goes in pieces of at most 10 seconds and lets the clients speak in between, so that a
        // long stay is not taken for a silent connection. 55 seconds become five pieces of 10 and
        // one of 5.
        for (int passed = 0; passed < seconds; passed += 10) {
            test::StepSeconds(std::min(10, seconds - passed));
            for (auto& [account, client] : players) Settle(*client);
        }
    };
    const auto leave = [&](const std::string& account, size_t count) {
        players.at(account)->Send(MSGID::MSG_CSLeaveRoom, proto::CSLeaveRoom{});
        // Taken out of the map before the wait, as a later stay settles each client still in it
        // and this one has left.
        players.erase(account);
        return Report<Leave>("match/leaveRoom", count);
    };
    stay(55);
    const Leave ann = leave("ann", 1);
    // Minutes are cut off, not rounded: ann's 55 seconds count as 0, and bob's 55 + 70 = 125
    // seconds as 2.
    EXPECT_EQ(std::tuple(ann.Account, ann.PlayTime, ann.PublicParam->ts), std::tuple("ann", 0U, ""));
    stay(70);
    EXPECT_EQ(leave("bob", 2).PlayTime, 2U);
}

TEST_F(RoomServer, StopsBeatingAfterThreeUnansweredBeats) {
    // Ten failing answers are ready, more than needed, so it is the room that stops and not the
    // supply of failures.
    backend.server.Override("match/heatbeat", {.status = backend::Reply::kServerError}, 10);
    test::StepSeconds(20);
    Report<proto::P2M_Req_HeatBeat>("match/heatbeat", 3);
    EXPECT_THAT(backend.server.Received("match/heatbeat"), SizeIs(3));
}

TEST_F(RoomServer, StartsOverOnInitData) {
    FinishLoading();
    Join("ann");
    // The heartbeat must be running first, or the check that InitData stops it would prove
    // nothing.
    ASSERT_TRUE(PhysicNetworkServiceHelper::Singleton().IsStartHeart());
    PhysicNetworkService::Singleton().InitData();
    EXPECT_FALSE(PhysicNetworkServiceHelper::Singleton().IsStartHeart());
    EXPECT_FALSE(Slots().FindByAccount("ann"));
}

TEST_F(RoomServer, TeleportsOnlyThoseWhoGetAPlace) {
    using Answer = proto::Match2C_RespChangeScene;
    FinishLoading();
    RawClient& ann = Join("ann");
    RawClient& bob = Join("bob");
    // Has entered but not reported its map, so it holds a slot without being a player. It can be
    // teleported all the same.
    Enter(Connect(), "loading");
    // Runs one teleport with a prepared answer. The flag on bob's slot must be up as soon as the
    // request is made and must come down whatever the answer, or he could be left marked as
    // changing scenes.
    const auto teleport = [&](backend::Reply reply) {
        backend.server.Override("match/changeScene", std::move(reply));
        TeleportHelper::Instance().ChangeScene("9", {"ann", "bob", "loading", "nobody"}, "ann", 0);
        EXPECT_TRUE(Slots().FindByAccount("bob")->isChangeScening);
        EXPECT_TRUE(StepUntil([] { return !Slots().FindByAccount("bob")->isChangeScening; }));
    };

    // Three ways to fail: an error status, a body that cannot be read, and a proper answer with a
    // result code.
    teleport({.status = backend::Reply::kServerError});
    teleport({.body = "\xff"});
    teleport(backend::Reply::Of(Answer{.Result = 3}));
    // This is the first failure notice bob received, and it carries code 3, so the two failures
    // before it sent him none with a code of their own.
    EXPECT_EQ(Gameplay<S2C_TeleportFailed>(bob, MsgType::MsgTypeS2C_TeleportFailed).at(0).errcode, 3u);

    // The answer holds signs for ann and "loading" but none for bob. ann is sent off with hers,
    // and bob stays where he is and gets no teleport message.
    teleport(backend::Reply::Of(
        Answer{.Result = 40, .psAddr = "host:1", .signList = {{"ann", "sign of a"}, {"loading", "sign of l"}}}));
    EXPECT_THAT(Gameplay<SC_ChangeSceneMsg>(ann, MsgType::MsgTypeS2C_Teleport),
                ElementsAre(testing::Field(&SC_ChangeSceneMsg::sign, "sign of a")));
    EXPECT_THAT(Gameplay<SC_ChangeSceneMsg>(bob, MsgType::MsgTypeS2C_Teleport), IsEmpty());
    EXPECT_EQ(Slots().FindByAccount("ann")->leaveType, 1);
    const auto request = Report<proto::C2Match_ReqChangeScene>("match/changeScene");
    // Four accounts were named and three were asked for: "nobody" has no slot and is left out of
    // the request.
    EXPECT_EQ(std::tuple(request.curMapId, request.dstMapId, request.userList.size()), std::tuple(kMapId, 9u, 3u));
}

}  // namespace
}  // namespace qv
