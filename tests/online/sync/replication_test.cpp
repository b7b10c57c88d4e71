/*
 * Runs the server's replication against a client world in the same process and checks both the
 * messages sent and the tree they produce. A test changes server entities; EndFrame has the
 * recorded changes written out as messages, and Deliver feeds player 1's to the client world while
 * it keeps player 2's aside. An entity and its client twin share a GUID and differ in owner, so a
 * twin is found by GUID and CLIENT_OWNER. Join sends the snapshot that a newcomer gets, and most
 * tests call it first so that later frames carry differences. The last tests also build welded
 * assemblies on both sides and compare them.
 */
#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/values/int_value.h"
#include "core/object_model/values/string_value.h"
#include "core/runtime/log_service.h"
#include "fixtures/room/room_wire.h"
#include "fixtures/world/world_test.h"
#include "net/room/byte_convert.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/network_interface.h"
#include "net/room/room_hooks.h"
#include "net/room/server_relay.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/sync_context.h"
#include "online/sync/replication/change_log.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/server/server_state.h"
#include "online/sync/sync_module.h"
#include "support/console_capture.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"
#include "world/physics/welds.h"
#include "world/rendering/camera/camera.h"

namespace qv {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Message kinds as plain ints, so that ElementsAre can compare them with what Deliver returns and
// print them as numbers on a failure. Where a message itself is examined, they are turned back
// with MsgType{...}.
constexpr int kProperties = 53, kCreation = 81, kMove = 82, kDeletion = 83, kMapEnd = 85, kRebuilt = 86, kProgress = 37;

class Replication : public test::WorldTest {
protected:
    // Sets the room to Fighting directly instead of going through LoadSceneEnd, so the test of the
    // server's switches has to put it back to LoadingScene before it can try that path.
    Replication() {
        RegisterPartClasses();
        ConnectRooms();
        ServerState::Instance().ServerStatus = PhysicServerStatus::Fighting;
        Workspace();
    }

    /// Player 1, whose client world is this process's, enters.
    std::vector<int> Join() {
        // The wire has to know the player before the snapshot is asked for. The returned kinds are
        // those of the snapshot, which end with kMapEnd.
        wire.AddPlayer(1);
        ServerSyncPropertyUtility::SendAllMapData(1);
        return Deliver();
    }

    /// Applies what one physics step sends to player 1, and returns the kinds. What it sends player 2 is kept aside.
    std::vector<int> Deliver() {
        std::vector<int> kinds;
        // Cleared on each call, so SecondKinds and SecondHeard speak of the latest step alone; ask
        // them before the next Deliver or EndFrame.
        toSecond.clear();
        for (const test::SentMessage& message : wire.Take()) {
            // A message for player 2 is stored here and then skipped by the next line, so it never
            // reaches the client world. Messages for other uids are dropped.
            if (message.uid == 2) toSecond.push_back(message);
            if (message.uid != 1) continue;
            kinds.push_back(static_cast<int>(message.kind));
            wire.RawToClient(message.kind, message.body);
        }
        return kinds;
    }

    std::vector<int> EndFrame() {
        // Changes are only recorded while a test makes them. This call turns the record into
        // messages; without it Deliver would find nothing of the frame's changes.
        ServerSyncPropertyUtility::ExecutePropertyRecord();
        return Deliver();
    }

    // Most trees here are built of int values, because Tree can print them. A fresh one reads 0,
    // hence the "=0" in expected texts.
    static QVIntValue& Value(const QVEntity& parent, const std::string& name) {
        return Spawn<QVIntValue>(parent, name);
    }

    /// "a=1(b=0)" for each child.
    static std::string Tree(const QVEntity& parent) {
        // Goes depth first. A leaf is followed by a space and a parent by its bracketed children
        // without one, so a(b=7) beside mine gives "a=0(b=7 )mine=0 ". The cast result is used
        // unchecked, so everything below the given parent must be a QVIntValue.
        std::string text;
        for (QVEntity* child : parent.GetChildren()) {
            text += fmt::format("{}={}", child->Name(), child->As<QVIntValue>()->IntValue.Value());
            text += child->GetChildren().empty() ? " " : "(" + Tree(*child) + ")";
        }
        return text;
    }

    static std::string ClientTree(FrameWorkType root = FrameWorkType::WorkSpace) {
        const QVEntity* twin = RootObjService::GetRootEntityByType(root, CLIENT_OWNER);
        // A missing root gives "no root" and an empty one gives "", so a test that expects "" also
        // proves that the client has the root.
        return twin ? Tree(*twin) : "no root";
    }

    /// The kinds of what player 2 got in the last step.
    std::vector<int> SecondKinds() const {
        std::vector<int> kinds;
        for (const test::SentMessage& message : toSecond) kinds.push_back(static_cast<int>(message.kind));
        return kinds;
    }

    /// The entities that player 2 was told of in the last step, by the GUID at the head of a creation or a change.
    std::vector<int32_t> SecondHeard() const {
        std::vector<int32_t> guids;
        for (const test::SentMessage& message : toSecond) {
            // Other kinds are passed over: a player told of an entity just by a move or a deletion
            // does not show up in this list.
            if (message.kind == MsgType{kCreation} || message.kind == MsgType{kProperties}) {
                guids.push_back(ByteConvert::Load<int32_t>(message.body.data()));
            }
        }
        return guids;
    }

    // Carries messages both ways: Take hands over what was sent, with the uid it is for, and
    // RawToClient applies a body to the client world.
    test::RoomWire wire;
    std::vector<test::SentMessage> toSecond;
};

// A tag is a bit mask with one bit for each property key. A key beyond the mask's width is logged
// and then wraps round, by 64 for the wide tags and by 32 for the narrow one.
TEST_F(Replication, AKeyOutsideTheMaskIsReportedAndStandsForTheBitOfItsRemainder) {
    using namespace ServerSyncPropertyUtility;
    const QVPart& part = Spawn<QVPart>(Workspace());
    const QVComponent& transform = part.Transform;
    // The switch is static and outlives the test, so its old value is kept and put back below
    // before the texts are checked.
    const bool was = LogService::EnableLog;
    LogService::EnableLog = true;
    test::ConsoleCapture console;
    // Key 3 is bit 3, worth 8: added to 1 it makes 9. Key 63 is the sign bit, hence INT64_MIN.
    // Taking key 0 out of 9 leaves 8.
    EXPECT_EQ(CalcPropertyTag64(1, 3), 9);
    EXPECT_EQ(CalcPropertyTag64(0, 63), INT64_MIN);
    EXPECT_EQ(DelPropertyTag64(9, 0), 8);
    // Keys 0, 3 and 63 lie within the mask, so nothing may have been logged up to this point.
    EXPECT_EQ(console.Text(), "");
    // 64 wraps to bit 0, which is 1, and -1 wraps to bit 63. Removing 65 clears bit 1, so 3
    // becomes 1. In the narrow tag 33 wraps to bit 1, which is 2, and in the wide one 70 wraps to
    // bit 6, which is 64.
    EXPECT_EQ(CalcPropertyTag64(0, 64), 1);
    EXPECT_EQ(CalcPropertyTag64(0, -1), INT64_MIN);
    EXPECT_EQ(DelPropertyTag64(3, 65), 1);
    EXPECT_EQ(CalcPropertyTag(0, 33, transform), 2);
    EXPECT_EQ(CalcPropertyTag64(0, 70, transform), 64);
    LogService::EnableLog = was;
    const std::string text = console.Text();
    EXPECT_THAT(text, testing::HasSubstr("Property Key Error Key:64\n"));
    EXPECT_THAT(text, testing::HasSubstr("Property Key Error Key:-1\n"));
    EXPECT_THAT(text, testing::HasSubstr("Property Key Error Key:65\n"));
    EXPECT_THAT(text,
                testing::HasSubstr(fmt::format("Property Key Error Key:33 Com:{}\n", transform.GetSchema().name)));
    EXPECT_THAT(text,
                testing::HasSubstr(fmt::format("Property Key Error Key:70 Com:{}\n", transform.GetSchema().name)));
}

TEST_F(Replication, TheServersSwitchesSayWhetherItsReplicationIsOnAndItsMapLoaded) {
    using namespace ServerSyncPropertyUtility;
    // A deletion left from an earlier run; Initialize has to empty the list, or the next room
    // would start with it.
    QVSyncServerService::DeleteGuidList.push_back({5, 6});
    QVSyncServerService::Initialize();
    EXPECT_TRUE(QVSyncServerService::IsEnable);
    EXPECT_TRUE(QVSyncServerService::DeleteGuidList.empty());
    // Being enabled is not enough: the check stays false until the map has loaded as well.
    EXPECT_FALSE(CheckSyncComponent()) << "before the map has loaded";
    // LoadSceneEnd is called from the loading state here, since the fixture has already set the
    // room to Fighting.
    ServerState::Instance().ServerStatus = PhysicServerStatus::LoadingScene;
    ServerState::Instance().LoadSceneEnd();
    EXPECT_TRUE(CheckSyncComponent());
    DisableSync();
    EXPECT_FALSE(CheckSyncComponent());
    EnableSync();
    EXPECT_TRUE(CheckSyncComponent());
    QVSyncServerService::Reset();
    // Joined by "or" under EXPECT_FALSE, so both switches must be off after Reset.
    EXPECT_FALSE(QVSyncServerService::IsEnable || QVSyncServerService::IsLoaded);

    // A camera's component is exempt from replication, while a part's transform is not.
    EXPECT_TRUE(GetNotSyncComponent(Spawn<QVCamera>(Workspace()).Camera));
    EXPECT_FALSE(GetNotSyncComponent(Spawn<QVPart>(Workspace()).Transform));
}

TEST_F(Replication, SnapshotHoldsWhatThePlayerMaySee) {
    Value(Value(Workspace(), "a"), "b").IntValue.Value.Set(7);
    // A nonzero SyncFlagPlayerId limits an entity to that player. Player 1 therefore gets "mine"
    // but not "theirs", which is missing from the expected tree.
    Value(Workspace(), "mine").SyncFlagPlayerId = 1;
    Value(Workspace(), "theirs").SyncFlagPlayerId = 2;
    // ServerStorage stays on the server: the client has the root, but nothing in it.
    Value(Root(FrameWorkType::ServerStorage), "secret");

    const std::vector<int> kinds = Join();
    EXPECT_EQ(ClientTree(), "a=0(b=7 )mine=0 ");
    EXPECT_EQ(ClientTree(FrameWorkType::ServerStorage), "");
    EXPECT_EQ(std::ranges::count(kinds, kProgress), 5);
    EXPECT_EQ(kinds.back(), kMapEnd);
    // Applying the end of the map made the client answer, and that answer is the first message the
    // wire holds in the next step.
    EXPECT_EQ(wire.Take().at(0).kind, MsgType::MsgTypeCsSendMapEntityOver);
}

TEST_F(Replication, EachFrameSendsOnlyWhatChanged) {
    Join();
    QVIntValue& a = Value(Workspace(), "a");
    QVIntValue& b = Value(Workspace(), "b");
    // Set before the creation has gone out, so the value travels inside the creation and no
    // separate property message follows.
    a.IntValue.Value.Set(1);
    EXPECT_THAT(EndFrame(), ElementsAre(kCreation, kCreation));
    // The frame before used up the record, so a frame without changes sends nothing.
    EXPECT_THAT(EndFrame(), IsEmpty());

    // Three changes to b give two messages: the move, and one property message that holds both the
    // value and the name. "brief" comes and goes within the frame, so its creation is never sent,
    // though its deletion is.
    b.SetParent(&a);
    b.IntValue.Value.Set(2);
    b.SetName("c");
    Value(a, "brief").Destroy();
    EXPECT_THAT(EndFrame(), ElementsAre(kMove, kProperties, kDeletion));
    EXPECT_EQ(ClientTree(), "a=1(c=2 )");

    // For the client, a move to a root it may not see is a deletion. One message is enough for a
    // and its child c.
    a.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_THAT(EndFrame(), ElementsAre(kDeletion));
    EXPECT_EQ(ClientTree(), "");
    // Coming back, a is unknown to the client again, so it must be sent anew together with its
    // child; a bare move would have nothing to act on.
    a.SetParent(&Workspace());
    EndFrame();
    EXPECT_EQ(ClientTree(), "a=1(c=2 )");

    // Once b belongs to player 2, its new value is withheld from player 1. The rebuilt signal
    // concerns a, which player 1 still sees, and so it is the sole message.
    b.SyncFlagPlayerId = 2;
    b.IntValue.Value.Set(3);
    RoomHooks::Get().assemblyRebuilt.Emit(a);
    EXPECT_THAT(EndFrame(), ElementsAre(kRebuilt));
}

TEST_F(Replication, AValueTooLargeForAMessageIsRefusedWithItsNameAndTheRestArrives) {
    const test::ConsoleCapture log;
    LogService::EnableLog = true;
    // The text alone is as long as a whole message may be, so with anything else in the body it
    // goes over the limit. The excess is too small to show in MiB, which is why the log line
    // expected below names the same figure twice.
    const std::string tooLong(kMaxMessageLength, 'x');
    Spawn<QVStringValue>(Workspace(), "Huge").StringValue.Value.Set(tooLong);
    Value(Workspace(), "small").IntValue.Value.Set(3);
    EXPECT_EQ(Join().back(), kMapEnd);
    std::vector<std::string> arrived;
    // Names are gathered here instead of with ClientTree, which reads children as int values.
    for (const QVEntity* child :
         RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, CLIENT_OWNER)->GetChildren())
        arrived.push_back(child->Name());
    EXPECT_THAT(arrived, ElementsAre("small"));
    EXPECT_THAT(log.Text(), HasSubstr("Huge ("));
    EXPECT_THAT(log.Text(), HasSubstr("would take 64 MiB to send, more than the 64 MiB"));

    // A change that makes a value too large is refused as well, and the next change of others goes on.
    QVStringValue& text = Spawn<QVStringValue>(Workspace(), "Text");
    // Sends the creation of "Text" while it is still empty, so that the long text below arrives as
    // a change and not as part of a creation.
    EndFrame();
    text.StringValue.Value.Set(tooLong);
    EXPECT_THAT(EndFrame(), IsEmpty());
    Value(Workspace(), "later");
    EXPECT_THAT(EndFrame(), ElementsAre(kCreation));
    LogService::EnableLog = false;
}

TEST_F(Replication, AFrameOfThousandsOfChangesLeavesTheLogAsGoodAsNew) {
    Join();
    for (int index = 0; index < 1500; ++index) Value(Workspace(), fmt::format("v{}", index));
    ServerSyncPropertyUtility::ExecutePropertyRecord();
    std::vector<int> kinds;
    // One flush may need several steps to go out, so steps are taken until one brings nothing.
    for (std::vector<int> step = Deliver(); !step.empty(); step = Deliver())
        kinds.insert(kinds.end(), step.begin(), step.end());
    EXPECT_EQ(std::ranges::count(kinds, kCreation), 1500);

    // After the log has given back its room, an entity's changes in one frame still travel once and in order.
    QVIntValue& a = Value(Workspace(), "a");
    QVIntValue& b = Value(Workspace(), "b");
    EXPECT_THAT(EndFrame(), ElementsAre(kCreation, kCreation));
    // The two changes of a collapse into one message that carries the later value, 2. The change
    // of b is dropped because b is destroyed in the same frame, which leaves its deletion.
    a.IntValue.Value.Set(1);
    b.IntValue.Value.Set(3);
    a.IntValue.Value.Set(2);
    b.Destroy();
    EXPECT_THAT(EndFrame(), ElementsAre(kProperties, kDeletion));
    // Looked up by GUID, as the workspace still holds the 1500 other values.
    const QVEntity* twin = QVEntityManager::GetQVEntityByGuid(a.GetGuid(), CLIENT_OWNER);
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->As<QVIntValue>()->IntValue.Value(), 2);
}

TEST_F(Replication, WhatLiesInAPlayersOwnFolderReachesThatPlayerAlone) {
    // Marked as the players service marks a player's folder; the copy in it is not marked itself.
    QVIntValue& own = Value(Workspace(), "own");
    own.SyncFlagPlayerId = 1;
    const int32_t copy = Value(own, "copy").GetGuid();
    wire.AddPlayer(2);
    // Player 2's snapshot is asked for first, but it is Join's Deliver that takes both players'
    // messages off the wire, so SecondHeard speaks of player 2's snapshot.
    ServerSyncPropertyUtility::SendAllMapData(2);
    Join();
    EXPECT_EQ(ClientTree(), "own=0(copy=0 )");
    EXPECT_THAT(SecondHeard(), Not(Contains(AnyOf(own.GetGuid(), copy))));

    QVIntValue& secret = Value(own, "secret");
    QVIntValue& inner = Value(secret, "inner");
    // Marked for player 2 but lying in player 1's folder, it goes to neither: player 1 gets two
    // creations, for secret and inner, and player 2 gets none.
    Value(own, "theirs").SyncFlagPlayerId = 2;
    secret.IntValue.Value.Set(5);
    EXPECT_THAT(EndFrame(), ElementsAre(kCreation, kCreation));
    EXPECT_THAT(SecondKinds(), IsEmpty());
    secret.IntValue.Value.Set(6);
    EXPECT_THAT(EndFrame(), ElementsAre(kProperties));
    EXPECT_THAT(SecondKinds(), IsEmpty());

    // Out in the open, the other player gets all of it; back inside, the other player loses it.
    secret.SetParent(&Workspace());
    // Player 1 already has secret, so a move is enough. Player 2 has never heard of it and needs
    // creations, the parent before its child, since a creation names its parent.
    EXPECT_THAT(EndFrame(), ElementsAre(kMove));
    EXPECT_THAT(SecondKinds(), ElementsAre(kCreation, kCreation));
    EXPECT_THAT(SecondHeard(), ElementsAre(secret.GetGuid(), inner.GetGuid()));
    EXPECT_EQ(ClientTree(), "own=0(copy=0 )secret=6(inner=0 )");
    secret.SetParent(&own);
    secret.IntValue.Value.Set(7);
    // Player 2 gets one deletion for secret and inner together and hears nothing of the value 7,
    // which was set once secret was back inside.
    EXPECT_THAT(EndFrame(), ElementsAre(kMove, kProperties));
    EXPECT_THAT(SecondKinds(), ElementsAre(kDeletion));
    EXPECT_EQ(ClientTree(), "own=0(copy=0 secret=7(inner=0 ))");

    // The full state that a client's change sets going follows the same rule.
    ServerSyncPropertyUtility::SyncPropertySpcialStream(2, inner.GetGuid());
    // The player passed in is the one whose change it was, and is left out. Player 2's change thus
    // reaches player 1; player 1's change to inner reaches nobody, because player 2 may not see
    // it; and player 1's change to the open workspace reaches player 2.
    EXPECT_THAT(Deliver(), ElementsAre(kProperties));
    ServerSyncPropertyUtility::SyncPropertySpcialStream(1, inner.GetGuid());
    EXPECT_THAT(Deliver(), IsEmpty());
    EXPECT_THAT(SecondKinds(), IsEmpty());
    ServerSyncPropertyUtility::SyncPropertySpcialStream(1, Workspace().GetGuid());
    Deliver();
    EXPECT_THAT(SecondKinds(), ElementsAre(kProperties));
}

TEST_F(Replication, ADeletionDoesNotOvertakeTheMoveThatSavedAChild) {
    QVIntValue& doomed = Value(Workspace(), "doomed");
    QVIntValue& saved = Value(doomed, "saved");
    Join();
    // The child is moved out before its old parent dies. If the deletion reached the client first,
    // the twin of "saved" would go down with the twin of "doomed".
    saved.SetParent(&Workspace());
    doomed.Destroy();
    // Applies anything sent before the frame's record is written out, so a deletion that ran ahead
    // would do its damage here and show in the tree below.
    Deliver();
    EndFrame();
    EXPECT_EQ(ClientTree(), "saved=0 ");
}

TEST_F(Replication, BrokenBodiesLeaveNothingBehind) {
    QVIntValue& known = Value(Workspace(), "known");
    Join();
    QVIntValue& fresh = Value(Workspace(), "fresh");
    Bytes creation = MakeCreationBody(fresh, Workspace().GetGuid());
    // One byte short: the client has to drop the whole entity and not keep a half-read one in its
    // tree.
    creation.pop_back();
    wire.RawToClient(MsgType::MsgTypeScSyncCreateObjectMsg, creation);
    EXPECT_EQ(ClientTree(), "known=0 ");

    Bytes change = MakeCreationBody(known, 0);
    // Five bytes still hold the GUID at the head, so the twin is found and reading breaks off
    // after that. The flag checked below must not be left set by the broken read.
    change.resize(5);
    wire.RawToClient(MsgType::MsgTypeScSyncPropertyMsg, change);
    EXPECT_FALSE(QVEntityManager::GetQVEntityByGuid(known.GetGuid(), CLIENT_OWNER)->IsServerSyncProperty);
}

TEST_F(Replication, ACreationTakesItsParentFromItsHeadAndReadsPastAnEntryOfTheHierarchy) {
    const test::ConsoleCapture log;
    LogService::EnableLog = true;
    QVIntValue& known = Value(Workspace(), "known");
    Join();
    QVIntValue& fresh = Value(known, "fresh");
    fresh.IntValue.Value.Set(5);
    // The head names no parent; an entry of the hierarchy, which no server writes, names one before the values.
    constexpr size_t kHeadSize = 10;
    const Bytes written = MakeCreationBody(fresh, 0);
    // Splices the body together: the head of 10 bytes, then the extra hierarchy entry, then the
    // values as they were written.
    Bytes body(written.begin(), written.begin() + kHeadSize);
    fresh.SerializeComponentByStream(GoTreeComponentIndex, int64_t{1} << 1, body);
    body.insert(body.end(), written.begin() + kHeadSize, written.end());
    wire.RawToClient(MsgType{kCreation}, body);
    const auto* made = QVEntityManager::GetQVEntityByGuid<QVIntValue>(fresh.GetGuid(), CLIENT_OWNER);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->IntValue.Value(), 5) << "what follows the entry is read";
    // The entity exists with its value but hangs nowhere in the tree: the head named no parent,
    // and the entry that names "known" was not followed.
    EXPECT_EQ(ClientTree(), "known=0 ");
    EXPECT_THAT(log.Text(), HasSubstr("############   gotree  error"));
    LogService::EnableLog = false;
}

TEST_F(Replication, ALateJoinerGetsAWeldedAssemblyWhereTheServerHasIt) {
    const auto part = [](std::string name) -> QVPart& {
        auto& made = Spawn<QVPart>(Workspace(), name);
        made.PhysicsProperty.Anchored.Set(false);
        return made;
    };
    QVPart& bonnet = part("Bonnet");
    QVPart& frame = part("Frame");
    test::Weld(bonnet, frame);
    part("Plinth");
    // Welding put both parts under a common assembly, which is what SplitParent returns. Plinth is
    // welded to nothing.
    const auto* assembly = bonnet.SplitParent();
    ASSERT_NE(assembly, nullptr);

    // A part names its assembly, which is therefore made before anything else.
    wire.AddPlayer(1);
    ServerSyncPropertyUtility::SendAllMapData(1);
    const std::vector<test::SentMessage> snapshot = wire.Take();
    const auto creation = std::ranges::find(snapshot, MsgType{kCreation}, &test::SentMessage::kind);
    ASSERT_NE(creation, snapshot.end());
    const auto guid = ByteConvert::GetBytes(assembly->GetGuid());
    // The first creation in the snapshot must be the assembly's. A creation starts with the GUID,
    // so the head's bytes are compared with the assembly's.
    EXPECT_TRUE(std::equal(guid.begin(), guid.end(), creation->body.begin()));
    for (const test::SentMessage& message : snapshot) wire.RawToClient(message.kind, message.body);
    // Lets the client build its assemblies from what it received, as its own frame would.
    QVSplitParent::ExecuteSplitTree(CLIENT_OWNER);
    const auto names = [](int32_t owner) {
        std::vector<std::string> children;
        for (const QVEntity* child : Workspace(owner).GetChildren()) children.push_back(child->Name());
        return children;
    };
    // Compares names in order, so a part that is missing, doubled or out of place fails as well.
    EXPECT_EQ(names(CLIENT_OWNER), names(SERVER_OWNER));
    for (const QVPart* member : {&bonnet, &frame}) {
        const auto* twin = QVEntityManager::GetQVEntityByGuid<QVScenePrimitive>(member->GetGuid(), CLIENT_OWNER);
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(twin->SplitParent(), nullptr) << member->Name();
        // The twin has to hang under the server's assembly, known by its GUID, and not under one
        // that the client made up for itself.
        EXPECT_EQ(twin->SplitParent()->GetGuid(), assembly->GetGuid());
    }
}

/// A welded pair that the server puts somewhere else while it rests, as a script does with a tool, on a client that
/// gets the assembly's physics state and the parts' new positions in either order.
class ReplicationOfAMovedAssembly : public Replication, public testing::WithParamInterface<bool> {
protected:
    ReplicationOfAMovedAssembly() {
        ConnectJoints();
        PhysicsSync::Get().StartHost();
        PhysicsSync::Get().Guest();
        // Player 1's slot, as the room server's table gives it.
        PhysicsSync::Get().ContextOf(CLIENT_OWNER)->Initialize(1);
    }
    // PhysicsSync is shared by the whole process; without the reset, the host and guest would live
    // on into the next test.
    ~ReplicationOfAMovedAssembly() override { PhysicsSync::Get().Reset(); }

    /// Applies the assembly's body as the server has it to its twin, as the client's worker does with a packet.
    static void DeliverState(const QVSceneInfo& assembly) {
        // An assembly without a record has no state to send. The failed assertion leaves this
        // helper alone, and the test goes on.
        const PySyncNeedSyncData* record = PhysicsSync::Get().RecordOf(assembly);
        ASSERT_NE(record, nullptr);
        const BodyUpdate update{.cubeId = assembly.GetGuid(), .state = PySyncContext::GetCubeState(*record)};
        PhysicsSync::Get().ContextOf(CLIENT_OWNER)->ApplyCubeStateUpdates({&update, 1}, 0, 1, true);
    }
};

TEST_P(ReplicationOfAMovedAssembly, PutsEachPartWhereTheServerHasItOnceStateAndPositionsHaveArrived) {
    const bool stateFirst = GetParam();
    Join();
    const auto part = [](std::string name, Vector3 position) -> QVPart& {
        auto& made = Spawn<QVPart>(Workspace(), name);
        made.PhysicsProperty.Anchored.Set(false);
        made.Transform.SetPosition(position);
        return made;
    };
    QVPart& handle = part("Handle", {-3, 0.5f, 2});
    QVPart& head = part("Head", {-3, 0.5f, 3});
    test::Weld(handle, head);
    const QVSceneInfo* assembly = handle.SplitParent();
    ASSERT_NE(assembly, nullptr);
    EndFrame();
    // The client must have its assembly finished before the move, since the test is about moving
    // an existing one; the assertions below make sure of that.
    QVSplitParent::ExecuteSplitTree(CLIENT_OWNER);
    const auto twin = [](const QVPart& member) {
        return QVEntityManager::GetQVEntityByGuid<QVScenePrimitive>(member.GetGuid(), CLIENT_OWNER);
    };
    ASSERT_TRUE(twin(handle) && twin(handle)->SplitParent());
    ASSERT_TRUE(twin(handle)->SplitParent()->IsCreateFinish);

    // Far along z, both parts, and the assembly's body with them.
    const Vector3 move{0, 0, 4};
    for (QVPart* member : {&handle, &head}) {
        // Handle goes from z 2 to 6 and Head from 3 to 7. Their velocities are cleared so that the
        // pair is put down at rest.
        member->Transform.SetPosition(member->Transform.WorldPosition() + move);
        member->PhysicsProperty.SetVelocity({});
        member->PhysicsProperty.SetAngularVelocity({});
    }
    // The script's frame writes the positions out before the frame's own build of the assemblies comes round.
    ServerSyncPropertyUtility::ExecutePropertyRecord();
    // Held back and not applied yet, so that the test can choose whether they arrive before or
    // after the physics state.
    const std::vector<test::SentMessage> positions = wire.Take();
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    // Delivers whatever the server's build of its assemblies has added. The positions taken above
    // are not among it.
    EndFrame();
    const auto deliverPositions = [&] {
        for (const test::SentMessage& message : positions) {
            if (message.uid == 1) wire.RawToClient(message.kind, message.body);
        }
    };
    // A busy client gets both within one of its frames, before it builds its assemblies again.
    if (stateFirst) DeliverState(*assembly);
    deliverPositions();
    if (!stateFirst) DeliverState(*assembly);
    QVSplitParent::ExecuteSplitTree(CLIENT_OWNER);

    for (const QVPart* member : {&handle, &head}) {
        const Vector3 want = member->GetGameObject()->Position();
        const Vector3 got = twin(*member)->GetGameObject()->Position();
        // Measured against where the server has the part now, so a shift applied twice or not at
        // all, each 4 units off, fails clearly.
        EXPECT_LT((got - want).Magnitude(), 0.01f)
            << member->Name() << " at " << got.x << ", " << got.y << ", " << got.z << ", not " << want.z;
    }
}

// Runs the test once for each order of arrival and names the runs after it.
INSTANTIATE_TEST_SUITE_P(, ReplicationOfAMovedAssembly, testing::Bool(),
                         [](const auto& info) { return info.param ? "StateFirst" : "PositionsFirst"; });

}  // namespace
}  // namespace qv
