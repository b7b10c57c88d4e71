/*
 * Covers the room's message layer in both directions: records are encoded with msgpack, framed
 * behind a binary head, queued per player, flushed by the server's fixed-update step, and on the
 * way in decoded and passed to handlers. The fixture queues labelled frames, and Step reduces what
 * the wire fixture took to pairs of receiver and kind, so order and budget can be compared
 * directly. The byte-exact expectations pin a format that both ends must share. The last tests
 * turn to incoming messages: bad bodies are dropped singly, and rights over an avatar depend on
 * its player and its simulator.
 */
#include <gmock/gmock.h>

#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/base/decode_error.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/world/world_test.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/messages/media_messages.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/messages/script_messages.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/messages/transform_messages.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/output_msg_service.h"
#include "net/room/output_msg_system.h"
#include "net/room/room_hooks.h"
#include "net/room/sender_rights.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class Messaging : public test::WorldTest {
protected:
    /// Queues a frame of that length whose kind is only a label.
    static void Queue(int32_t uid, int label, size_t length = 10, std::optional<int64_t> index = std::nullopt) {
        // The head takes 10 bytes, so a length of 10 gives an empty body, and a smaller one would
        // wrap around in the unsigned subtraction.
        const Bytes frame = OutputMsgSystem::MakeFrame(SERVER_OWNER, static_cast<MsgType>(label), Bytes(length - 10));
        OutputMsgService::Instance().AddMsgToMsgs(uid, frame, index);
    }

    /// Receiver and label of what one step sends.
    std::vector<std::pair<int, int>> Step() {
        std::vector<std::pair<int, int>> sent;
        for (const auto& message : wire.Take()) sent.emplace_back(message.uid, static_cast<int>(message.kind));
        return sent;
    }

    test::RoomWire wire;
};

TEST_F(Messaging, FramesAndRecordsHaveTheirWireForm) {
    // The head is big-endian: four bytes that depend on the owner, four of length, two of kind.
    // The length counts the kind and the body but not the eight bytes before them, so the
    // three-byte body here gives 2 + 3 = 5.
    EXPECT_EQ(OutputMsgSystem::MakeFrame(CLIENT_OWNER, MsgType::MsgTypeCsLuaMsg, msgpack::Encode(CS_LuaMsg{3, {}})),
              (Bytes{0, 0, 0x4e, 0x20, 0, 0, 0, 5, 0, 1, 0x92, 3, 0xc0}));
    EXPECT_EQ(OutputMsgSystem::MakeFrame(SERVER_OWNER, MsgType::MsgTypeS2C_TeleportFailed, {}),
              (Bytes{0, 0, 0x4e, 0x22, 0, 0, 0, 2, 0, 0x72}));
    // A physics frame has no kind field. Its length covers the four-byte number and the payload,
    // here 4 + 1 = 5, and its first four bytes differ from those of an ordinary frame.
    EXPECT_EQ(OutputMsgSystem::MakePhysSyncFrame(CLIENT_OWNER, 7, Bytes{9}),
              (Bytes{0, 0, 0x4e, 0x24, 0, 0, 0, 5, 0, 0, 0, 7, 9}));
    // Written into a frame's room that held a longer one, the frame is the same.
    Bytes kept = OutputMsgSystem::MakePhysSyncFrame(SERVER_OWNER, 0, Bytes(40, 1));
    // The buffer comes in holding 12 + 40 = 52 bytes and must shrink to 12 + 2 = 14. A write that
    // only overlaid the old bytes would leave 38 stale ones at the end.
    OutputMsgSystem::WritePhysSyncFrame(kept, SERVER_OWNER, 0, Bytes{9, 8});
    EXPECT_EQ(kept, (Bytes{0, 0, 0x4e, 0x25, 0, 0, 0, 6, 0, 0, 0, 0, 9, 8}));
    // The absent middle field is written as nil (0xc0) and keeps its slot, because the fields are
    // told apart by their position in the array alone.
    EXPECT_EQ(msgpack::Encode(SC_SyncEntityListMsg{std::vector{7, 9}, 5}), (Bytes{0x93, 0x92, 7, 9, 0xc0, 5}));
    // An msgpack array of more than 15 elements needs a three-byte head, and each of the 22 fields
    // takes a single byte at its default.
    EXPECT_EQ(msgpack::Encode(SC_ChangeSceneMsg{}).size(), 3u + 22);
}

TEST_F(Messaging, AFrameBuiltInPlaceIsPatchedCopiedAndRouted) {
    // A longer frame before leaves nothing behind the next.
    RecyclableByteBuffer& head = OutputMsgSystem::CreateNetHeadStream(SERVER_OWNER, MsgType::MsgTypeScLuaMsg);
    // Ten bytes of head and these 40 make the 50 expected below.
    head.Write(Bytes(40, 7));
    OutputMsgSystem::ResetNetStreamLenght(head);
    EXPECT_EQ(head.ToBytes().size(), 50u);

    RecyclableByteBuffer& frame = OutputMsgSystem::CreateNetHeadStream(CLIENT_OWNER, MsgType::MsgTypeCsLuaMsg);
    frame.Write(int32_t{-2});
    // The length can't be known when the head is written, so it is patched in once the body is
    // complete: 2 bytes of kind and 4 of integer give 6. The patch must leave the position at the
    // end, 10 + 4 = 14, or the copy would be cut short.
    OutputMsgSystem::ResetNetStreamLenght(frame);
    EXPECT_EQ(frame.GetPosition(), 14);
    const Bytes sent = frame.ToBytes();
    EXPECT_EQ(sent, (Bytes{0, 0, 0x4e, 0x20, 0, 0, 0, 6, 0, 1, 0xff, 0xff, 0xff, 0xfe}));

    RecyclableByteBuffer& physics = OutputMsgSystem::CreatePysyncNetHeadStream(SERVER_OWNER);
    physics.Write(int32_t{0});
    // Without a kind field the patched length is just the four bytes written after the head.
    OutputMsgSystem::ResetNetStreamLenght(physics);
    EXPECT_EQ(physics.ToBytes(), (Bytes{0, 0, 0x4e, 0x25, 0, 0, 0, 4, 0, 0, 0, 0}));

    // From the client world it leaves at once, whatever the uid; from the server it waits in the queues, in order.
    wire.AddPlayer(1);
    wire.AddPlayer(2);
    OutputMsgSystem::AddOutputMsg(CLIENT_OWNER, 5, MsgType::MsgTypeCsLuaMsg, sent);
    // Taking an index now reserves a place ahead of everything queued later. The script frame for
    // player 2 uses it and so overtakes the broadcast, although it is added after it.
    const int64_t reserved = OutputMsgService::Instance().GetMsgIndex();
    OutputMsgSystem::AddOutputMsg(SERVER_OWNER, kEveryPlayer, MsgType::MsgTypeScMoveTo,
                                  OutputMsgSystem::MakeFrame(SERVER_OWNER, MsgType::MsgTypeScMoveTo, {}));
    OutputMsgSystem::AddOutputMsg(SERVER_OWNER, 2, MsgType::MsgTypeScLuaMsg,
                                  OutputMsgSystem::MakeFrame(SERVER_OWNER, MsgType::MsgTypeScLuaMsg, {}), reserved);
    // Player 3 was not added to the wire, so this frame must not show up in the step.
    OutputMsgSystem::AddOutputMsg(SERVER_OWNER, 3, MsgType::MsgTypeScLuaMsg,
                                  OutputMsgSystem::MakeFrame(SERVER_OWNER, MsgType::MsgTypeScLuaMsg, {}));
    // The client's frame is reported under receiver 0, not under the 5 that was passed in.
    EXPECT_THAT(Step(), ElementsAre(Pair(0, static_cast<int>(MsgType::MsgTypeCsLuaMsg)),
                                    Pair(1, static_cast<int>(MsgType::MsgTypeScMoveTo)),
                                    Pair(2, static_cast<int>(MsgType::MsgTypeScLuaMsg)),
                                    Pair(2, static_cast<int>(MsgType::MsgTypeScMoveTo))));
}

TEST_F(Messaging, RecordsOfTheRarerKindsHaveTheirWireForm) {
    // Kind zero is a real kind here, so a zero can't serve as a mark for "no kind".
    EXPECT_EQ(CS_EntityDelMsg::kKind, MsgType{0});
    EXPECT_EQ(msgpack::Encode(CS_EntityDelMsg{7}), (Bytes{0x91, 7}));
    EXPECT_EQ(msgpack::Encode(SC_CopyPlayerDataOver{1, 2}), (Bytes{0x92, 1, 2}));
    EXPECT_EQ(msgpack::Encode(SC_SyncActionMsg{5, "a", true}), (Bytes{0x93, 5, 0xa1, 'a', 0xc3}));
    EXPECT_EQ(msgpack::Encode(CS_EntityPlayerState{3, 9}), (Bytes{0x92, 3, 9}));
    // Raw bytes use msgpack's binary form: 0xc4, a one-byte length, then the content. An array of
    // integers would read differently at the other end.
    EXPECT_EQ(msgpack::Encode(CS_SC_PastaData{Bytes{1}}), (Bytes{0x91, 0xc4, 1, 1}));
    EXPECT_EQ(msgpack::Encode(SC_OpenAgoraMsg{true}), (Bytes{0x91, 0xc3}));
    EXPECT_EQ(msgpack::Encode(SC_SyncTransformMsg{}).front(), 0x94);

    test::RoomWire::AddPlayer(4);
    CmdProcessSystems::DoFirstEnterRoomMsg(4, 50);
    // Both calls address player 4, and both frames leave in the same step in the order of the
    // calls.
    CmdProcessSystems::DoReconnectPhysicMsg(4, 70);
    const auto sent = wire.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].uid, 4);
    EXPECT_EQ(sent[0].kind, MsgType::MsgTypeScSyncProgressMsg);
    EXPECT_EQ(sent[0].As<SC_SyncProgressMsg>().Progress, 50);
    EXPECT_EQ(sent[1].kind, MsgType::MsgTypeScSyncReconnectMsg);
    EXPECT_EQ(sent[1].As<SC_SyncReconnectMsg>().Progress, 70);
}

TEST(RoomRecords, ClientRecordsReadWhatIsThereAndWriteTheShortestForms) {
    // Each vector is a nested array of two floats. A float takes five bytes even when it is zero,
    // unlike integers, which shrink to fit: 1.0 is 0xca followed by 3f 80 00 00.
    EXPECT_EQ(msgpack::Encode(CS_EntityMoveMsg{5, {1, 0}, {0, 0}, true}),
              (Bytes{0x94, 5,    0x92, 0xca, 0x3f, 0x80, 0,    0, 0xca, 0, 0, 0,   0,
                     0x92, 0xca, 0,    0,    0,    0,    0xca, 0, 0,    0, 0, 0xc3}));
    // A short array leaves the rest at zero; extra elements are skipped whole, nested content included.
    const auto readWhole = []<class Record>(std::type_identity<Record>, Bytes bytes) {
        // The type_identity argument exists to name the record type, since a templated lambda
        // can't deduce it from the bytes. Checking the position proves that the reader consumed
        // everything; stopping early would leave a following value to be read from the wrong
        // place.
        msgpack::Reader reader(bytes);
        const Record record = msgpack::Read<Record>(reader);
        EXPECT_EQ(reader.Position(), bytes.size());
        return record;
    };
    const auto move = readWhole(std::type_identity<CS_EntityMoveMsg>{}, Bytes{0x91, 7});
    EXPECT_EQ(move.Guid, 7);
    EXPECT_EQ(move.moveDir, Vector2());
    EXPECT_FALSE(move.AutoTurn);
    // Of these seven bytes the record needs the first two. The string and the nested array behind
    // them must be stepped over with their contents.
    EXPECT_EQ(readWhole(std::type_identity<CS_EntityJumpMsg>{}, Bytes{0x93, 5, 0xa1, 'x', 0x92, 1, 2}).Guid, 5);
    EXPECT_EQ(msgpack::Decode<CS_EntityJumpMsg>(Bytes{0x91, 0xcd, 1, 0}).Guid, 256);
    // The inner catch checks the text and then rethrows, because EXPECT_THROW can check only the
    // type, and only if the exception reaches it.
    EXPECT_THROW(
        {
            try {
                msgpack::Decode<CS_EntityTurnMsg>(Bytes{0xc0});
            } catch (const DecodeError& error) {
                EXPECT_STREQ(error.what(), "typecode is null, struct not supported");
                throw;
            }
        },
        DecodeError);

    // One value for each width: 200 no longer fits the single-byte form that ends at 127, -1 does
    // fit the negative one that ends at -32, -33 needs a signed byte, and 70000 is 0x11170, too
    // large for 16 bits.
    const std::pair<int32_t, Bytes> ints[] = {
        {200, {0xcc, 0xc8}}, {-1, {0xff}}, {-33, {0xd0, 0xdf}}, {70000, {0xce, 0, 1, 0x11, 0x70}}};
    for (const auto& [value, form] : ints) {
        Bytes expected{0x91};
        expected.insert(expected.end(), form.begin(), form.end());
        EXPECT_EQ(msgpack::Encode(CS_EntityJumpMsg{value}), expected) << value;
    }
    EXPECT_EQ(msgpack::Encode(CS_EntityTurnMsg{0, 1}), (Bytes{0x92, 0, 0xca, 0x3f, 0x80, 0, 0}));
    // The last field is a double and stays one, with the 0xcb mark and eight bytes, even though
    // 1.5 would fit a float exactly.
    EXPECT_EQ(msgpack::Encode(CS_AdjustTimePositionAnimationTrackMsg{0, 0, 0, 1.5}),
              (Bytes{0x94, 0, 0, 0, 0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}));
    // An empty string (0xa0) and an absent one (0xc0) are different values, so the field has to be
    // an optional and not a plain string.
    EXPECT_EQ(msgpack::Encode(CS_LuaMsg{3, std::string()}), (Bytes{0x92, 3, 0xa0}));
    EXPECT_FALSE(msgpack::Decode<CS_LuaMsg>(Bytes{0x92, 3, 0xc0}).Lua);

    // An empty list and an absent one differ on the wire and stay apart when read back.
    CS_TeleportMsg teleport;
    EXPECT_EQ(msgpack::Encode(teleport), (Bytes{0x95, 0xc0, 0xc0, 0xc0, 0xc2, 0xc0}));
    EXPECT_FALSE(msgpack::Decode<CS_TeleportMsg>(msgpack::Encode(teleport)).playerIdList);
    // Emplacing makes the list present but empty, which turns the second field from nil (0xc0)
    // into an array of zero elements (0x90).
    teleport.playerIdList.emplace();
    EXPECT_EQ(msgpack::Encode(teleport), (Bytes{0x95, 0xc0, 0x90, 0xc0, 0xc2, 0xc0}));
    EXPECT_TRUE(msgpack::Decode<CS_TeleportMsg>(msgpack::Encode(teleport)).playerIdList);
}

TEST_F(Messaging, QueuesKeepIndexOrderAndBudget) {
    Queue(kEveryPlayer, 1);
    wire.AddPlayer(1);
    wire.AddPlayer(2);
    // Neither frame may appear: the broadcast was queued before anyone had joined and isn't kept
    // for latecomers, and player 3 isn't there.
    Queue(3, 1);
    EXPECT_THAT(Step(), IsEmpty());

    // The index is taken before labels 2 to 4, so the broadcast queued last still goes out first.
    const int64_t reserved = OutputMsgService::Instance().GetMsgIndex();
    Queue(1, 2, 15000);
    Queue(1, 3, 30000);
    Queue(1, 4);
    Queue(kEveryPlayer, 1, 15000, reserved);
    // The budget is tested after a frame is added, so the frame that crosses it still goes. For
    // player 1 the first 15000 bytes stay under 20480, the second 15000 pass it, and label 3 has
    // to wait. Player 2 has a queue and a budget apart.
    EXPECT_THAT(Step(), ElementsAre(Pair(1, 1), Pair(1, 2), Pair(2, 1)));
    // A frame of 30000 bytes is larger than the whole budget, yet it goes out alone; were it held
    // back, the queue would be stuck for good. Label 4 waits behind it.
    EXPECT_THAT(Step(), ElementsAre(Pair(1, 3)));
    // The limit itself still fits; one byte more is too big.
    EXPECT_TRUE(OutputMsgService::Instance().isBigPackage(Bytes(20481), 1));
    EXPECT_FALSE(OutputMsgService::Instance().isBigPackage(Bytes(20480), 1));

    // This step sends label 4 without taking it off the wire. Label 5 is then dropped along with
    // the player's queue, so the last check finds 4 alone: removal affects what waits, not what
    // has gone.
    QVEventService::SendIn(SERVER_OWNER, EventTypeFixedUpdate);
    Queue(1, 5);
    OutputMsgService::Instance().RemovePlayerMsgData(1);
    EXPECT_THAT(Step(), ElementsAre(Pair(1, 4)));
}

TEST_F(Messaging, FramesQueuedAfterAPartlySentQueueKeepTheirPlaceInOrder) {
    wire.AddPlayer(1);
    OutputMsgService& output = OutputMsgService::Instance();
    const int64_t early = output.GetMsgIndex();
    // At 25000 bytes this frame uses up the first step's budget by itself and leaves labels 2 to 4
    // in a partly sent queue.
    Queue(1, 1, 25000);
    Queue(1, 2);
    Queue(1, 3);
    const int64_t between = output.GetMsgIndex();
    Queue(1, 4);
    EXPECT_THAT(Step(), ElementsAre(Pair(1, 1)));
    // Places reserved before the frames that wait, and before one that has gone.
    Queue(1, 5, 10, between);
    Queue(1, 6, 10, early);
    // Label 6 has an index older than all that wait, so it moves to the front; label 5 falls
    // between 3 and 4, where its index was taken.
    EXPECT_THAT(Step(), ElementsAre(Pair(1, 6), Pair(1, 2), Pair(1, 3), Pair(1, 5), Pair(1, 4)));
    EXPECT_THAT(Step(), IsEmpty());

    // A long queue drains over several steps, each within the budget, in order.
    for (int label = 100; label < 700; ++label) Queue(1, label, 100);
    std::vector<std::pair<int, int>> sent;
    std::vector<size_t> steps;
    // The fixed count of five keeps a queue that fails to drain from looping forever, and the two
    // surplus steps show that nothing is sent twice.
    while (steps.size() < 5) {
        const std::vector<std::pair<int, int>> step = Step();
        steps.push_back(step.size());
        sent.insert(sent.end(), step.begin(), step.end());
    }
    // 204 frames of 100 bytes make 20400, still under 20480; the 205th crosses the limit and goes
    // too. That leaves 600 - 410 = 190 for the third step.
    EXPECT_THAT(steps, ElementsAre(205, 205, 190, 0, 0));
    ASSERT_EQ(sent.size(), 600u);
    for (size_t index = 0; index < sent.size(); ++index)
        EXPECT_EQ(sent[index], std::make_pair(1, 100 + static_cast<int>(index)));
}

// The step's flush sleeps while every queue is empty: a frame that a listener of the step ahead of it queues still
// leaves in that step, and one queued behind it in the next, as when the flush ran in every step.
TEST_F(Messaging, AFrameQueuedAfterStepsWithNothingToSendLeavesInTheStepItWouldHaveBefore) {
    wire.AddPlayer(1);
    std::string log;
    bool armed = false;
    const auto ahead =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeFixedUpdate, [&](QVEntity*, const auto&) {
            log += 'a';
            if (armed) Queue(1, 7);
        });
    // This first frame is queued between the two registrations, which is what puts the flush
    // between the two listeners, as the log "a1b" shows. Moving the line would change the order
    // under test.
    Queue(1, 1);
    const auto behind =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeFixedUpdate, [&](QVEntity*, const auto&) {
            log += 'b';
            if (armed) Queue(1, 9);
        });
    // The frame's kind follows the session head.
    RoomHooks::Get().sendToPlayer = [&](int32_t, ByteView frame) { log += std::to_string(frame[9]); };
    // Index 9 is the low byte of the two-byte kind, enough for the small labels used here.
    const auto step = [&] {
        log.clear();
        QVEventService::SendIn(SERVER_OWNER, EventTypeFixedUpdate);
        return log;
    };
    EXPECT_EQ(step(), "a1b");
    EXPECT_EQ(step(), "ab");
    EXPECT_EQ(step(), "ab");
    armed = true;
    // Label 7 is queued ahead of the flush and leaves in this step. Label 9 is queued behind it
    // and waits, so it appears in the next step, although nothing is queued in that one.
    EXPECT_EQ(step(), "a7b");
    armed = false;
    EXPECT_EQ(step(), "a9b");
    EXPECT_EQ(step(), "ab");
}

// A record names its own kind, so that neither a handler nor a send can pair it with another body.
template <class Record, class Handler>
concept ServerHandles = requires(Handler handler) { CmdProcessSystems::On<Record>(handler); };
// For a refused pairing to make a concept false, the refusal must lie in the constraints of On and
// SendToServer. An error inside their bodies would break the build instead of yielding a testable
// false.
template <class Record>
concept Sendable = requires(const Record& record) { OutputMsgSystem::SendToServer(record); };
static_assert(ServerHandles<CS_EntityJumpMsg, void (*)(const CS_EntityJumpMsg&, int32_t)>);
static_assert(!ServerHandles<CS_EntityJumpMsg, void (*)(const CS_EntityTurnMsg&, int32_t)>);
static_assert(!ServerHandles<SC_SyncComponent, void (*)(const SC_SyncComponent&, int32_t)>);
static_assert(Sendable<CS_EntityJumpMsg> && !Sendable<SC_SyncComponent>);

TEST_F(Messaging, HandlersLearnTheSenderAndBadBodiesFailAlone) {
    // Static storage lets the handler name the list without capturing anything, and the list
    // outlives the test should the handler stay registered.
    static std::vector<std::pair<int, int>> jumps;
    constexpr MsgType kJump = MsgType::MsgTypeCsEntityJumpMsg;
    CmdProcessSystems::On<CS_EntityJumpMsg>(
        [](const CS_EntityJumpMsg& jump, int32_t sender) { jumps.emplace_back(sender, jump.Guid); });

    // In turn: no bytes at all, nil in place of the record, an array that promises an element and
    // ends, and a string where an integer belongs.
    for (const Bytes& bad : {Bytes{}, Bytes{0xc0}, Bytes{0x91}, Bytes{0x91, 0xa1, 'x'}})
        wire.RawToServer(1, kJump, bad);
    // One byte is too short even for the two-byte kind, so this input fails before any handler can
    // be chosen.
    InputMsgSystem::DoInputMsg(Bytes{0}, SERVER_OWNER, 1);
    // The same kind sent towards the client must not reach the server's handler. Only the jump
    // from player 2 may be listed, with a sender taken from the connection, as the body holds
    // nothing but the Guid.
    wire.ToClient(kJump, CS_EntityJumpMsg{8});
    wire.ToServer(2, kJump, CS_EntityJumpMsg{9});
    EXPECT_THAT(std::exchange(jumps, {}), ElementsAre(Pair(2, 9)));
}

TEST_F(Messaging, AvatarsObeyTheirPlayerAndTheirSimulator) {
    // Names the same simulator for every object, so any difference between the two avatars below
    // comes from which player each belongs to.
    struct SimulatedByTwo : PhysicsSyncHost {
        void Attach(QVSceneInfo&, Component*) override {}
        void Detach(QVSceneInfo&) override {}
        void NoteInteraction(QVSceneInfo&) override {}
        int32_t GetNetworkOwner(const QVSceneInfo&) const override { return owner; }
        void SetNetworkOwner(QVSceneInfo&, int32_t) override {}
        int32_t LocalPlayerId() const override { return -1; }
        int32_t owner = 2;
    } host;
    const auto& ofPlayerOne = Spawn<QVSceneInfo>(Workspace());
    const auto& ofNobody = Spawn<QVSceneInfo>(Workspace());
    wire.AddPlayer(1, ofPlayerOne.GetGuid());
    wire.AddPlayer(2);
    wire.AddPlayer(3);
    ObjectHooks::Get().physicsSync = &host;

    for (const int32_t sender : {1, 2, 3}) {
        // Player 1 passes as the avatar's own player, player 2 as its simulator, and player 3 is
        // neither.
        EXPECT_EQ(MayReportAvatar(sender, ofPlayerOne), sender != 3);
        EXPECT_EQ(MayCommandAvatar(sender, ofPlayerOne), sender != 3);
        // An avatar without a player can be commanded by any of the three, but reports about it
        // are taken from its simulator alone.
        EXPECT_EQ(MayReportAvatar(sender, ofNobody), sender == 2);
        EXPECT_TRUE(MayCommandAvatar(sender, ofNobody));
    }
    // What the server simulates is no sender's to report, not even one numbered as the server is.
    host.owner = PhysicsSyncHost::kServerNetworkOwner;
    // The sender's number equals the owner's here, so a plain comparison of the two would wrongly
    // allow the report.
    EXPECT_FALSE(MayReportAvatar(PhysicsSyncHost::kServerNetworkOwner, ofNobody));
    // The hook holds a pointer to a local object and must be cleared before that object goes out
    // of scope.
    ObjectHooks::Get().physicsSync = nullptr;
}

}  // namespace
}  // namespace qv
