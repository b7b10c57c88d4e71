/*
 * Runs a room server inside the test process and drives it with raw clients over loopback sockets.
 * SetUp prepares config, backend and room, then hooks server and client sockets into the frame
 * loop, so a message moves only while a test steps frames. A player gets in by Seat, Enter and
 * ReportLoaded, in that order, and Join runs all three. Tickets are kept by room and account, and
 * TearDown searches the log for them.
 */
#include "room_test.h"

#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "net/protocol/records/match.h"
#include "net/room/player_mgr.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "online/sync/sync_module.h"
#include "world/parts/parts_module.h"

namespace qv::test {

using proto::MSGID;

RawClient::RawClient(int port) : link(port, "127.0.0.1", {}, KcpNetworkInterface::Driver::Caller) {
    // The callback is set before connecting so that no package is missed. It holds `this`, so a
    // client must stay at its address.
    link.OnRecAll = [this](Package package) { packages_.push_back(std::move(package)); };
    link.Connect();
}

std::vector<Bytes> RawClient::Received(MSGID id) const {
    std::vector<Bytes> bodies;
    for (const Package& package : packages_) {
        // Bodies keep their order of arrival, so a count taken earlier is the index of the next
        // answer.
        if (package.isData && package.msgId == ToMsgId(id)) bodies.push_back(package.data);
    }
    return bodies;
}

void RoomTest::SetUp() {
    LogService::EnableLog = true;
    RegisterPartClasses();
    ConnectRooms();
    Workspace();

    ASSERT_TRUE(WriteFileAtomically(dataFolder / "server_cfg.json", backend.RoomServerConfig()));
    ConfigFiles::SetShippedFolder(dataFolder / "");
    PhysicNetworkServiceHelper::Singleton().config = ServerConfigSetting::Load().value();
    backend.server.KeepRequests();
    // The space ends the hex escape, so the body is the single byte 0xff and then plain text,
    // which does not parse as a record.
    backend.server.Override("match/roomInfo", {.body = "\xff no record"});
    roomId = backend.rooms.Open(backend.Publish({.mapId = kMapId, .gameId = kGameId, .author = "ann"}, Bytes{1}));

    // Kept apart from `subscriptions` so that TearDown can drop those while the sockets still run.
    // Clients are polled after the server's update in each step.
    serverSteps = FrameLoop::On(Phase::FixedStep).Connect([this] {
        QVEventService::SendIn(SERVER_OWNER, EventTypeFixedUpdate);
        PhysicNetworkService::Singleton().Update(Clock::DeltaTime());
        for (RawClient& client : clients) client.link.SocketUpdate();
    });
    subscriptions.push_back(FrameLoop::On(Phase::Update).Connect([] {
        ServerState::Instance().Update();
        ServerSyncPropertyUtility::ExecutePropertyRecord();
    }));
    // Port 0 lets the system pick a free port. Connect reads ServerPort later, so it must hold the
    // real one by then.
    PhysicNetworkService::Singleton().ServerPort = 0;
    ASSERT_TRUE(PhysicNetworkService::Singleton().Connect2Server());
    ASSERT_TRUE(StepUntil([] { return ServerState::Instance().ServerStatus == PhysicServerStatus::LoadingScene; }));
}

void RoomTest::TearDown() {
    // Stops the ServerState updates before the world beneath them is torn down.
    subscriptions.clear();
    WorldTest::TearDown();
    // Searched after the world's teardown, so that lines logged during it count too.
    for (const auto& [seat, ticket] : tickets) {
        EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr(ticket.sign)));
        EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr(ticket.token)));
    }
    if (HasFailure()) fmt::print("{}", log.Text());
    LogService::EnableLog = false;
    ConfigFiles::SetShippedFolder({});
    AppConst() = {};
}

void RoomTest::FinishLoading() {
    ServerState::Instance().LoadSceneEnd();
    StepFrames();
}

RawClient& RoomTest::Connect() {
    // A list never moves its elements, so earlier references and the callback's `this` stay valid
    // as clients are added.
    RawClient& client = clients.emplace_back(PhysicNetworkService::Singleton().ServerPort);
    EXPECT_TRUE(StepUntil([&] { return client.link.Valid(); }));
    return client;
}

const RoomTest::Ticket& RoomTest::Seat(const std::string& account, uint64_t room) {
    room = room ? room : roomId;
    // A known pair returns here without asking the backend again. Map nodes stay put, so the
    // returned reference survives later seats.
    const auto [ticket, isNew] = tickets.try_emplace({room, account});
    if (!isNew) return ticket->second;
    ticket->second.token = "token-of-" + account;
    backend.accounts.Add({.account = account, .token = ticket->second.token, .nickName = account});
    // The account goes into the query as it is, so it must hold no characters with a meaning in a
    // URL.
    const HttpTransfer match = SendHttp(
        HttpRequest::Get(fmt::format("{}match/join?account={}&token={}&mapId={}&roomId={}", backend.Url(), account,
                                     ticket->second.token, backend.rooms.Find(room).value().map.mapId, room)));
    EXPECT_TRUE(StepUntil([&] { return match.IsDone(); }));
    ticket->second.sign = ProtoTool::GetStruct<proto::Match2C_RespMatch>(match.Value().body).sign;
    EXPECT_FALSE(ticket->second.sign.empty()) << account << " has no seat";
    return ticket->second;
}

proto::SCEnterRoom RoomTest::Enter(RawClient& client, const std::string& account) {
    proto::CSEnterRoom request{.roomId = roomId, .player_guid = account};
    // An empty account asks without a token and takes no seat.
    if (!account.empty()) request.publicParam.Ensure().token = Seat(account).sign;
    return Enter(client, request);
}

proto::SCEnterRoom RoomTest::Enter(RawClient& client, const proto::CSEnterRoom& request) {
    // With two answers already in, `before` is 2: the wait ends at three and at(2) is the new one.
    const size_t before = client.Received(MSGID::MSG_SCEnterRoom).size();
    client.Send(MSGID::MSG_CSEnterRoom, request);
    EXPECT_TRUE(StepUntil([&] { return client.Received(MSGID::MSG_SCEnterRoom).size() > before; }));
    return ProtoTool::GetStruct<proto::SCEnterRoom>(client.Received(MSGID::MSG_SCEnterRoom).at(before));
}

void RoomTest::ReportLoaded(RawClient& client, int32_t uid, const std::string& account, const std::string& roleTemplate,
                            const std::optional<std::string>& sign) {
    const auto ticket = tickets.find({roomId, account});
    // A given `sign` wins even when empty. An account without a ticket reports an empty sign, as
    // find, unlike Seat, creates none.
    const std::string given = sign.value_or(ticket == tickets.end() ? std::string() : ticket->second.sign);
    const proto::PlayerInfo info{.Account = account, .RoleTemplate = roleTemplate, .Sign = given};
    client.Send(MSGID::MSG_CSPlayerLoadMapOver, proto::R2P_JoinBattleRoom{.sBatPlayer = {{.Uid = uid, .Info = info}}});
    Settle(client);
}

RawClient& RoomTest::Join(const std::string& account) {
    RawClient& client = Connect();
    // Enter runs first, as an argument, so the uid and the ticket exist when the report is built.
    ReportLoaded(client, Enter(client, account).uid, account);
    EXPECT_TRUE(PlayerMgr::FindByAccount(account));
    return client;
}

void RoomTest::Settle(RawClient& client) {
    const size_t before = client.Received(MSGID::MSG_CSPing).size();
    // The ping follows all earlier messages on the same link, so its answer shows that they were
    // received. The extra frame lets their effects run.
    client.Send(MSGID::MSG_CSPing, proto::CSPing{});
    EXPECT_TRUE(StepUntil([&] { return client.Received(MSGID::MSG_CSPing).size() > before; }));
    StepFrames();
}

}  // namespace qv::test
