/*
 * Covers what the joint kinds have in common, using hinges and ropes as examples: when the engine
 * joint is made, remade or dropped as the target changes, what scripts and the editor are told,
 * and how anchors convert between their units. The fixture wraps the server's Lua event functions
 * before a test body runs, so that removal events are noted and still passed on.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "core/object_model/component_index.h"
#include "core/object_model/event_service.h"
#include "joints_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/states/run_service.h"
#include "world/joints/joint_events.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/kinds/rope_joint.h"

namespace qv {
namespace {

using test::IsAt;

// Looks at the part's own node only, which suits the unwelded parts used here; a welded part's
// joint hangs on its assembly's body instead.
const physics::Body* BodyOf(const QVPart& part) {
    return part.GetGameObject()->GetComponent<physics::Body>();
}

/// Notes the server's script events of one kind, as "first second third" lines.
class JointBaseTest : public test::JointsTest {
protected:
    JointBaseTest() {
        lua::State& state = *QVLuaRunService::LuaRunData().Lua;
        // The callback writes into this fixture, so it may only be called while the fixture is
        // alive.
        lua::Binder(state).Table("Noted", lua::Audience::All).Function("Add", [this](const std::string& line) {
            events_.push_back(line);
        });
        // Both event functions are wrapped, as an event may go out through either. Only key 29 is
        // noted, its arguments joined by spaces, and each call goes on to the wrapped function
        // whatever its key.
        state.Run(R"(
            for _, name in ipairs({"CallEvents", "ProcessEvents"}) do
                local dispatch = EventManager[name]
                EventManager[name] = function(key, ...)
                    if tonumber(key) == 29 then
                        local words = {}
                        for i, word in ipairs({...}) do words[i] = tostring(word) end
                        Noted.Add(table.concat(words, " "))
                    end
                    dispatch(key, ...)
                end
            end)",
                  "Noted");
    }

    std::vector<std::string> events_;
};

// The late part exists and has a GUID but is not in the world yet. Joining the workspace must
// complete the hinge without the hinge being touched again.
TEST_F(JointBaseTest, AJointWaitsForATargetThatWakesAfterIt) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& late = MakeEntity<QVPart>(SERVER_OWNER);
    late.Transform.SetPosition({2, 5, 0});
    auto& hinge = Connect<QVHingeJoint>(base, late);
    EXPECT_EQ(hinge.joint.ConnectedEngineJoint(), nullptr);
    late.EnterWorld();
    late.SetParent(&Workspace());
    ASSERT_NE(hinge.joint.ConnectedEngineJoint(), nullptr);
    EXPECT_EQ(hinge.joint.ConnectedEngineJoint()->ConnectedBody(), BodyOf(late));
}

TEST_F(JointBaseTest, ARetargetToTheOwnParentIsRefusedAndOneToNothingLeavesTheJointIdle) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& first = AddPart({2, 5, 0});
    QVPart& second = AddPart({-2, 5, 0});
    auto& hinge = Connect<QVHingeJoint>(base, first);
    ASSERT_NE(hinge.joint.ConnectedEngineJoint(), nullptr);

    // The refused write leaves both the stored GUID and the running engine joint as they were,
    // still tied to the first part.
    hinge.joint.ConnectedTarget.Set(base.GetGuid());
    EXPECT_EQ(hinge.joint.ConnectedTarget(), first.GetGuid());
    ASSERT_NE(hinge.joint.ConnectedEngineJoint(), nullptr);
    EXPECT_EQ(hinge.joint.ConnectedEngineJoint()->ConnectedBody(), BodyOf(first));

    hinge.joint.ConnectedTarget.Set(second.GetGuid());
    ASSERT_NE(hinge.joint.ConnectedEngineJoint(), nullptr);
    EXPECT_EQ(hinge.joint.ConnectedEngineJoint()->ConnectedBody(), BodyOf(second));
    // A part lists the joints that lead to it, so a retarget has to clear the old target's list as
    // well as fill the new one.
    EXPECT_THAT(first.ConnectJointGoTreeIds(), testing::IsEmpty());

    // Zero means no target: the engine joint goes, but the hinge itself remains and could be given
    // a target again.
    hinge.joint.ConnectedTarget.Set(0);
    EXPECT_EQ(hinge.joint.ConnectedEngineJoint(), nullptr);
    EXPECT_THAT(second.ConnectJointGoTreeIds(), testing::IsEmpty());
}

TEST_F(JointBaseTest, RemovingAJointTellsTheScriptsOnceWithItsEnds) {
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& door = AddPart({2, 5, 0});
    auto& hinge = Connect<QVHingeJoint>(base, door);
    // The expected line names the parent, the target and then the joint.
    const std::string expected = fmt::format("{} {} {}", base.GetGuid(), door.GetGuid(), hinge.GetGuid());
    hinge.Destroy();
    // The step comes before the check so that an event sent late is seen too; a second one would
    // make the list too long and fail the test.
    FixedStep();
    EXPECT_THAT(events_, testing::ElementsAre(expected));
}

TEST_F(JointBaseTest, TheAnchorsReadInMetresAlongTheirPartAndInTheWorld) {
    QVPart& base = AddPart({1, 5, 0}, true);
    base.Transform.SetSize({2, 1, 1});
    QVPart& weight = AddPart({4, 5, 0});
    auto& rope = Connect<QVRopeJoint>(base, weight, [](QVRopeJointComponent& joint) {
        joint.Anchor.Set({0.5f, 0, 0});
        joint.ConnectedAnchor.Set({0, 0.5f, 0});
    });
    // Anchors are stored as fractions of the part's size. On a base 2 wide, 0.5 is 1 metre along
    // x, and with the base at x = 1 that is 2 in the world. The weight's anchor is at (4, 5.5, 0),
    // so the two are 2 apart along x and 0.5 along y.
    EXPECT_THAT(rope.joint.SelfAnchorPosition(), IsAt(1, 0, 0));
    EXPECT_THAT(rope.joint.SelfAnchorWorldPosition(), IsAt(2, 5, 0));
    EXPECT_THAT(rope.joint.TargetAnchorWorldPosition(), IsAt(4, 5.5f, 0));
    EXPECT_NEAR(rope.joint.GetAnchorsDistance(), std::hypot(2.0f, 0.5f), 1e-5f);

    // Key 107 takes metres along the part, so 1 is divided by the width of 2 and stored as 0.5.
    rope.SetValueForLua(RopeJointComponentIndex, 107, Vector3{1, 0, 0});
    EXPECT_THAT(rope.joint.Anchor(), IsAt(0.5f, 0, 0));
    // Key 108 takes a world position. This one is the base's own centre, hence an anchor of zero.
    rope.SetValueForLua(RopeJointComponentIndex, 108, Vector3{1, 5, 0});
    EXPECT_THAT(rope.joint.Anchor(), IsAt(0, 0, 0));
    // Key 110 does the same for the target's anchor: y = 4 is 1 below the weight's centre at 5.
    rope.SetValueForLua(RopeJointComponentIndex, 110, Vector3{4, 4, 0});
    EXPECT_THAT(rope.joint.ConnectedAnchor(), IsAt(0, -1, 0));
    EXPECT_EQ(rope.GetValueForLua(RopeJointComponentIndex, 104), PropertyValue());
}

// The editor hears of an anchor under each of the three names that it shows it by.
TEST_F(JointBaseTest, AnAnchorWrittenInTheEditorIsAnnouncedUnderEachOfItsNames) {
    RunAs(ApplicationType::Studio);
    QVPart& base = AddPart({0, 5, 0}, true);
    QVPart& weight = AddPart({3, 5, 0});
    auto& rope = Connect<QVRopeJoint>(base, weight);
    std::vector<int> announced;
    const auto listening = QVEventService::RegisterCallBack(
        NONE_OWNER, EventTypePropertyValueChanged, [&](QVEntity* entity, const std::any& data) {
            const auto params = std::any_cast<PropertyParams>(data);
            // The filter keeps this rope's keys above 100, which are the names that the editor
            // shows, and leaves out other changes raised by the same write.
            if (entity == &rope && params.ComponentIndex == RopeJointComponentIndex && params.key > 100) {
                announced.push_back(params.key);
            }
        });
    rope.SetValueForLua(RopeJointComponentIndex, 108, Vector3{0, 6, 0});
    EXPECT_THAT(announced, testing::ElementsAre(101, 107, 108));
    announced.clear();
    // Writing the property directly must announce the same way as a write through one of the shown
    // names, here with the three keys of the target's anchor.
    rope.joint.ConnectedAnchor.Set({0, 1, 0});
    EXPECT_THAT(announced, testing::ElementsAre(102, 109, 110));
}

}  // namespace
}  // namespace qv
