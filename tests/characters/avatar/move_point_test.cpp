/*
 * Walks avatars on the server to a point, towards a target or along a navigation mesh, and checks
 * where they end up, what is reported and who may stop them. The fixture installs itself as the
 * process-wide physicsSync hook and clears the shared mesh builder, then adds one floor. Walks
 * advance as the tests step time, and the navigation test also calls the builder's Update to bring
 * a bake to its end. Event 74 reports the end of a walk, so RecordEvents has to be called before
 * the step whose event is checked.
 */
#include "characters/avatar/components/move_point_component.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/runtime/app_service.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/avatar_messages.h"
#include "support/frames.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/physics/physics_module.h"

namespace qv::test {
namespace {

/// The server simulates every avatar, and so walks them.
class MovePointTest : public AvatarTest, public PhysicsSyncHost {
protected:
    MovePointTest() {
        ConnectPhysicsOnce();
        ObjectHooks::Get().physicsSync = this;
        QVAppService::sharedInstance().PhysicsSimulationEnabled = true;
        QVNavMeshBuilder::Instance().Clear();
        AddFloor(SERVER_OWNER);
    }
    ~MovePointTest() override {
        // The hook holds the address of this fixture, so it must be reset before the object is
        // gone. The builder is shared too, and is emptied for the next test.
        ObjectHooks::Get().physicsSync = nullptr;
        QVNavMeshBuilder::Instance().Clear();
    }

    void Attach(QVSceneInfo&, Component*) override {}
    void Detach(QVSceneInfo&) override {}
    void NoteInteraction(QVSceneInfo&) override {}
    // Nothing is stored here: GetNetworkOwner below names the server for every object, whatever
    // owner is set.
    void SetNetworkOwner(QVSceneInfo&, int32_t) override {}
    int32_t LocalPlayerId() const override { return kLocalUid; }
    int32_t GetNetworkOwner(const QVSceneInfo&) const override { return kServerNetworkOwner; }

    /// A player's avatar standing at that point, whose state machine runs.
    static QVAvatar& AddWalker(Vector3 position, int32_t uid = 5) {
        // The avatar starts half a unit above the point, and the 48 frames give it time to come to
        // rest before a test measures its position.
        QVAvatar& avatar = AddAvatar(SERVER_OWNER, uid, position + Vector3{0, 0.5f, 0});
        avatar.PlayerStateManager.AvatarStatusSwitch.Set(true);
        StepFrames(48);
        return avatar;
    }

    static float Planar(const QVAvatar& avatar, Vector3 to) {
        const Vector3 at = avatar.Transform.Position();
        // Height is left out, so how high the avatar's origin stands does not count as distance.
        return Vector2{to.x - at.x, to.z - at.z}.Magnitude();
    }

    static std::string Ended(const QVAvatar& avatar, bool arrived) {
        // This is the full record of one ended walk: event id, guid and whether it arrived.
        // Comparing it with all of Events({74}) also catches a second event.
        return "74 " + std::to_string(avatar.GetGuid()) + (arrived ? " true" : " false");
    }
};

TEST_F(MovePointTest, WalksToTheOriginWithTheDefaultTimeAndDistanceAndSaysSo) {
    QVAvatar& avatar = AddWalker({3, 0, 1});
    RecordEvents(SERVER_OWNER);
    // The guid -1 stands for no target, so the walk goes to the given point, here the origin. The
    // two zeros select the default time and distance.
    avatar.MovePoint.MoveTo(-1, {}, 0, 0);
    ASSERT_TRUE(avatar.MovePoint.IsMoving());
    StepSeconds(6);
    EXPECT_FALSE(avatar.MovePoint.IsMoving());
    EXPECT_LT(Planar(avatar, {}), 0.1f + 0.05f);
    EXPECT_EQ(Events({74}), Ended(avatar, true));
}

TEST_F(MovePointTest, AFlagWithoutATargetMovesNothingAndATargetThatNeverAppearsTimesOut) {
    QVAvatar& avatar = AddWalker({3, 0, 1});
    RecordEvents(SERVER_OWNER);
    avatar.MovePoint.IsMoving.Set(true);
    // Even past the default time the bare flag stays set, so without a target there is no timeout
    // and no event either.
    StepSeconds(QVMovePointComponent::kDefaultMoveTime + 1);
    EXPECT_TRUE(avatar.MovePoint.IsMoving());
    EXPECT_LT(Planar(avatar, {3, 0, 1}), 0.05f);
    EXPECT_EQ(Events({74}), "");

    // No object answers to this guid. The limit of 1 second runs out within the 1.5 seconds
    // stepped, and the walk ends as not arrived.
    avatar.MovePoint.MoveTo(123456, {}, 1, 0);
    StepSeconds(1.5);
    EXPECT_FALSE(avatar.MovePoint.IsMoving());
    EXPECT_EQ(Events({74}), Ended(avatar, false));
}

TEST_F(MovePointTest, ANavigationRequestThatWasStoppedOrReplacedDoesNothingWhenTheBakeEnds) {
    QVAvatar& avatar = AddWalker({3, 0, 1});
    QVAvatar& twin = AddWalker({3, 0, -1}, 6);
    avatar.MovePoint.NavigateToPosition({-4, 0, 2});
    // Clearing the flag withdraws the request before the wait for the bake begins.
    avatar.MovePoint.IsMoving.Set(false);
    // Not baking is also the state of a builder that has yet to start, so the wait asks for
    // collected sources as well.
    ASSERT_TRUE(StepUntil([] {
        QVNavMeshBuilder::Instance().Update();
        return !QVNavMeshBuilder::Instance().IsBaking() && QVNavMeshBuilder::Instance().SourceCount() > 0;
    }));
    StepFrames(2);
    EXPECT_FALSE(avatar.MovePoint.IsMoving());
    EXPECT_FALSE(avatar.MovePoint.HasAgent());

    // Once baked, a request that stands walks along the mesh to its end, silently.
    RecordEvents(SERVER_OWNER);
    avatar.MovePoint.NavigateToPosition({-4, 0, 2});
    ASSERT_TRUE(StepUntil([&] {
        QVNavMeshBuilder::Instance().Update();
        return avatar.MovePoint.HasAgent();
    }));
    EXPECT_TRUE(avatar.MovePoint.IsMoving());

    // A copy follows the same way with an agent of its own, so stopping it leaves the first walking.
    avatar.MovePoint.Clone(twin.MovePoint);
    // Clone carries over the moving flag at once but not the agent. Were the agent shared,
    // stopping the twin would take it from the first avatar, which the last check here rules out.
    EXPECT_TRUE(twin.MovePoint.IsMoving());
    EXPECT_FALSE(twin.MovePoint.HasAgent());
    twin.MovePoint.IsMoving.Set(false);
    EXPECT_TRUE(avatar.MovePoint.HasAgent());

    StepSeconds(8);
    EXPECT_FALSE(avatar.MovePoint.IsMoving());
    EXPECT_LT(Planar(avatar, {-4, 0, 2}), 0.2f);
    EXPECT_EQ(Events({74}), "");
}

TEST_F(MovePointTest, OnlyItsOwnPlayerOrSimulatorMayStopAPlayersAvatar) {
    RoomWire wire;
    QVAvatar& avatar = AddWalker({3, 0, 1});
    RoomWire::AddPlayer(5, avatar.GetGuid());
    RoomWire::AddPlayer(6);
    avatar.MovePoint.MoveTo(-1, {-3, 0, 1}, 0, 0);
    RecordEvents(SERVER_OWNER);

    // Player 6 is in the room but is not this avatar's player, so neither value of the second
    // field has an effect. From player 5, the value 2 raises the event with false, and after 0 the
    // moving flag is off.
    RoomWire::ToServer(6, MsgType::MsgTypeCSorSCStopMovingMsg, SC_CS_StopMovingMsg{avatar.GetGuid(), 0});
    RoomWire::ToServer(6, MsgType::MsgTypeCSorSCStopMovingMsg, SC_CS_StopMovingMsg{avatar.GetGuid(), 1});
    EXPECT_TRUE(avatar.MovePoint.IsMoving());
    EXPECT_EQ(Events({74}), "");

    RoomWire::ToServer(5, MsgType::MsgTypeCSorSCStopMovingMsg, SC_CS_StopMovingMsg{avatar.GetGuid(), 2});
    EXPECT_EQ(Events({74}), Ended(avatar, false));
    RoomWire::ToServer(5, MsgType::MsgTypeCSorSCStopMovingMsg, SC_CS_StopMovingMsg{avatar.GetGuid(), 0});
    EXPECT_FALSE(avatar.MovePoint.IsMoving());
}

TEST_F(MovePointTest, AWalkOrderForAnAvatarThatTheClientLacksIsAScriptError) {
    const RoomWire wire;
    // Guid 404 belongs to no object on the client. Each message must give exactly one error, and
    // the output joins the two with a bar.
    RoomWire::ToClient(MsgType::MsgTypeScPlayerMoveToMsg, SC_PlayerMoveToMsg{.Guid = 404});
    RoomWire::ToClient(MsgType::MsgTypeScPlayerNavigateToMsg, SC_PlayerNavigateToMsg{.Guid = 404});
    EXPECT_EQ(Output(),
              "error 0: Can't find the object to execute the instruction.|"
              "error 0: Can't find the object to execute the instruction.");
}

}  // namespace
}  // namespace qv::test
