#include "characters/avatar/seating/seat_messages.h"
#include "characters/vehicles/seat.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/physics/body.h"
#include "engine/physics/joints.h"
#include "engine/ragdoll/ragdoll.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/avatar/sync_stand_in.h"
#include "support/frames.h"

namespace qv::test {
namespace {

class SeatingTest : public AvatarTest {
protected:
    SeatingTest() {
        RegisterVehicleClasses();
        static std::once_flag connected;
        // The fixture is built anew for each test, but the static flag keeps the seating handlers
        // from being connected twice.
        std::call_once(connected, ConnectSeating);
    }

    SyncStandIn sync;

    // Position and size are set before the seat enters the world. At height 0.2 and 0.4 tall, it
    // reaches from 0 to 0.4.
    static QVSeat& AddSeat(int32_t owner) {
        auto& seat = MakeEntity<QVSeat>(owner);
        seat.Transform.SetPosition({0, 0.2f, 0});
        seat.Transform.SetSize({1, 0.4f, 1});
        seat.EnterWorld();
        seat.SetParent(&Workspace(owner));
        return seat;
    }
};

TEST_F(SeatingTest, ASeatWithoutAnAwakeBodyLeavesTheAvatarAsItWas) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 5, {3, 0, 0});
    QVSeat& seat = AddSeat(SERVER_OWNER);
    StepFrames(3);
    // Switching the object off leaves the seat without an awake body to fasten to. SitDown then
    // has to give up before it touches the avatar: no seat recorded, the same freeze flags as
    // before and the animated figure still shown.
    seat.GetGameObject()->SetActive(false);
    const physics::Freeze frozen = avatar.Rigidbody()->Frozen();

    avatar.Seating.SitDown(&seat, true);
    EXPECT_EQ(avatar.Seating.SubjectSeat(), nullptr);
    EXPECT_EQ(avatar.Rigidbody()->Frozen(), frozen);
    ASSERT_NE(avatar.Humanoid.AnimAvatar(), nullptr);
    EXPECT_TRUE(avatar.Humanoid.AnimAvatar()->GetNode().IsActiveSelf());
}

TEST_F(SeatingTest, ARiderFastenedByAJointWeighsOnTheSeatOnlyOnceItsStepsHaveSettled) {
    // Nobody's avatar, which the server simulates.
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {3, 0, 0});
    QVSeat& seat = AddSeat(SERVER_OWNER);
    StepFrames(3);
    ASSERT_TRUE(avatar.IsOwnAuthority());

    avatar.Seating.SitDown(&seat, true);
    const physics::FixedJoint* joint = avatar.Seating.SeatJoint();
    ASSERT_NE(joint, nullptr);
    // A frame holds a fixed step at the default length.
    for (int step = 1; step < AvatarSeating::resetFixedTimeCount; ++step) {
        StepFrames(1);
        ASSERT_TRUE(joint->IsWeightless()) << "after step " << step;
    }
    StepFrames(1);
    EXPECT_FALSE(joint->IsWeightless());
    // A second full round shows that the joint keeps its weight and the count does not start over.
    StepFrames(AvatarSeating::resetFixedTimeCount);
    EXPECT_FALSE(joint->IsWeightless());
}

TEST_F(SeatingTest, GettingUpFreesTheSeatTellsTheScriptsAndStandsTheAvatarAboveIt) {
    // Recording has to start before the avatar gets up, or the event would be lost.
    RecordEvents(SERVER_OWNER);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, -1, {3, 0, 0});
    QVSeat& seat = AddSeat(SERVER_OWNER);
    StepFrames(3);
    avatar.Seating.SitDown(&seat, true);
    ASSERT_EQ(avatar.Seating.SubjectSeat(), &seat);
    // The test marks the seat as taken itself, so that the check for a cleared HasAvatar starts
    // from true.
    seat.Seat.HasAvatar.Set(true);
    seat.Seat.Guid.Set(avatar.GetGuid());
    // Taken before getting up. For a seat where AddSeat put it this is 0.2 + 0.4 / 2 = 0.4, so the
    // avatar must end above 0.9.
    const float seatTop = seat.Transform.WorldPosition().y + seat.Transform.Size().y / 2;

    avatar.Seating.GetUpSeat(&seat, 0);
    EXPECT_EQ(avatar.Seating.SubjectSeat(), nullptr);
    EXPECT_EQ(avatar.Seating.SeatJoint(), nullptr);
    EXPECT_FALSE(seat.Seat.HasAvatar());
    EXPECT_EQ(seat.Seat.Guid(), avatar.GetGuid()) << "the seat keeps the name of its last rider";
    // Four kinds of event are asked for and just one 42 may appear, carrying the avatar first and
    // then the seat.
    EXPECT_EQ(Events({39, 40, 41, 42}), fmt::format("42 {} {}", avatar.GetGuid(), seat.GetGuid()));
    EXPECT_GT(avatar.GetGameObject()->Position().y, seatTop + 0.5f);
}

TEST_F(SeatingTest, AFollowingRidersStandInBoxesAreMadeInItsOwnWorld) {
    // Another player's avatar, which its own client simulates.
    QVAvatar& avatar = MakeAvatar(CLIENT_OWNER, 7);
    // Set before the avatar joins the workspace; together with a foreign uid it makes this side a
    // follower, which the assertion below confirms.
    avatar.IsCreateByServer = true;
    avatar.Transform.SetPosition({3, 0, 0});
    avatar.SetParent(&Workspace(CLIENT_OWNER));
    QVSeat& seat = AddSeat(CLIENT_OWNER);
    StepFrames(3);
    ASSERT_FALSE(avatar.IsOwnAuthority());

    avatar.Seating.SitDown(&seat, true);
    ASSERT_EQ(avatar.Seating.SubjectSeat(), &seat);
    for (const char* name : {"HeadCollider", "ChestCollider"}) {
        // Server and client worlds live in one process here, so a collider made under the wrong
        // root would go unnoticed unless both roots are searched.
        EXPECT_NE(EngineObjectFactory::GetRoot(CLIENT_OWNER).FindDescendant(name), nullptr) << name;
        EXPECT_EQ(EngineObjectFactory::GetRoot(SERVER_OWNER).FindDescendant(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace qv::test
