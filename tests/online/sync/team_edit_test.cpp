/*
 * Co-editing is driven in both directions through its process-wide services. Incoming frames are
 * queued by OnRecData and applied by Update, depending on the editing state. Local changes are
 * recorded, turned into frames by ExecutePropertyRecord and sent in batches by DoOutputMsgs. The
 * first tests hand frames straight to the services, while the later ones connect to a real relay
 * in the same process, where a second editor collects what reaches it.
 */
#include <gmock/gmock.h>

#include "backend/co_edit_relay.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/values/int_value.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/msgpack/codec.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "fixtures/world/world_test.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/byte_convert.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/messages/transform_messages.h"
#include "net/room/network_session.h"
#include "net/room/recyclable_byte_buffer.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/sync_module.h"
#include "online/sync/team_edit/te_cmd_service.h"
#include "online/sync/team_edit/te_input_msg_system.h"
#include "online/sync/team_edit/te_output_msg_service.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "online/sync/team_edit/team_edit_apply.h"
#include "online/sync/team_edit/team_edit_sync_utility.h"
#include "support/frames.h"
#include "support/test_certificate.h"
#include "world/parts/containers/model.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv {
namespace {

using proto::MSGID;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr int64_t kTeam = 7;
// The kinds as plain numbers, as they stand in a frame's 16-bit field and in the lists that the
// tests compare.
constexpr int kCreation = 81, kProperties = 53, kModelMove = 62, kDeletion = 83, kSplitFinished = 86;

// Lays out a frame as a 4-byte sub-id, a 2-byte kind and a body of zeros from byte 6 on. A body
// size of 15000 thus gives 15006 bytes.
Bytes Frame(MSGID subId, int16_t kind, size_t bodySize = 0) {
    Bytes frame;
    ByteConvert::Append(frame, static_cast<int32_t>(subId));
    ByteConvert::Append(frame, kind);
    frame.resize(frame.size() + bodySize);
    return frame;
}

/// A 5002 message from the relay, as the session hands it on.
Bytes FromRelay(ByteView data) {
    // The sender's name matters for map frames: the channel keeps it in mapTransferFrom, where a
    // test looks for "bob".
    proto::TeamWorkKeepResponse response;
    response.From = "bob";
    response.Data = Bytes(data.begin(), data.end());
    return ProtoTool::GetPacket(response);
}

class TeamEdit : public test::WorldTest {
protected:
    TeamEdit() {
        ConnectRooms();
        // Notes the kind of each transferred frame as it is applied, so that tests can tell
        // applied frames from those still queued.
        TEInputMsgSystem::DoSyncTransferMsgEvent.Add(
            [this](MsgType kind, RecyclableByteBuffer&, int32_t) { applied.push_back(static_cast<int>(kind)); });
    }
    // The services are singletons that outlive the fixture. Queues, records and the state left in
    // them would otherwise reach the next test.
    ~TeamEdit() override {
        TECmdService::Instance().Reset();
        TEInputMsgSystem::Reset();
        TEOutputMsgService::Instance().Reset();
        TeamEditSyncUtility::Reset();
        TEStateController::Instance().Reset();
    }

    // Two ids are at work: the outer one says that the relay distributes something, and the sub-id
    // inside the frame decides which queue it joins, or that it is dropped.
    static void Receive(MSGID subId, int16_t kind) {
        TECmdService::Instance().OnRecData(static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute),
                                           FromRelay(Frame(subId, kind)));
    }

    std::vector<int> applied;
};

TEST_F(TeamEdit, StatesRunTheirEntryActions) {
    TEStateController& state = TEStateController::Instance();
    int quits = 0;
    state.OnQuitAction = [&] { ++quits; };
    state.OnMapLoadBegin();
    EXPECT_EQ(state.TEState(), TeamEditState::MapLoading);
    state.OnMapLoadEndAction();
    EXPECT_EQ(state.TEState(), TeamEditState::Fighting);
    // Quit is passed through and not stayed in: entering it runs OnQuitAction once and leaves the
    // state at Idle.
    state.SetTEState(TeamEditState::Quit);
    EXPECT_EQ(state.TEState(), TeamEditState::Idle);
    EXPECT_EQ(quits, 1);
}

TEST_F(TeamEdit, ClassVersionsFromACoEditorAreForgottenWithTheWorlds) {
    using ClientCmdProcessSystem::RecordEntityVersion;
    // The versions are shared by the whole process, so entries of an earlier test would break the
    // exact match below.
    RecordEntityVersion.clear();
    RecyclableByteBuffer body(msgpack::Encode(SC_SyncEntityVersionMsg{.EntityIndex = 12, .EntityVersion = 3}));
    TeamEditApply::ApplyTransferFrame(MsgType::MsgTypeScSyncEntityVersion, body);
    EXPECT_THAT(RecordEntityVersion, ElementsAre(Pair(12, 3)));

    ObjectHooks::Get().worldsCleared.Emit();
    EXPECT_THAT(RecordEntityVersion, IsEmpty()) << "the next map starts without the last one's versions";
}

// Map frames and changes wait in separate queues. The change arrives first but may be applied only
// when the state is live, while the map frames are worked off during loading.
TEST_F(TeamEdit, ChangesWaitForTheLiveStateAndTheMapComesInBursts) {
    TECmdService& channel = TECmdService::Instance();
    TEStateController::Instance().OnMapLoadBegin();
    Receive(MSGID::MSG_TWR2C_SyncOperateMsg, kProperties);
    for (int i = 0; i < 700; ++i) Receive(MSGID::MSG_TWR2C_PlayerJoinTWRoom, kCreation);
    // Neither a kick nor a sub-id that nobody knows is kept.
    Receive(MSGID::MSG_TWR2C_KickPlayer, kCreation);
    // 4711 is no sub-id of the enum. Together with the kick it would make 702 map frames if either
    // were kept, and the counts below would be off by that.
    Receive(MSGID{4711}, kCreation);
    EXPECT_EQ(channel.mapTransferFrom, "bob");

    std::vector<size_t> left;
    // Each update takes 300 map frames at most: 700 leaves 400, then 100, and the last burst takes
    // the remaining 100.
    for (int frame = 0; frame < 3; ++frame) {
        channel.Update(0);
        left.push_back(channel.PendingTransferMapMsgs());
    }
    EXPECT_THAT(left, ElementsAre(400, 100, 0));
    EXPECT_EQ(channel.PendingTransferMsgs(), 1u);
    EXPECT_EQ(applied.size(), 700u);

    // The end of loading makes the state live, and the next update lets the waiting change
    // through, after the whole map.
    TEStateController::Instance().OnMapLoadEndAction();
    channel.Update(0);
    EXPECT_EQ(channel.PendingTransferMsgs(), 0u);
    EXPECT_EQ(applied.back(), kProperties);
}

// The two changes make 30,012 bytes together and do not go out in one batch, so each call sends
// one. The map frame waits for as long as no receiver is named.
TEST_F(TeamEdit, ABatchSendsAtLeastOneChangeAndKeepsTheMapUntilItHasAReceiver) {
    TEOutputMsgService& output = TEOutputMsgService::Instance();
    output.AddSyncDataToTransferList(Frame(MSGID::MSG_TWR2C_PlayerJoinTWRoom, kCreation), -1, true);
    for (int i = 0; i < 2; ++i)
        output.AddSyncDataToTransferList(Frame(MSGID::MSG_TWR2C_SyncOperateMsg, 53, 15000), -1, false);
    // The refused call must leave nothing in the queue, which is why one map frame is still
    // counted below.
    EXPECT_THROW(output.AddSyncDataToTransferList({}, 1, true), std::logic_error);

    output.DoOutputMsgs();
    EXPECT_EQ(output.PendingMapTransferMsgs(), 1u);
    EXPECT_EQ(output.PendingTransferMsgs(), 1u);
    // With a receiver named, the second batch carries both the waiting map frame and the change
    // left over from the first.
    output.receiverId = "bob";
    output.DoOutputMsgs();
    EXPECT_EQ(output.PendingMapTransferMsgs(), 0u);
    EXPECT_EQ(output.PendingTransferMsgs(), 0u);
}

/// A second editor on the far side of a real relay, which keeps the frames that reach it.
class Peer {
public:
    explicit Peer(int port) {
        // The heartbeat carries account, token and team, and it is with this message that the
        // relay takes the peer in as a member. A connection alone does not make it one.
        session_.Init([this](bool) { Say(MSGID::R2Teamwork_Req_HeartBeat); }, [] {},
                      [this](int32_t msgId, Bytes body) {
                          const auto response = ProtoTool::GetStruct<proto::TeamWorkKeepResponse>(body);
                          if (msgId == static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute)) {
                              // A message without data is kept as an empty frame, which
                              // ChangeKinds() then passes over by its size.
                              frames.push_back(response.Data.value_or(Bytes{}));
                          }
                      },
                      SessionType::TCP);
        session_.Connect("127.0.0.1", port);
    }
    void Say(MSGID msgId) {
        proto::TeamWorkKeepRequest request;
        request.Account = "bob";
        request.Token = "t-bob";
        request.TeamId = kTeam;
        session_.SendData(static_cast<int32_t>(msgId), ProtoTool::GetPacket(request));
    }
    void Update() { session_.Update(0); }

    /// The kinds of the change frames received, the relay's own lists left out.
    std::vector<int> ChangeKinds() const {
        std::vector<int> kinds;
        for (const Bytes& frame : frames) {
            // A sub-id and a kind need 4 + 2 = 6 bytes, so a shorter frame is skipped before
            // anything is read from it.
            if (frame.size() >= 6 && ByteConvert::Load<int32_t>(frame.data()) == 10509) {
                kinds.push_back(ByteConvert::Load<int16_t>(frame.data() + 4));
            }
        }
        return kinds;
    }

    // Never emptied, so ChangeKinds() gives everything since the start and callers count in
    // totals.
    std::vector<Bytes> frames;

private:
    // Declared last and so destroyed first: its callback writes to `frames`, which must still be
    // there.
    NetworkSession session_;
};

TEST_F(TeamEdit, OverTlsTheRelayIsJoinedOnlyWhenTheTrustedAuthorityVouchesForIt) {
    const test::TestCertificate certificate(dataFolder / "tls");
    ASSERT_TRUE(certificate.made);
    backend::CoEditRelay relay({.signedIn = [](const std::string&, const std::string& token) { return token == "t"; },
                                .inTeam = [](const std::string&, int64_t team) { return team == kTeam; },
                                .certificate = certificate.certificate,
                                .key = certificate.key});
    AppConst().UserId = "alice";
    AppConst().Token = "t";
    TEStateController::Instance().curTeamId = kTeam;
    // Empty until the attempt has an outcome, which keeps "not yet decided" apart from "failed".
    std::optional<bool> connected;
    // Both the noted outcome and the service are reset first. Otherwise the second attempt would
    // be judged by the failure of the first.
    const auto connect = [&] {
        connected.reset();
        TECmdService::Instance().Reset();
        TECmdService::Instance().Init(
            "127.0.0.1", relay.Port(),
            [&](bool success) {
                connected = success;
                if (success) TECmdService::Instance().SendMsg(MSGID::R2Teamwork_Req_HeartBeat);
            },
            true);
    };
    // The channel moves on only when it is updated, so every check is preceded by an update.
    const auto pumpUntil = [](const std::function<bool()>& done) {
        return test::StepUntil([&] {
            TECmdService::Instance().Update(0);
            return done();
        });
    };
    connect();
    ASSERT_TRUE(pumpUntil([&] { return connected.has_value(); }));
    EXPECT_FALSE(*connected) << "the system's authorities know nothing of it";

    SetHttpsAuthorities(certificate.authority);
    connect();
    // Membership is waited for, not just the connection, because it proves that the heartbeat
    // crossed the encrypted channel and was accepted.
    const bool joined = pumpUntil([&] { return relay.Members(kTeam) == std::vector<std::string>{"alice"}; });
    // The authorities hold for the whole process, so they are put back before the result is
    // judged.
    SetHttpsAuthorities({});
    EXPECT_TRUE(joined);
    EXPECT_EQ(connected, true);
}

class TeamEditThroughRelay : public TeamEdit {
protected:
    // The relay and the peer are members and thus already exist here. Changes are recorded only
    // while somebody else is present, hence the wait for both members and the player count of 2 at
    // the end.
    TeamEditThroughRelay() {
        AppConst().UserId = "alice";
        AppConst().Token = "t-alice";
        TEStateController::Instance().curTeamId = kTeam;
        TECmdService::Instance().Init("127.0.0.1", relay.Port(),
                                      [](bool) { TECmdService::Instance().SendMsg(MSGID::R2Teamwork_Req_HeartBeat); });
        Until([&] { return relay.Members(kTeam).size() == 2; });
        // The map is in place before co-editing goes live.
        Workspace();
        TEStateController::Instance().OnMapLoadEndAction();
        TeamEditSyncUtility::PlayerCount = 2;
    }

    /// Flushes, sends a batch, and waits until the peer has as many change frames as `count`.
    std::vector<int> Flush(size_t count) {
        TeamEditSyncUtility::ExecutePropertyRecord();
        TEOutputMsgService::Instance().DoOutputMsgs();
        Until([&] { return peer.ChangeKinds().size() >= count; });
        return peer.ChangeKinds();
    }

    /// Pumps both sides until the condition holds, or a long while has passed.
    void Until(const std::function<bool()>& done) {
        // Both ends live on this thread, so each step updates both. With a pause of 1 ms each,
        // 5000 steps last five seconds or more.
        for (int step = 0; step < 5000 && !done(); ++step) {
            TECmdService::Instance().Update(0);
            peer.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }

    // A token is good only for its own account, as "t-bob" is for "bob". The relay is declared
    // before the peer, which needs its port and is destroyed first.
    backend::CoEditRelay relay{
        {.signedIn = [](const std::string& account, const std::string& token) { return token == "t-" + account; },
         .inTeam = [](const std::string&, int64_t team) { return team == kTeam; }}};
    Peer peer{relay.Port()};
};

TEST_F(TeamEditThroughRelay, ChangesOfOneEntityTravelAsOneFrameAndOnlyWithSomebodyToTellThem) {
    QVIntValue& value = Spawn<QVIntValue>(Workspace(), "a");
    EXPECT_THAT(Flush(1), ElementsAre(kCreation));

    // A change made while alone is not announced. The three that follow, two of the value and one
    // of the name, belong to one entity and fold into one record.
    TeamEditSyncUtility::PlayerCount = 1;
    value.IntValue.Value.Set(1);
    TeamEditSyncUtility::PlayerCount = 2;
    value.IntValue.Value.Set(2);
    value.SetName("b");
    value.IntValue.Value.Set(3);
    EXPECT_EQ(TeamEditSyncUtility::PendingRecords(), 1u);
    EXPECT_THAT(Flush(2), ElementsAre(kCreation, kProperties));

    value.Destroy();
    EXPECT_THAT(Flush(3), ElementsAre(kCreation, kProperties, kDeletion));
}

TEST_F(TeamEditThroughRelay, ACreationCarriesItsChildrenParentFirstAndAChangeAfterItAddsNothing) {
    // The parent starts outside the workspace, so neither it nor its children are announced until
    // SetParent() brings all three in at once.
    QVIntValue& parent = MakeEntity<QVIntValue>(SERVER_OWNER);
    parent.EnterWorld();
    const QVIntValue& one = Spawn<QVIntValue>(parent, "one");
    const QVIntValue& two = Spawn<QVIntValue>(parent, "two");
    // Into the map with its children, then changed.
    parent.SetParent(&Workspace());
    // The creation is still waiting to be sent, so this change must not add a properties frame to
    // the three creations.
    parent.IntValue.Value.Set(5);
    EXPECT_THAT(Flush(3), ElementsAre(kCreation, kCreation, kCreation));
    std::vector<int32_t> guids;
    for (const Bytes& frame : peer.frames) {
        // The guid is the first thing in a creation's body: 4 + 2 bytes precede it and it takes 4,
        // so 10 bytes are needed.
        if (frame.size() >= 10 && ByteConvert::Load<int16_t>(frame.data() + 4) == kCreation) {
            guids.push_back(ByteConvert::Load<int32_t>(frame.data() + 6));
        }
    }
    EXPECT_THAT(guids, ElementsAre(parent.GetGuid(), one.GetGuid(), two.GetGuid()));
}

TEST_F(TeamEditThroughRelay, ARebuiltAssemblyIsAnnouncedOnceEvenInAFlushWithNothingElse) {
    const QVIntValue& value = Spawn<QVIntValue>(Workspace(), "a");
    // Sends the creation off, so that the next flush has nothing but the finished split to carry.
    Flush(1);
    TeamEditSyncUtility::RecordSplitFinish(77, value);
    TeamEditSyncUtility::RecordSplitFinish(77, value);
    EXPECT_THAT(Flush(2), ElementsAre(kCreation, kSplitFinished));
}

TEST_F(TeamEditThroughRelay, AModelMovesForTheOthersByItsOwnFrameAndAMoveFromThemGoesNoFurther) {
    RegisterPartClasses();
    QVModel& model = Spawn<QVModel>(Workspace(), "Model");
    const QVPart& part = Spawn<QVPart>(model, "Part");
    Flush(1);

    // Its parts move with no property marked, so only the model's own frame tells the others.
    model.MoveTo({4, 0, 0});
    TeamEditSyncUtility::ExecutePropertyRecord();
    TEOutputMsgService::Instance().DoOutputMsgs();
    // Flush() counts frames of any kind, and the creations could satisfy it already. This waits
    // for the move itself.
    Until([&] { return std::ranges::count(peer.ChangeKinds(), kModelMove) > 0; });
    EXPECT_EQ(std::ranges::count(peer.ChangeKinds(), kModelMove), 1);
    EXPECT_TRUE(Approximately(part.Transform.WorldPosition(), {4, 0, 0}));

    // The same kind of move, now arriving from another editor. It names the model by guid, and the
    // part must follow as it does for a local move.
    const Bytes body = msgpack::Encode(SC_ModelMoveTo{.guid = model.GetGuid(), .position = {0, 5, 0}});
    RecyclableByteBuffer frame{ByteView(body)};
    TeamEditApply::ApplyTransferFrame(MsgType::MsgTypeScMoveTo, frame);
    EXPECT_TRUE(Approximately(part.Transform.WorldPosition(), {0, 5, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Bytes broken = msgpack::Encode(SC_ModelMoveTo{.guid = model.GetGuid(), .position = {nan, 0, 0}});
    RecyclableByteBuffer brokenFrame{ByteView(broken)};
    TeamEditApply::ApplyTransferFrame(MsgType::MsgTypeScMoveTo, brokenFrame);
    EXPECT_TRUE(Approximately(part.Transform.WorldPosition(), {0, 5, 0})) << "a move to nowhere is not taken";
    // Applying a received move must leave no record behind. Were it sent on, two editors would
    // hand the same move back and forth.
    TeamEditSyncUtility::ExecutePropertyRecord();
    EXPECT_EQ(TEOutputMsgService::Instance().PendingTransferMsgs(), 0u) << "what came from another editor";
}

}  // namespace
}  // namespace qv
